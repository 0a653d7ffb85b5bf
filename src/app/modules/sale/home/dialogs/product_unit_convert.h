#pragma once

#include "data/products/material_unit_brief.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

// The two quantities of the unit converter, apart from its widget: the
// left in the smallest unit, the right in the line's unit.
class UnitConversion {
public:
    enum Side { left = 1, right = 2 };

    // units are sorted by ratio in place; a unit without a ratio counts as
    // 1. An unknown unitCode starts on the HS unit, else the first.
    UnitConversion(QList<MaterialUnitBrief> &units, const QString &unitCode, double quantity, bool roundingUp);

    const MaterialUnitBrief &unit(Side side) const { return side == left ? m_left : m_right; }
    QString text(Side side) const { return side == left ? m_leftText : m_rightText; }
    void setText(Side side, const QString &text) { (side == left ? m_leftText : m_rightText) = text; }

    // The active side changed to value (nothing: cleared or unreadable).
    void changed(Side side, std::optional<double> value);
    // The side's unit became unit; value is what that side read before.
    void changeUnit(Side side, const MaterialUnitBrief &unit, std::optional<double> value);

    // The right-hand quantity as shown; nothing when it does not read.
    std::optional<double> rightQuantity() const;

    static double ratio(const MaterialUnitBrief &unit);
    // The text read as a number; nothing for an empty or unreadable one.
    static std::optional<double> read(const QString &text);

private:
    MaterialUnitBrief m_left;
    MaterialUnitBrief m_right;
    QString m_leftText;
    QString m_rightText;
    bool m_roundingUp = false;
};

// Two quantity fields in their units, converted into each other as the
// cashier types on the pad below. "ok" calls onChanged with the right-hand
// quantity and unit and closes with true; "exit" closes with false.
class ProductUnitConvert : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(double quantity, const MaterialUnitBrief &unit)>;

    ProductUnitConvert(OnChanged onChanged, bool unitRoundingUp, const QString &unitCode, double quantity,
                       QList<MaterialUnitBrief> &materialUnits, QWidget *parent = nullptr);

    QLineEdit *field(UnitConversion::Side side) const;
    AppButton *unitButton(UnitConversion::Side side) const;
    DigitKeyboard *keypad() const { return m_keypad; }
    UnitConversion::Side activeSide() const { return m_active; }
    const UnitConversion &conversion() const { return m_conversion; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(UnitConversion::Side side, bool armClear);
    void buildKeypad(bool firstPressClear);
    void showTexts();
    QCoro::Task<> changeUnit(UnitConversion::Side side);
    void confirm();

    OnChanged m_onChanged;
    QList<MaterialUnitBrief> m_units;
    UnitConversion m_conversion;
    UnitConversion::Side m_active = UnitConversion::left;
    QLineEdit *m_fields[2] = {};
    AppButton *m_unitButtons[2] = {};
    QVBoxLayout *m_keypadBox = nullptr;
    QPointer<DigitKeyboard> m_keypad;
    bool m_picking = false;
};

// A searchable list of units; a tap calls onSelected and closes it.
class PickUnitDialog : public QWidget {
    Q_OBJECT
public:
    PickUnitDialog(QList<MaterialUnitBrief> units, std::function<void(const MaterialUnitBrief &)> onSelected,
                   QWidget *parent = nullptr);

    QLineEdit *search() const { return m_search; }
    QListWidget *list() const { return m_list; }
    const QList<MaterialUnitBrief> &filteredUnits() const { return m_filtered; }

    // Units whose name holds text, exact case, by ratio.
    static QList<MaterialUnitBrief> filter(const QList<MaterialUnitBrief> &units, const QString &text);

private:
    void showUnits();

    QList<MaterialUnitBrief> m_units;
    QList<MaterialUnitBrief> m_filtered;
    std::function<void(const MaterialUnitBrief &)> m_onSelected;
    QLineEdit *m_search;
    QListWidget *m_list;
};
