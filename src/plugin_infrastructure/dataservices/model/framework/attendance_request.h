#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One attendance action of a person: clock in or out (type 1), start or end
// a break (type 2). Without clientID it opens a row; with it, it closes that row.
class AttendanceRequest : public JsonRecord<AttendanceRequest> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> userCode;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    // Local time, ISO 8601 without zone.
    std::optional<QString> operateTime;
    std::optional<QString> operateMachine;
    std::optional<qint64> type;
    // The clientAttID of the open row this action closes.
    std::optional<QString> clientID;

    static const RecordSchema<AttendanceRequest> &schema();
};

extern template class RecordSchema<AttendanceRequest>;
