#pragma once

#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One payment-method line of a takings record.
class FinaliseTakingBillSubBrief : public JsonRecord<FinaliseTakingBillSubBrief> {
public:
    std::optional<JsonNumber> detailSubId;
    std::optional<QString> clientID;
    std::optional<QString> ssCode;
    std::optional<QString> ssName;
    std::optional<JsonNumber> countedAmount;
    std::optional<JsonNumber> recordedAmount;
    std::optional<JsonNumber> fullRecordedAmount;
    std::optional<JsonNumber> differenceAmount;
    std::optional<JsonNumber> paymentCount;
    std::optional<JsonNumber> refundCount;
    std::optional<JsonNumber> refundAmount;
    std::optional<QString> createAt;
    std::optional<QString> createBy;

    static const RecordSchema<FinaliseTakingBillSubBrief> &schema();
};

// The finalised takings of a trading period: a row of `ar_takingsbill`, its
// lines stored as JSON text in `jsonDetail`. A record is built by setting
// the fields of a default one.
class FinaliseTakingBillBrief : public StoredRecord<FinaliseTakingBillBrief> {
public:
    std::optional<QString> clientID;
    // Local times, ISO 8601 without zone.
    std::optional<QString> localStartTime;
    std::optional<QString> localEndTime;
    std::optional<JsonNumber> totalCountedAmount;
    std::optional<JsonNumber> totalRecordedAmount;
    std::optional<qint64> numberOfSales;
    std::optional<qint64> refundNumber;
    std::optional<qint64> refundItemNumber;
    std::optional<JsonNumber> refundAmount;
    std::optional<JsonNumber> discountAmount;
    std::optional<JsonNumber> salesAmount;
    std::optional<JsonNumber> salesAverage;
    std::optional<JsonNumber> gst;
    std::optional<JsonNumber> totalSumAmount;
    std::optional<QString> localBillTime;
    std::optional<QString> machineID;
    // UTC, ISO 8601 with "Z".
    std::optional<QString> createAt;
    std::optional<QString> createBy;
    // Filled by queries and the cloud; no column.
    std::optional<QString> createByName;
    // The lines as a JSON list text: the stored form of items.
    std::optional<QString> jsonDetail;
    std::optional<qint64> syncStatus;
    // Writing replaces it with the lines of a non-empty jsonDetail (see schema).
    mutable std::optional<QList<FinaliseTakingBillSubBrief>> items;

    // totalCountedAmount: the lines' countedAmount summed exactly (empty as 0), as a real.
    void reCalTotal();

    static const RecordSchema<FinaliseTakingBillBrief> &schema();
};

extern template class RecordSchema<FinaliseTakingBillSubBrief>;
extern template class RecordSchema<FinaliseTakingBillBrief>;
