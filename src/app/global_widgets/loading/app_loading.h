#pragma once

#include <QString>

#include <QPointer>

#include <optional>

#include <qcoro/qcorotask.h>

class OverlayEntry;
class StickyOverlay;

// The blocking dialog of AppLoading::showBlockingWithMessage. Closing through
// the handle closes that dialog only, and nothing when it was never shown.
class BlockingDialogHandle {
public:
    bool isShown() const;
    void close() const;
    // Completes when the dialog has closed, at once when it was never shown.
    QCoro::Task<> closed() const;

private:
    friend class AppLoading;
    QPointer<StickyOverlay> m_overlay;
};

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
    // Unset, the duration set by changeStyle.
    static void showToast(const QString &message, std::optional<qint64> durationMs = {});
    // Takes down the indicator or toast; nothing when none is up.
    static void dismiss();
    static bool isShowing();

    // Takes the overlay down and, unless a dialog is open already, shows a
    // message that neither a tap outside nor the back action closes.
    static BlockingDialogHandle showBlockingWithMessage(const QString &message);
    static OverlayEntry *current();
};
