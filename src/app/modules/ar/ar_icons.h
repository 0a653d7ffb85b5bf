#pragma once

#include <QColor>
#include <QIcon>

// Icons of the receivable screens the shared sets do not have, drawn.
namespace ArIcons {
QIcon search(int size, const QColor &colour);
QIcon refresh(int size, const QColor &colour);
// A circled arrow pointing right, or down.
QIcon arrowCircle(int size, const QColor &colour, bool down);
} // namespace ArIcons
