#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One working shift (type 1) or break (type 2) of a staff member: a row of
// `gy_attendance`. Every row the terminal changes, the rows an entry closes
// by itself included, is written with syncStatus 1 so the cloud learns of it.
class AttendanceBrief : public StoredRecord<AttendanceBrief> {
public:
    std::optional<QString> clientAttID;
    std::optional<qint64> pid;
    std::optional<QString> deptCode;
    // Local midnight of the opening day, ISO 8601 without zone.
    std::optional<QString> billDate;
    std::optional<QString> userCode;
    std::optional<QString> userName;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    // Local times, ISO 8601 without zone; endTime empty while the row is open.
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> startMachine;
    std::optional<QString> endMachine;
    std::optional<qint64> type;
    // Last change on the cloud side, UTC.
    std::optional<QString> updateAt;
    std::optional<qint64> syncStatus;
    bool stopFlag = false;

    static const RecordSchema<AttendanceBrief> &schema();
};

extern template class RecordSchema<AttendanceBrief>;
