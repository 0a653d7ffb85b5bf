#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The outcome of printing one queued job, as reported to the queue.
class PrintCompleteReq : public JsonRecord<PrintCompleteReq> {
public:
    static constexpr int failed = 3;
    static constexpr int printed = 4;

    std::optional<QString> jobId;
    std::optional<qint64> printResult;
    std::optional<QString> printMessage;

    static const RecordSchema<PrintCompleteReq> &schema();
};

extern template class RecordSchema<PrintCompleteReq>;
