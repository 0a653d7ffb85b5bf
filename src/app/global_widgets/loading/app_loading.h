#pragma once

#include <QString>

class OverlayEntry;

// The one loading overlay of the cashier window: an indicator (with an
// optional text) or a short toast, at most one at a time; while either is up
// the screen beneath takes no input.
class AppLoading {
public:
    enum class Style { light, dark };

    struct Settings {
        qint64 toastDurationMs = 3000;
        qreal indicatorSize = 50;
        qreal boxRadius = 10;
        qreal fontSize = 16;
        Style style = Style::light;
        bool absorbsTouches = true;
    };

    // Styles the overlay for a theme name: dark for "dark", light otherwise.
    static void changeStyle(const QString &themeName);
    static const Settings &settings();

    // Replaces whatever is up, at once.
    static void show(const QString &status = {});
    static void showToast(const QString &message);
    // Takes down the indicator or toast; nothing when none is up.
    static void dismiss();
    static bool isShowing();
    static OverlayEntry *current();
};
