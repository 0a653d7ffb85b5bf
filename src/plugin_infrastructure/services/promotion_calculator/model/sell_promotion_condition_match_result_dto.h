#pragma once

#include "utils/decimal.h"

#include <QList>
#include <QtGlobal>

// How an order met one promotion's condition. The sums stay exact decimals
// until a reward is written.
struct SellPromotionConditionMatchResultDTO {
    qint64 matchCount = 0;
    Decimal matchQuantity;
    Decimal matchAmount;
    // Each line once, in the order first met.
    QList<qint64> matchRowIds;
};
