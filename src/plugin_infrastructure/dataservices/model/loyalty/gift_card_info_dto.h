#pragma once

#include "data/common/record_fields.h"

#include <QDateTime>
#include <QList>

#include <optional>

// One branch where a gift card may be used.
class GiftCardScopBranchDTO : public JsonRecord<GiftCardScopBranchDTO> {
public:
    std::optional<QString> merchantId;
    std::optional<QString> branchId;

    static const RecordSchema<GiftCardScopBranchDTO> &schema();
};

// A gift card as the loyalty backend describes it. Its amounts are in
// currency units, not cents.
class GiftCardInfoDTO : public JsonRecord<GiftCardInfoDTO> {
public:
    std::optional<QString> cardCode;
    std::optional<JsonNumber> cardValue;
    std::optional<JsonNumber> cardBalance;
    std::optional<JsonNumber> salePrice;
    // ISO-8601 on the wire; a date alone is local midnight.
    std::optional<QDateTime> activationDate;
    std::optional<QDateTime> expireDate;
    std::optional<qint64> validityTerm;
    // 1 year, 2 month, 3 day.
    std::optional<qint64> validityTermType;
    std::optional<QString> phoneRegion;
    std::optional<QString> phoneNumber;
    // 0 inactive, 1 active, 2 expired, 3 frozen.
    std::optional<qint64> state;
    // Absent or empty: the card is good at every branch.
    std::optional<QList<GiftCardScopBranchDTO>> scopeBranchList;

    // The unit of validityTerm as shown; empty for an unknown unit.
    QString getValidityTermTypeDesc() const;
    // The state as shown; empty for an unknown state.
    QString getGiftCardStateDesc() const;
    bool branchValid(const QString &branchId) const;

    static const RecordSchema<GiftCardInfoDTO> &schema();
};

extern template class RecordSchema<GiftCardScopBranchDTO>;
extern template class RecordSchema<GiftCardInfoDTO>;
