#pragma once

#include "data/common/record_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One order line of a coupon question.
class CouponValidMenuItemReq : public JsonRecord<CouponValidMenuItemReq> {
public:
    std::optional<QString> itemCode;
    std::optional<JsonNumber> itemNumber;
    // The line's amount in currency units; sent as whole cents, fraction cut.
    std::optional<double> amount;

    static const RecordSchema<CouponValidMenuItemReq> &schema();
};

// Asks the loyalty backend what a member may use on one order.
class CouponValidReq : public JsonRecord<CouponValidReq> {
public:
    std::optional<QString> branchId;
    std::optional<QString> customerId;
    std::optional<QString> orderNo;
    // The order's total in currency units; sent as whole cents, fraction cut.
    std::optional<double> totalAmount;
    // Sent as a local time without a zone.
    std::optional<QDateTime> prePayTime;
    // The lines that are not voided, in order; an order without any sends none.
    std::optional<QList<CouponValidMenuItemReq>> orderMenuList;

    static const RecordSchema<CouponValidReq> &schema();
};

extern template class RecordSchema<CouponValidMenuItemReq>;
extern template class RecordSchema<CouponValidReq>;
