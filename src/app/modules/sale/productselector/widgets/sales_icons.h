#pragma once

#include <QColor>
#include <QIcon>

// Line icons of the held-orders and product-selector screens, drawn in the
// given colour so they follow the theme without an icon font.
enum class SalesIcon { print, doubleLeft, left, right, close, minusCircle, clean };

QIcon salesIcon(SalesIcon icon, int size, const QColor &colour);
