#pragma once

#include "common/clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QKeyEvent;
class QWidget;

// One key as the scanner collection takes it.
struct KeyboardPressedMessage {
    QString characters;
    QString charactersIgnoringModifiers;
    int keyCode = 0;

    // Absent entries read "" and 0.
    static KeyboardPressedMessage fromMap(const QVariantMap &map);
};

// Turns the key bursts of a keyboard-wedge barcode scanner into scanned
// texts on the event bus (QivScanTextEvent). Keys count only while the
// window is active and the remembered scan input holds the focus, so a
// focused text field elsewhere gets typed keys as usual.
class KeyboardPressedService : public QObject {
    Q_OBJECT
public:
    // The process's instance, made at the first use.
    static KeyboardPressedService &instance();

    // Tests make their own; the application uses instance().
    explicit KeyboardPressedService(QObject *parent = nullptr);
    ~KeyboardPressedService() override;

    void startListen();
    void cancelListen();
    bool isListening() const { return m_listening; }
    int listenGeneration() const { return m_listenGeneration; }

    // Gives input the focus and remembers it as the scan input.
    void requestFocus(QWidget *input);
    QWidget *scanInput() const { return m_scanInput; }
    // Takes the focus from whatever field in context's window holds it and
    // hands it to the scan input 300 ms later; nothing when the scan input
    // holds it already.
    void requestScanFocus(QWidget *context = nullptr);
    void hideKeyboard();

    void clearText() { m_buffer.clear(); }
    void addScanChar(const QString &text);
    QString scanText() const { return m_buffer; }

    static bool shouldIgnoreKey(int keyCode, const QString &keyName);
    // Takes the entries "characters" and "keyCode"; the sales screen's own
    // key path feeds the same collection through here.
    void receivedPressesEndedMessage(const QVariantMap &message);

    // The key's code in the terminal's key table (13 Enter, 16 Shift, 160 and
    // 161 left and right Shift, 20 Caps Lock, 144 Num Lock; digits and
    // letters their capital's code; 0 for the rest).
    static int virtualKeyCode(const QKeyEvent &event);
    // The key's text, else the key's own name.
    static QString keyName(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initWinKeyboardEvent();
    void handleKeyDown(const QKeyEvent &event);

    bool m_listening = false;
    bool m_hooked = false;
    int m_listenGeneration = 0;
    QString m_buffer;
    qint64 m_lastKeyMsecs;
    QPointer<QWidget> m_scanInput;
    ClockTimer m_focusTimer;
    ClockTimer m_hideTimer;
};
