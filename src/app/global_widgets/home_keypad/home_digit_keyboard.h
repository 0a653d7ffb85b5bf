#pragma once

#include "home_key_entry.h"

#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"

#include <QWidget>

class AppInputField;

struct HomeDigitKeyBoardSettings {
    QString pluLabel{};
    QString qtyStepLabel{};
    QString qtyLabel{};
    QString discountLabel{};
    Buttons discountKind = Buttons::action;
    QString priceLabel{};
    Buttons priceKind = Buttons::action;
    std::optional<TextStyle> keyTextStyle{};
    // A host that lays the keypad across its own width gives the key size.
    std::optional<int> keyWidth{};
    std::optional<int> keyHeight{};
    std::function<void(const QString &label, const QString &text)> onFunctionKey{};
    std::function<void(const QString &label)> onMinusFunctionKey{};
};

// The numeric keypad beside the cart: a number, then a function key whose
// label and the number go to the screen.
class HomeDigitKeyBoard : public QWidget {
    Q_OBJECT
public:
    explicit HomeDigitKeyBoard(HomeDigitKeyBoardSettings settings, QWidget *parent = nullptr);

    // The sales screen calls it when it redraws its panel: the display empties.
    void refresh();
    QString text() const { return m_entry.text(); }
    AppButton *key(const QString &label) const;
    AppInputField *display() const { return m_display; }
    int keyWidth() const { return m_keyWidth; }
    int keyHeight() const { return m_keyHeight; }

private:
    void pressed(const QString &label);

    HomeKeyEntry m_entry;
    AppInputField *m_display = nullptr;
    QList<AppButton *> m_keys;
    int m_keyWidth = 0;
    int m_keyHeight = 0;
};
