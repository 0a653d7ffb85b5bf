#pragma once

#include <QColor>
#include <QString>

class QWidget;

// Where the roots take the look from. The theme records plug in here.
namespace RootLook {
// The start page's background for a theme name.
QColor launchBackgroundColor(const QString &themeName);
// The configured theme on a root window; onlyLight keeps a dark name light.
void applyTheme(QWidget *window, const QString &themeName, bool onlyLight);
} // namespace RootLook
