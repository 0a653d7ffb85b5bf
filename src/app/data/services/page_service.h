#pragma once

#include "core/idle_activity.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class Navigator;
class QWidget;

// The idle-lock part of the terminal configuration.
struct IdleLockSettings {
    bool lockScreenTimeEnable = true;
    // Fractions allowed; 0 or less never locks.
    double lockScreenTime = 5;
};

// The sales screen's hold of its open sale, which the idle lock asks for
// first; the sales route registers one in the service locator while it is
// bound. Answers whether the sale was held.
struct SaleHold {
    std::function<QCoro::Task<bool>(int kind)> holdSales;
};

// The idle auto-lock: after the configured idle minutes the terminal closes
// its overlays and shows "/lock". One timer serves the whole process,
// whichever instance starts it; every press or touch restarts it.
class PageService : public QObject {
    Q_OBJECT
public:
    // Without a navigator the cashier window's is used.
    explicit PageService(Navigator *navigator = nullptr, QObject *parent = nullptr);
    ~PageService() override;

    // Read at every restart, so a changed configuration counts from the next
    // one on. Unset, the lock is on at 5 minutes.
    void setIdleLockSettings(std::function<IdleLockSettings()> settings);
    void setIdleLockSettings(IdleLockSettings settings);

    void startTimer();
    QCoro::Task<> lockQivPosScreen();
    void onClose();

    bool isTimerActive() const;

    // Set by the idle lock and the sales screen's own lock, cleared when the
    // lock screen or the initial load opens "/tabs".
    static bool isScreenLocked();
    static void setScreenLocked(bool locked);

    // A page that sets this property to false on itself (or an ancestor)
    // does not restart the timer when touched.
    static constexpr const char *updateTimerProperty = IdleActivity::updateTimerProperty;

    // Orientation is fixed on a desktop terminal.
    void setPagePreferredOrientations(QWidget *context) { Q_UNUSED(context); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Navigator *navigator() const;
    IdleLockSettings idleLockSettings() const;
    void cancelTimer();

    QPointer<Navigator> m_navigator;
    std::function<IdleLockSettings()> m_settings;
    bool m_closed = false;
    // Where the last press was first delivered.
    QPointer<QWidget> m_lastPressReceiver;
    quint64 m_lastPressTimestamp = 0;
};
