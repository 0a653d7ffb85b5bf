#pragma once

#include "support/cloud_sim/cloud_sim_fixture.h"

// The simulator's machine rows as the registration tests read and seed them.
namespace MachineRows {

// A machine of D001 that no device holds yet.
inline Json unbound(const char *machineID)
{
    return Json{{"machineID", machineID}, {"deviceID", nullptr}, {"deptCode", "D001"},
                {"asServerNode", false},  {"isActive", true},    {"stopFlag", false},
                {"connectToServerNode", false}, {"simpleFlag", "C"}};
}

inline Json row(const CloudSimProcess &sim, const char *machineID)
{
    for (const Json &machine : sim.admin("GET", QStringLiteral("rows/machines")))
        if (machine.value("machineID", Json()) == Json(machineID))
            return machine;
    return Json();
}

} // namespace MachineRows
