#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A support request from the cloud: send the log files (buzType 1) or the
// database (buzType 2) of one terminal to an address.
class PosSupportsBrief : public JsonRecord<PosSupportsBrief> {
public:
    std::optional<qint64> pid;
    // The terminal's local time, ISO 8601, at which it finished the request.
    std::optional<QString> localFinishTime;
    std::optional<QString> machineID;
    std::optional<QString> sendEmail;
    std::optional<qint64> buzType;

    static const RecordSchema<PosSupportsBrief> &schema();
};

extern template class RecordSchema<PosSupportsBrief>;
