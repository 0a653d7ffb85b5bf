#pragma once

#include "core/screen_controller_base.h"
#include "data/model/loyalty/customer_item.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/member_join.h"

#include <QProperty>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the registration form shows and edits.
class RegisterState : public QObject {
    Q_OBJECT
public:
    // "mobile" or "email"; also sent as the code type.
    QProperty<QString> registerType{QStringLiteral("mobile")};
    QProperty<QString> email;
    QProperty<std::optional<PhoneValue>> phoneNumber;
    QProperty<bool> registering{false};
};

// Joins a local customer to the loyalty programme with the code the
// customer received, and stores the member on that customer's own record.
class RegisterController : public ScreenControllerBase {
    Q_OBJECT
public:
    explicit RegisterController(CustomerItem customer);

    RegisterState state;
    CustomerItem customerItem;
    // The verification code as typed.
    QString verifyCode;

    static QList<PhoneCountry> mobileAvailableCountries();
    // A tap on "send_code": whether the countdown may run.
    bool sendCodeTapped(bool counting);
    // True once the member is stored.
    QCoro::Task<bool> onRegisterMember();

    // The form's own check of the phone field; unset, the value's lengths.
    std::function<bool()> validateForm;
    MemberJoin::Toast toast;
    MemberJoin::Notify message = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };

private:
    bool formValid() const;
    MemberJoin::CodeRequest codeRequest() const;
    QCoro::Task<> tell(QString key);

    // A join that succeeded; a retry after a failed local save uses it.
    std::optional<MemberBrief> m_joined;
};
