#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One attempt of a user to log in at this terminal, uploaded to the cloud.
class LoginLogBrief : public StoredRecord<LoginLogBrief> {
public:
    // The log's identifier; the name is the cloud's.
    std::optional<QString> clientCusID;
    std::optional<QString> merchantID;
    std::optional<QString> machineCode;
    std::optional<QString> userCode;
    std::optional<QString> application;
    std::optional<QString> remark;
    // Spelled so in the table, in JSON and on the wire.
    std::optional<QString> iPAdress;
    // UTC, ISO 8601.
    std::optional<QString> loginTime;
    std::optional<QString> logoutTime;
    // 2 succeeded, 1 failed.
    std::optional<qint64> loginState;
    std::optional<qint64> loginFrom;
    std::optional<QString> loginMsg;
    // 1 waits for upload.
    std::optional<qint64> syncStatus;
    std::optional<QString> loginCode;
    // Local time, ISO 8601.
    std::optional<QString> updateAt;

    static const RecordSchema<LoginLogBrief> &schema();
};

extern template class RecordSchema<LoginLogBrief>;
