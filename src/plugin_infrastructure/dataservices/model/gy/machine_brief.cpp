#include "machine_brief.h"

template class RecordSchema<MachineBrief>;

const RecordSchema<MachineBrief> &MachineBrief::schema()
{
    using F = Fields<MachineBrief>;
    using R = MachineBrief;
    // The cloud sends its truth values as true or 1; they go back as true or false.
    const auto truth = [](const char *key, bool R::*member) {
        return F::flag(QString::fromLatin1(key), member, FlagRead::trueOrOneElseFalse,
                       FlagWrite::trueFalse);
    };
    static const RecordSchema<R> s{QStringLiteral("MachineBrief"),
                                   {
                                       F::text("machineID", &R::machineID),
                                       F::text("deviceID", &R::deviceID),
                                       F::text("deptCode", &R::deptCode),
                                       truth("asServerNode", &R::asServerNode),
                                       F::text("machineIP", &R::machineIP),
                                       F::integer("machinePort", &R::machinePort),
                                       F::integer("deviceType", &R::deviceType),
                                       truth("isActive", &R::isActive),
                                       truth("stopFlag", &R::stopFlag),
                                       truth("connectToServerNode", &R::connectToServerNode),
                                       F::text("serverNodeDeviceID", &R::serverNodeDeviceID),
                                       F::text("serverNodeMachineID", &R::serverNodeMachineID),
                                       F::text("serverNodeIP", &R::serverNodeIP),
                                       F::integer("serverNodePort", &R::serverNodePort),
                                       F::text("simpleFlag", &R::simpleFlag),
                                       F::text("updateAt", &R::updateAt),
                                       F::text("bindChannels", &R::bindChannels),
                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_machineBriefSchema = MachineBrief::schema();
} // namespace
