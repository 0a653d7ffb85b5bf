#pragma once

#include "data/common/record_fields.h"

#include <QStringList>

#include <optional>

// The query of the counter pull.
class BillNumberSyncQC : public JsonRecord<BillNumberSyncQC> {
public:
    // Comma-separated; always written as the list of exchanged bill codes.
    QString billCodes;
    // Day keys of today, yesterday and tomorrow.
    std::optional<QString> itemCode1;
    std::optional<QString> itemCode2;
    std::optional<QString> itemCode3;
    // Every distinct key of those three days under the four periods, so that
    // counters by month, by year and without a period come along.
    QStringList itemCodes;

    BillNumberSyncQC();

    static const RecordSchema<BillNumberSyncQC> &schema();
};

extern template class RecordSchema<BillNumberSyncQC>;
