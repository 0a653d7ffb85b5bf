#include "material_choose_info_dto.h"

template class RecordSchema<MaterialChooseInfoDTO>;

QString MaterialChooseInfoDTO::getDescription(int index) const
{
    const auto filled = [](const std::optional<QString> &name) { return name && !name->isEmpty(); };
    if (index == 2 && filled(materialName2))
        return *materialName2;
    if (index == 3 && filled(materialName3))
        return *materialName3;
    if (index == 4 && filled(materialName4))
        return *materialName4;
    return materialName.value_or(QString());
}

const RecordSchema<MaterialChooseInfoDTO> &MaterialChooseInfoDTO::schema()
{
    using F = Fields<MaterialChooseInfoDTO>;
    using R = MaterialChooseInfoDTO;
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse);
    };
    static const RecordSchema<R> s{QStringLiteral("MaterialChooseInfoDTO"),
                                   {
                                       F::text("identityCode", &R::identityCode),
                                       F::text("materialCode", &R::materialCode),
                                       F::text("materialName", &R::materialName),
                                       F::text("materialName2", &R::materialName2),
                                       F::text("materialName3", &R::materialName3),
                                       F::text("materialName4", &R::materialName4),
                                       F::text("model", &R::model),
                                       F::number("gstRate", &R::gstRate),
                                       flag("includeGST", &R::includeGST),
                                       F::number("defaultSalesQty", &R::defaultSalesQty),
                                       flag("openPrice", &R::openPrice),
                                       flag("allowDiscount", &R::allowDiscount),
                                       F::number("itemDiscountRate", &R::itemDiscountRate),
                                       F::text("unitCode", &R::unitCode),
                                       F::text("unitName", &R::unitName),
                                       F::number("unitRatio", &R::unitRatio),
                                       F::text("hsUnitCode", &R::hsUnitCode),
                                       F::number("hsUnitRatio", &R::hsUnitRatio),
                                       F::text("matInCode", &R::matInCode),
                                       F::text("colorName", &R::colorName),
                                       F::text("colorCode", &R::colorCode),
                                       F::number("price", &R::price),
                                       flag("isColor", &R::isColor),
                                       flag("isShelfLife", &R::isShelfLife),
                                       F::integer("trackingType", &R::trackingType),
                                       flag("allowCustomeName", &R::allowCustomeName),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_chooseInfoSchema = MaterialChooseInfoDTO::schema();
} // namespace
