/*
 * Carries one queued job between the table, the REST calls and the processor that prints it. Text
 * and numbers are mostly optional, so an absent value stays distinct from an empty or zero one.
 */
#pragma once

#include "data/common/record_fields.h"
#include "services/print/model/ticket_printer.h"

#include <optional>

// One row of the print-job queue.
class PrintJobDTO : public StoredRecord<PrintJobDTO> {
public:
    static constexpr int kindTerminalReceipt = 13;
    static constexpr int kindSignatureSlip = 14;
    // Jobs are listed only while retryTimes is below this.
    static constexpr int maxRetries = 60;

    std::optional<QString> jobId;
    std::optional<qint64> invokeType;
    std::optional<qint64> jobKind;
    std::optional<QString> businessNo;
    std::optional<QString> businessAttach;
    bool printAll = false;
    bool isReprint = false;
    std::optional<QString> machineID;
    // Travels as "printerJson" text; the table's own "printer" column stays empty.
    std::optional<TicketPrinter> printer;
    bool isUnifiedScheduling = false;
    // Consulted only when the job carries no printer of its own.
    std::optional<QString> printerId;
    std::optional<qint64> copies;
    std::optional<QString> opName;
    // Must be in PrintJobService::isoUtc form, as the due check compares text.
    std::optional<QString> createAt;
    std::optional<qint64> printResult;
    std::optional<QString> updateAt;
    std::optional<QString> printMessage;
    qint64 retryTimes = 0;

    static const RecordSchema<PrintJobDTO> &schema();
};

extern template class RecordSchema<PrintJobDTO>;
