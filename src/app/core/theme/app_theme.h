#pragma once

#include "core/theme/theme_data.h"

#include <QObject>
#include <QPalette>
#include <QStringList>

#include <optional>

enum class ThemeMode { light, dark };

// The four named looks and the one the application shows. Applying a theme
// sets the application's palette and style sheet, both generated from the
// theme record, so every widget follows a change.
class AppTheme : public QObject {
    Q_OBJECT
public:
    static const ThemeData &appLightThemeBlue();
    static const ThemeData &appLightThemeGreen();
    static const ThemeData &appLightThemeMandyRed();
    static const ThemeData &appDarkThemeDark();

    static const ThemeData &getThemeData(const QString &name,
                                         std::optional<bool> onlyLight = std::nullopt);
    static ThemeMode getThemeMode(const QString &name);
    static QStringList listThemes();
    static QColor getLuanchBackgroundColor(const QString &name);

    // The theme a cashier window shows for a configured name: the dark one in
    // dark mode, the name's light one otherwise.
    static const ThemeData &shownTheme(const QString &name);

    static QString styleSheet(const ThemeData &theme);
    static QPalette palette(const ThemeData &theme);

    // Makes the name's theme current and applies it to the application
    // (when one runs); a second call with the same name changes nothing.
    // The window's screen units come first: the named sizes are fixed at
    // their first use, and the first apply is one.
    static void apply(const QString &name);
    static const ThemeData &current();
    static QString currentName();
    static ThemeMode currentMode();

    // Emits changed() after every switch of the current theme.
    static AppTheme *notifier();

signals:
    void changed();

private:
    using QObject::QObject;
};
