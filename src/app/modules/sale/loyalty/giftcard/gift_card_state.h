#pragma once

#include "dataservices/model/loyalty/gift_card_activity_dto.h"
#include "dataservices/model/loyalty/gift_card_info_dto.h"

#include <QList>
#include <QProperty>
#include <QString>

#include <optional>

// What the gift-card dialogs show: the card last looked up, its movements,
// and whether the lookup serves a payment.
struct GiftCardState {
    QProperty<QList<GiftCardActivityDTO>> activityList;
    QProperty<QString> currentCardCode;
    QProperty<std::optional<GiftCardInfoDTO>> cardInfo;
    QProperty<bool> forPayment{false};
    QProperty<double> amountToPay{0};
};
