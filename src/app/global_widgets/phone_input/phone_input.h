#pragma once

#include "global_widgets/phone_input/phone_number.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppInputField;
class QLabel;
class QLineEdit;
class QPushButton;

struct PhoneInputSettings {
    // The countries offered, in the picker's order.
    QList<PhoneCountry> countries{};
    // The start; without one the first of "AU" or of the list, empty.
    std::optional<PhoneValue> value{};
    bool readOnly = false;
    // The on-screen number keyboard in place of the system's phone keyboard.
    bool onScreenKeyboard = false;
    std::function<void(const PhoneValue &)> onChanged{};
};

// A mobile number: a country button (ISO code in a badge and its dialling
// code) opening a searchable picker, and the national number with its
// length counter and check.
class PhoneInput : public QWidget {
    Q_OBJECT
public:
    explicit PhoneInput(PhoneInputSettings settings, QWidget *parent = nullptr);

    PhoneCountry country() const { return m_country; }
    // The country as chosen in the picker: the number is checked again and
    // the value follows.
    void chooseCountry(const QString &isoCode);
    PhoneValue value() const;
    // Runs the check and shows its verdict under the field.
    bool validate();
    int maxLength() const;

    QLineEdit *numberEdit() const;
    QPushButton *countryButton() const { return m_countryButton; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *counterLabel() const { return m_counter; }

    // The picker dialog; the chosen ISO code, nothing when dismissed.
    static QCoro::Task<std::optional<QString>> pickCountry(QList<PhoneCountry> countries);

private:
    QCoro::Task<> openPicker();
    void typed(const QString &text);
    void showCountry();
    void refreshChecks();

    PhoneInputSettings m_settings;
    PhoneCountry m_country;
    bool m_zeroRule = false;
    QPushButton *m_countryButton;
    AppInputField *m_number;
    QLabel *m_counter;
    QLabel *m_error;
};
