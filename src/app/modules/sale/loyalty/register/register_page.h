#pragma once

#include "data/model/loyalty/customer_item.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class PhoneInput;
class RegisterController;

// The registration dialog of one customer: by mobile or by e-mail, the code
// the customer received, and OK.
class RegisterPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(CustomerItem customer, QWidget *parent = nullptr);

    std::shared_ptr<RegisterController> controller() const { return m_controller; }
    PhoneInput *phoneInput() const { return m_phone; }

    // True once the customer is a member; nothing after "back".
    static QCoro::Task<std::optional<bool>> show(CustomerItem customer);

private:
    std::shared_ptr<RegisterController> m_controller;
    PhoneInput *m_phone = nullptr;
    QWidget *m_phoneBox = nullptr;
    QWidget *m_emailBox = nullptr;
    QPropertyNotifier m_typeChanged;
};
