#pragma once

#include "digit_key_entry.h"

#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"

#include <QPointer>
#include <QLineEdit>
#include <QWidget>

#include <memory>

class AppInputField;
class QLabel;

struct DigitKeyboardSettings {
    QString title{};
    std::optional<double> minValue{};
    std::optional<double> maxValue{};
    std::optional<double> defaultValue{};
    std::optional<int> decimalPlaces{};
    // Lent by the caller, who reads the text from it; unset, the keyboard's own.
    QLineEdit *editingController = nullptr;
    bool showInputFile = true;
    bool firstPressClear = false;
    bool navigateEnabled = true;
    bool nullValueListening = false;
    QString extend2{};
    QString extend3{};
    Buttons extend2Style = Buttons::action;
    // Unset: 4 w.
    std::optional<qreal> extendMargin{};
    qreal paddingWidth = 0;
    QStringList extendNumberList{};
    std::function<void(const QString &)> extendNumberClick{};
    std::function<void(const QString &label, const QString &text)> onExtendClick{};
    std::function<void(std::optional<double>)> onValueChanged{};
    // Taken over; stretched over the width below everything.
    QWidget *extendFooter = nullptr;
};

// A number pad with its own display, limits and one or two action buttons,
// the body of the number-entry dialogs.
class DigitKeyboard : public QWidget {
    Q_OBJECT
public:
    DigitKeyboard(TextStyle style, qreal keyHeight, qreal keyWidth,
                  DigitKeyboardSettings settings = {}, QWidget *parent = nullptr);

    QString text() const;
    QString errorMessage() const { return m_entry->error(); }
    QLineEdit *controller() const { return m_controller; }
    AppButton *key(const QString &label) const;
    // The width the layout rules give.
    int totalWidth() const { return m_totalWidth; }
    int columns() const { return m_columns; }

private:
    void pressed(const QString &label);
    void showError();

    DigitKeyboardSettings m_settings;
    QPointer<QLineEdit> m_controller;
    std::unique_ptr<QLineEdit> m_ownController;
    std::unique_ptr<DigitKeyEntry> m_entry;
    AppInputField *m_display = nullptr;
    QLabel *m_error = nullptr;
    int m_totalWidth = 0;
    int m_columns = 4;
};
