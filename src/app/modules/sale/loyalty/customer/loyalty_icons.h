#pragma once

#include <QColor>
#include <QIcon>

// The loyalty screens' line icons, drawn at the size asked.
enum class LoyaltyIcon { search, add, edit, dollar, checkCircle, arrowDown, receipt, paid, creditCard, phone, mail, clear, star };

QIcon loyaltyIcon(LoyaltyIcon icon, int size, const QColor &colour);
