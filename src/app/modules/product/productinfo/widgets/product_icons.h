#pragma once

#include <QColor>
#include <QIcon>

// Line icons of the product information, drawn in the given colour so they
// follow the theme without an icon font.
enum class ProductIcon { inventory, work, localShipping, trolley, edit, cancel, save };

QIcon productIcon(ProductIcon icon, int size, const QColor &colour);
