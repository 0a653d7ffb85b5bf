#pragma once

#include "data/enums/app_enums.h"
#include "dataservices/model/loyalty/coupon_item.h"

#include <QList>
#include <QProperty>

#include <optional>

// The payment screen's observable values.
class PaymentState {
public:
    QProperty<PaymentStepEnum> paymentStep{PaymentStepEnum::confirm};
    QProperty<QList<CouponItem>> couponList;
    // The customer's open credit-note total (negative for a credit).
    QProperty<std::optional<double>> creditNoteRemaining;
    // A tap on a method or the cash keys is being handled.
    QProperty<bool> busy{false};
    QProperty<bool> summaryExpanded{false};
};
