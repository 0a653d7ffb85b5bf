#pragma once

#include <QString>
#include <QWidget>

class KeyboardController;
class NumberPad;

// The plain numeric on-screen keyboard, under three type names that differ
// in the last row's two character keys.
class QivNumberKeyboard : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *plain = "QivNumberKeyboard";
    static constexpr const char *withOption = "QivNumberKeyboardWithOption";
    static constexpr const char *cashWithOption = "QivNumberKeyboardCashWithOption";

    QivNumberKeyboard(KeyboardController *controller, const QString &type, QWidget *parent = nullptr);

    static void registerKeyboards();
    static qreal getHeight(const QWidget *context);

    QString type() const { return m_type; }
    NumberPad *pad() const { return m_pad; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_type;
    NumberPad *m_pad;
};
