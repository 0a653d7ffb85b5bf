#pragma once

#include "input_controller.h"

#include "common/clock.h"
#include "core/theme/app_styles.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <any>
#include <chrono>
#include <functional>
#include <optional>

class OverlayEntry;
class StickyOverlay;
class QBoxLayout;
class QLabel;

struct ScreenLockConfig {
    QColor backgroundColor{};
    TextStyle titleTextStyle{};
};

struct SecretConfig {
    qreal size = 16;
    qreal borderWidth = 1;
    QColor borderColor{};
    QColor filledColor{};
    QColor emptyColor{};
};

struct SecretsConfig {
    qreal spacing = 12;
    QMargins padding{0, 20, 0, 50};
    SecretConfig secretConfig{};
};

struct KeyPadButtonConfig {
    qreal size = 68;
    qreal fontSize = 36;
    QColor backgroundColor{};
    QColor foregroundColor{};
    QColor borderColor{};
    std::optional<TextStyle> textStyle{};
};

struct KeyPadConfig {
    KeyPadButtonConfig digitButtonConfig{};
    static KeyPadButtonConfig actionDefaults()
    {
        KeyPadButtonConfig config;
        config.fontSize = 18;
        return config;
    }
    KeyPadButtonConfig actionButtonConfig = actionDefaults();
};

// How long the pad must still wait before it takes digits; zero when it
// need not. Asked when the pad opens and after every refused entry.
using PinWaitFunction = std::function<std::chrono::milliseconds()>;

struct ScreenLockSettings {
    std::optional<QString> correctString{};
    int digits = 4;
    InputController::ValidationCallback validationCallback{};
    bool autoValidate = true;
    QString title{};
    QString confirmTitle{};
    std::function<void()> onAccepted{};
    // Awaited; the pad stays disabled meanwhile.
    std::function<QCoro::Task<>(QString)> onPinConfirmed{};
    std::function<void()> onCancel{};
    QString sideButtonText{};
    std::function<void()> onSideButton{};
    QWidget *footer = nullptr;
    QWidget *keyPadFooter = nullptr;
    InputController *inputController = nullptr;
    bool blurBackground = false;
    ScreenLockConfig screenLockConfig{};
    SecretsConfig secretsConfig{};
    KeyPadConfig keyPadConfig{};
    PinWaitFunction waitFunction{};
};

// One key of the pad: an outlined round button.
class KeyPadButton : public QAbstractButton {
    Q_OBJECT
public:
    KeyPadButton(const QString &label, const KeyPadButtonConfig &config, bool transparent,
                 QWidget *parent);
    void setIconPainter(std::function<void(QPainter &, const QRectF &)> painter);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KeyPadButtonConfig m_config;
    bool m_transparent;
    std::function<void(QPainter &, const QRectF &)> m_icon;
};

// The row of dots, filled for each digit entered; it shakes on a refusal.
class Secrets : public QWidget {
    Q_OBJECT
public:
    Secrets(const SecretsConfig &config, int digits, QWidget *parent);
    void setFilled(int count);
    int filled() const { return m_filled; }
    void shake();
    bool isShaking() const { return m_shakeStep > 0; }
    qreal shakeOffset() const { return m_offset; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void shakeStep();

    SecretsConfig m_config;
    int m_digits;
    int m_filled = 0;
    qreal m_offset = 0;
    int m_shakeStep = 0;
    ClockTimer m_shakeTimer;
};

// The PIN pad: heading, dots and key pad over one input controller.
class ScreenLock : public QWidget {
    Q_OBJECT
public:
    explicit ScreenLock(ScreenLockSettings settings, QWidget *parent = nullptr);
    ~ScreenLock() override;

    InputController *controller() const { return m_controller; }
    bool inputEnabled() const { return m_inputEnabled; }
    bool isWaiting() const { return m_waitLeft.count() > 0; }
    QLabel *heading() const { return m_heading; }
    QLabel *waitMessage() const { return m_waitMessage; }
    Secrets *secrets() const { return m_secrets; }
    KeyPadButton *key(const QString &name) const;
    // The right key: "delete" while digits stand, else "cancel".
    QString rightKeyName() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildKeyPad();
    void onDigit(const QString &digit);
    void onVerified(bool accepted);
    void refreshRightKey();
    void askWait();
    void tickWait();
    QCoro::Task<> confirmPin(QString pin);

    ScreenLockSettings m_settings;
    QPointer<InputController> m_controller;
    bool m_ownsController = false;
    bool m_inputEnabled = true;
    QLabel *m_heading = nullptr;
    QLabel *m_waitMessage = nullptr;
    Secrets *m_secrets = nullptr;
    QBoxLayout *m_body = nullptr;
    KeyPadButton *m_delete = nullptr;
    KeyPadButton *m_cancel = nullptr;
    ClockTimer m_clearTimer;
    ClockTimer m_waitTimer;
    std::chrono::milliseconds m_waitLeft{0};
};

// The full-window page that holds one pad on the cashier window's overlay
// layer. It slides in from below over black at 80 %, and the back action
// (Escape, the system back) leaves it open; only close() ends it.
class ScreenLockPage : public QObject {
    Q_OBJECT
public:
    ScreenLockPage(ScreenLockSettings settings, QWidget *window);
    ~ScreenLockPage() override;

    ScreenLock *pad() const { return m_pad; }
    OverlayEntry *entry() const;
    bool isClosed() const { return m_closed; }
    void close();
    // For awaitFinished.
    bool isFinished() const { return m_closed; }
    std::any result() const { return {}; }

    // Slide time; tests set 0.
    static void setTransitionDurationMs(int ms);

signals:
    void finished(const std::any &result);

private:
    QPointer<StickyOverlay> m_overlay;
    QPointer<ScreenLock> m_pad;
    bool m_closed = false;
};
