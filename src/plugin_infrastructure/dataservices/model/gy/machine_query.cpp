#include "machine_query.h"

template class RecordSchema<MachineQuery>;

const RecordSchema<MachineQuery> &MachineQuery::schema()
{
    using F = Fields<MachineQuery>;
    using R = MachineQuery;
    const auto fixed = [](qint64 value) { return [value](const R &) { return Json(value); }; };
    static const RecordSchema<R> s{
        QStringLiteral("MachineQuery"),
        {
            F::text("deptCode", &R::deptCode),
            F::text("deviceID", &R::deviceID),
            F::integer("deviceType", &R::deviceType).writeWith(fixed(1)),
            F::flag("asServerNode", &R::asServerNode, FlagRead::trueOrOneElseFalse,
                    FlagWrite::trueFalse),
            F::integer("pageIndex", &R::pageIndex).writeWith(fixed(1)),
            F::integer("pageItems", &R::pageItems).writeWith(fixed(10000)),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_machineQuerySchema = MachineQuery::schema();
} // namespace
