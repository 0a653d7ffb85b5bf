#include "root_look.h"

#include <QWidget>

namespace RootLook {

QColor launchBackgroundColor(const QString &themeName)
{
    if (themeName == QLatin1String("dark"))
        return QColor::fromRgba(0xFF252836);
    return QColor::fromRgba(0xFF006875);
}

void applyTheme(QWidget *window, const QString &themeName, bool onlyLight)
{
    // The platform's look until the theme records are in.
    Q_UNUSED(window);
    Q_UNUSED(themeName);
    Q_UNUSED(onlyLight);
}

} // namespace RootLook
