#pragma once

#include "common/clock.h"

#include <QWidget>

#include <functional>

class AppButton;
class QLabel;

struct AppLoadingButtonSettings {
    // Shows the two buttons from the start.
    bool showButtons = false;
    std::function<void(bool)> onCancel{};
    std::function<void(bool)> onStart{};
    // Five-second periods before the buttons appear.
    int periods = 5;
};

// The waiting panel of a payment whose result is still being polled; after
// a while it offers to cancel or to go on waiting. Shown through
// AppDialog::show.
class AppLoadingButton : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 periodMs = 5000;

    explicit AppLoadingButton(AppLoadingButtonSettings settings, QWidget *parent = nullptr);

    bool buttonsShown() const { return m_showButtons; }

private:
    void period();
    void setButtonsShown(bool shown);
    void startTimer();

    AppLoadingButtonSettings m_settings;
    int m_remaining;
    bool m_showButtons;
    QWidget *m_buttonRow = nullptr;
    ClockTimer m_timer;
};

// A percentage ring that closes its dialog half a second after it first
// reaches 1, with the completion message as a toast. Shown through
// AppDialog::show; its user hands it each new progress.
class AppCircularProgressDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 closeDelayMs = 500;

    AppCircularProgressDialog(qreal progress, QString completionMessage, QWidget *parent = nullptr);

    void setProgress(qreal progress);
    qreal progress() const { return m_progress; }
    QString percentText() const;

private:
    void checkCompletion();

    qreal m_progress;
    QString m_completionMessage;
    QLabel *m_percent = nullptr;
    QWidget *m_ring = nullptr;
    bool m_closing = false;
    ClockTimer m_closeTimer;
};
