#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class KeyboardController;
class KeyboardKey;
class NumberPad;

// The number-and-letter on-screen keyboard: a number pad and a letter pad
// on top of each other, one shown, with a key on each to switch. Shift is a
// lock and survives a switch.
class NumberAlphaKeyboard : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *numberNew = "QivNumberKeyboardNumberNew";
    static constexpr const char *text = "QivNumberKeyboardText";
    static constexpr const char *numberWithOption = "QivNumberKeyboardNumberWithOption";
    static constexpr const char *cash = "QivNumberKeyboardCash";

    NumberAlphaKeyboard(KeyboardController *controller, const QString &type,
                        QWidget *parent = nullptr);

    // saveState keeps the pad a keyboard last switched to; start-up passes
    // the local store.
    using SaveState = std::function<void(const QString &state)>;
    static void registerKeyboards(SaveState saveState = {});
    static qreal getHeight(const QWidget *context);
    static qreal getScale(const QWidget *context);

    QString registeredType() const { return m_registered; }
    QString currentType() const { return m_current; }
    bool shift() const { return m_shift; }
    bool showsNumberPad() const;
    QWidget *numberPad() const;
    QWidget *letterPad() const { return m_letters; }

    void onSwitchInputType();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *renderNumberKeyBoard(qreal scale);
    QWidget *renderTextKeyBoard();
    KeyboardKey *keyboardItem(const QString &character, QWidget *parent);
    void toggleShift();
    void showPad();

    KeyboardController *m_controller;
    QString m_registered;
    QString m_current;
    bool m_shift = false;
    NumberPad *m_numbers = nullptr;
    QWidget *m_letters = nullptr;
    QList<KeyboardKey *> m_letterKeys;
};
