#pragma once

#include <QColor>
#include <QIcon>

// The demo menu's line icons, drawn in the given colour.
namespace SettingIcons {
enum class Kind { heart, travelCase, checkCircle, alarmClock, openLock, crossedCircle, list, plus };

QIcon icon(Kind kind, int size, const QColor &colour);
} // namespace SettingIcons
