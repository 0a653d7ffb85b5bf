#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;

// Shows its child unchanged and, while shown, hands every code a scanner
// types (a burst of keys ended by Enter) to the callback. Keys of the whole
// window count, whichever field has the focus.
class BarcodeKeyboardListener : public QWidget {
    Q_OBJECT
public:
    using ScanCallback = std::function<void(const QString &code)>;

    BarcodeKeyboardListener(QWidget *child, ScanCallback onScan, QWidget *parent = nullptr);
    ~BarcodeKeyboardListener() override;

    // One character of the stream: "\n" ends a code.
    void addCharacter(const QString &character);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listen(bool on);
    // The character a key stands for, nothing for keys that are not.
    static std::optional<QString> characterOf(const QKeyEvent &event);

    ScanCallback m_onScan;
    QStringList m_characters;
    std::optional<qint64> m_lastCharacterMsecs;
    bool m_listening = false;
};
