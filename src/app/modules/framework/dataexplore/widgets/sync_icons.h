#pragma once

#include <QColor>
#include <QIcon>

// The data explorer's line icons, drawn in the given colour.
namespace SyncIcons {
enum class Kind { checkCircle, errorOutline, play, pause };

QIcon icon(Kind kind, int size, const QColor &colour);
} // namespace SyncIcons
