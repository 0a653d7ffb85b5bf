#pragma once

#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One movement on a gift card; its type name and time are shown as they come.
class GiftCardActivityDTO : public JsonRecord<GiftCardActivityDTO> {
public:
    std::optional<QString> merchantId;
    std::optional<QString> branchId;
    std::optional<QString> cardCode;
    std::optional<qint64> activityType;
    std::optional<QString> activityTypeName;
    std::optional<QString> buzTime;
    std::optional<JsonNumber> amount;

    static const RecordSchema<GiftCardActivityDTO> &schema();
};

// A page of a card's movements.
class GiftCardTransactionPage : public JsonRecord<GiftCardTransactionPage> {
public:
    // The movements in all, not only those of this page.
    std::optional<qint64> itemCount;
    std::optional<qint64> currentPage;
    std::optional<QList<GiftCardActivityDTO>> recordList;

    static const RecordSchema<GiftCardTransactionPage> &schema();
};

extern template class RecordSchema<GiftCardActivityDTO>;
extern template class RecordSchema<GiftCardTransactionPage>;
