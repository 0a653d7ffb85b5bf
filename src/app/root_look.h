#pragma once

#include <QString>

class QWidget;

// Where the two roots take the look from.
namespace RootLook {
// The screen units of the window, then the configured theme (the dark one in
// dark mode) and the loading overlay's style. The customer display is always
// designed landscape.
void applyTheme(QWidget *window, const QString &themeName, bool customerDisplay = false);
} // namespace RootLook
