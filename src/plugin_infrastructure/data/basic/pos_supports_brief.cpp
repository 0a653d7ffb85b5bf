#include "pos_supports_brief.h"

template class RecordSchema<PosSupportsBrief>;

const RecordSchema<PosSupportsBrief> &PosSupportsBrief::schema()
{
    using F = Fields<PosSupportsBrief>;
    using P = PosSupportsBrief;
    static const RecordSchema<PosSupportsBrief> s{
        QStringLiteral("PosSupportsBrief"),
        {
            F::integer("pid", &P::pid),
            F::text("localFinishTime", &P::localFinishTime),
            F::text("machineID", &P::machineID),
            F::text("sendEmail", &P::sendEmail),
            F::integer("buzType", &P::buzType),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_posSupportsBriefSchema = PosSupportsBrief::schema();
} // namespace
