#include "material_info_extend.h"

template class RecordSchema<MaterialInfoAttributeItem>;
template class RecordSchema<MaterialInfoAttributes>;
template class RecordSchema<MaterialDimension>;
template class RecordSchema<MaterialInfoExtend>;
template class RecordSchema<MaterialAttribute>;

const RecordSchema<MaterialInfoAttributeItem> &MaterialInfoAttributeItem::schema()
{
    using F = Fields<MaterialInfoAttributeItem>;
    using R = MaterialInfoAttributeItem;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialInfoAttributeItem"),
        {
            F::text("attributeCode", &R::attributeCode),
            F::text("attributeName", &R::attributeName),
            // Here the number 1 is no truth value.
            F::triState("active", &R::active, FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::number("price", &R::price),
            F::number("originalPrice", &R::originalPrice),
            F::number("taxPrice", &R::taxPrice),
            F::number("quantity", &R::quantity),
        }};
    return s;
}

const RecordSchema<MaterialInfoAttributes> &MaterialInfoAttributes::schema()
{
    using F = Fields<MaterialInfoAttributes>;
    using R = MaterialInfoAttributes;
    static const RecordSchema<R> s{QStringLiteral("MaterialInfoAttributes"),
                                   {
                                       F::text("categoryCode", &R::categoryCode),
                                       F::text("categoryName", &R::categoryName),
                                       F::text("activeAttributeCode", &R::activeAttributeCode),
                                       F::recordList("attributes", &R::attributes).whenPresent(),
                                   }};
    return s;
}

const RecordSchema<MaterialDimension> &MaterialDimension::schema()
{
    using F = Fields<MaterialDimension>;
    using R = MaterialDimension;
    static const RecordSchema<R> s{QStringLiteral("MaterialDimension"),
                                   {
                                       F::text("materialCode", &R::materialCode),
                                       F::integer("dimensionsType", &R::dimensionsType),
                                       F::number("length", &R::length),
                                       F::number("width", &R::width),
                                       F::number("height", &R::height),
                                       F::number("weight", &R::weight),
                                   }};
    return s;
}

const RecordSchema<MaterialInfoExtend> &MaterialInfoExtend::schema()
{
    using F = Fields<MaterialInfoExtend>;
    using R = MaterialInfoExtend;
    static const RecordSchema<R> s{QStringLiteral("MaterialInfoExtend"),
                                   {
                                       F::recordList("attributes", &R::attributes).whenPresent(),
                                       F::recordList("dimensions", &R::dimensions).whenPresent(),
                                       F::text("taxRateTypeCode", &R::taxRateTypeCode),
                                   }};
    return s;
}

QString MaterialAttribute::toString() const
{
    const auto shown = [](const std::optional<QString> &value) {
        return value ? *value : QStringLiteral("null");
    };
    return QStringLiteral("MaterialAttribute{attributeCode: %1, attributeName: %2}")
        .arg(shown(attributeCode), shown(attributeName));
}

const RecordSchema<MaterialAttribute> &MaterialAttribute::schema()
{
    using F = Fields<MaterialAttribute>;
    using R = MaterialAttribute;
    static const RecordSchema<R> s{QStringLiteral("MaterialAttribute"),
                                   {
                                       F::text("attributeCode", &R::attributeCode),
                                       F::text("attributeName", &R::attributeName),
                                   }};
    return s;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_attributeItemSchema = MaterialInfoAttributeItem::schema();
[[maybe_unused]] const auto &s_attributesSchema = MaterialInfoAttributes::schema();
[[maybe_unused]] const auto &s_dimensionSchema = MaterialDimension::schema();
[[maybe_unused]] const auto &s_extendSchema = MaterialInfoExtend::schema();
[[maybe_unused]] const auto &s_attributeSchema = MaterialAttribute::schema();
} // namespace
