#include "material_attach.h"

template class RecordSchema<MaterialAttachQuery>;
template class RecordSchema<MaterialAttach>;

const RecordSchema<MaterialAttachQuery> &MaterialAttachQuery::schema()
{
    using F = Fields<MaterialAttachQuery>;
    using R = MaterialAttachQuery;
    static const RecordSchema<R> s{QStringLiteral("MaterialAttachQuery"),
                                   {
                                       F::text("materialCode", &R::materialCode),
                                       F::text("deptCode", &R::deptCode),
                                   }};
    return s;
}

const RecordSchema<MaterialAttach> &MaterialAttach::schema()
{
    using F = Fields<MaterialAttach>;
    using R = MaterialAttach;
    static const RecordSchema<R> s{
        QStringLiteral("MaterialAttach"),
        {
            F::text("materialCode", &R::materialCode),
            F::text("deptCode", &R::deptCode),
            F::recordList("materials", &R::materials).whenPresent(),
            F::recordList("materialDimensions", &R::materialDimensions).whenPresent(),
            F::recordList("materialUnits", &R::materialUnits).whenPresent(),
            F::record("materialInfoExtend", &R::materialInfoExtend).whenPresent(),
        }};
    return s;
}

std::optional<QList<MaterialBrief>> MaterialAttach::getValidMaterial() const
{
    if (!materials)
        return std::nullopt;
    QList<MaterialBrief> valid;
    for (const MaterialBrief &material : *materials) {
        if (!material.stopFlag)
            valid.append(material);
    }
    return valid;
}

namespace {
// Built at start-up so that their secret marks are known before any log line.
[[maybe_unused]] const auto &s_attachQuerySchema = MaterialAttachQuery::schema();
[[maybe_unused]] const auto &s_attachSchema = MaterialAttach::schema();
} // namespace
