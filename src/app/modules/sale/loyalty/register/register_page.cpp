/*
 * Builds the registration dialog and ties it to a controller of its own. The fields write each
 * edit straight into the controller, and the register type chosen at the top decides whether the
 * phone box or the email box is visible. The send button and OK reach the controller through a
 * weak pointer. A successful registration closes the dialog with true, which show passes to its
 * caller.
 */
#include "register_page.h"

#include "config/config_x_service.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/phone_input/phone_input.h"
#include "modules/sale/loyalty/held_task.h"
#include "modules/sale/loyalty/member_join_widgets.h"
#include "modules/sale/loyalty/register/register_controller.h"

#include "utils/text_tables.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
namespace register_page {

// The key is both the text to look up and the stem of the object name: "mobile" gives
// "mobileLabel".
QLabel *heading(const char *key)
{
    auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)));
    label->setObjectName(QString::fromLatin1(key) + QStringLiteral("Label"));
    TextStyleExtension::hint(AppTextStyle::smallRegular()).applyTo(label);
    return label;
}

} // namespace register_page
} // namespace

using namespace register_page;

RegisterPage::RegisterPage(CustomerItem customer, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::make_shared<RegisterController>(std::move(customer)))
{
    setObjectName(QStringLiteral("RegisterPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    // The lambdas below keep this reference, so it must stay valid while they can run;
    // m_controller holds the state for the page.
    RegisterState &s = m_controller->state;
    // On mobile the page leaves 80 of the window's width free and stops at 500: a 400 wide window
    // gives 320, a 700 wide one gives 500.
    const int width = mobile ? std::min(500, int(ScreenUnits::instance()->windowSize().width()) - 80)
                             : qRound(ScreenUnits::w(500));
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    QBoxLayout *choice = MemberJoinWidgets::registerTypeChoice(this, s.registerType, mobile);
    column->addLayout(choice);

    m_phoneBox = new QWidget;
    auto *phoneColumn = new QVBoxLayout(m_phoneBox);
    phoneColumn->setContentsMargins(0, 0, 0, 0);
    phoneColumn->addWidget(heading("mobile"));
    PhoneInputSettings phone;
    phone.countries = RegisterController::mobileAvailableCountries();
    // The stored number is read once here; after that values flow from the input to the state and
    // not back.
    phone.value = s.phoneNumber.value();
    phone.onScreenKeyboard = configXService().customKeyboardEnabled;
    phone.onChanged = [&s](const PhoneValue &value) { s.phoneNumber = value; };
    m_phone = new PhoneInput(std::move(phone), this);
    phoneColumn->addWidget(m_phone);
    // A running registration holds the controller, which can therefore outlive the page. The
    // QPointer then reads null and the form counts as invalid, where a plain pointer would dangle.
    m_controller->validateForm = [phoneInput = QPointer<PhoneInput>(m_phone)] {
        return phoneInput && phoneInput->validate();
    };
    column->addWidget(m_phoneBox);

    m_emailBox = new QWidget;
    auto *emailColumn = new QVBoxLayout(m_emailBox);
    emailColumn->setContentsMargins(0, 0, 0, 0);
    emailColumn->addWidget(heading("email"));
    GenericTextfieldSettings email;
    email.initialText = s.email.value();
    email.hintText = Texts::lookup(QStringLiteral("email"));
    email.onChanged = [&s](const QString &text) { s.email = text; };
    auto *emailField = new AppInputField(InputFields::text, std::move(email));
    emailField->setObjectName(QStringLiteral("email"));
    emailColumn->addWidget(emailField);
    column->addWidget(m_emailBox);

    column->addWidget(heading("sms_code"));
    auto *codeLine = new QHBoxLayout;
    GenericTextfieldSettings code;
    code.hintText = Texts::lookup(QStringLiteral("sms_code"));
    code.onChanged = [this](const QString &text) { m_controller->verifyCode = text; };
    auto *codeField = new AppInputField(InputFields::text, std::move(code));
    codeField->setObjectName(QStringLiteral("sms_code"));
    codeLine->addWidget(codeField, 1);
    // Weak, so the buttons do not prolong the controller's life. When the lock fails, the send
    // button answers false and OK does nothing.
    const std::weak_ptr<RegisterController> weak = m_controller;
    CountdownTimerView *send = MemberJoinWidgets::sendCodeButton(
        [weak](bool counting) {
            const auto controller = weak.lock();
            return controller && controller->sendCodeTapped(counting);
        },
        this);
    codeLine->addWidget(send);
    column->addLayout(codeLine);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    // The 48 covers the two side margins and the gap between the buttons, 16 each. A 320 wide page
    // leaves 272, so a button gets at most 136.
    const qreal buttonWidth = mobile ? std::min<qreal>(ScreenUnits::w(210), (width - 48) / 2.0) : ScreenUnits::w(210);
    AppButtonSettings back;
    back.text = Texts::lookup(QStringLiteral("back"));
    back.width = buttonWidth;
    back.onPressed = [this] { DialogHandle::of(this).close(); };
    auto *backButton = new AppButton(Buttons::secondary, std::move(back));
    backButton->setObjectName(QStringLiteral("back"));
    AppButtonSettings ok;
    ok.text = Texts::lookup(QStringLiteral("ok"));
    ok.width = buttonWidth;
    QPointer<RegisterPage> self(this);
    ok.onPressed = [self, weak] {
        const auto controller = weak.lock();
        if (!controller)
            return;
        // The controller and the page are passed as parameters, not captured: a coroutine keeps
        // its parameters in its frame, while this lambda object is gone at the end of the
        // statement and its captures would go with it.
        LoyaltyTasks::startHeld(controller, [](std::shared_ptr<RegisterController> c, QPointer<RegisterPage> page) -> QCoro::Task<> {
            const bool registered = co_await c->onRegisterMember();
            // The page may have been closed during the await, so it is tested first. A failed
            // registration leaves the dialog open with its input for another try.
            if (registered && page)
                DialogHandle::of(page).close(true);
        }(controller, self));
    };
    auto *okButton = new AppButton(Buttons::primary, std::move(ok));
    okButton->setObjectName(QStringLiteral("ok"));
    buttons->addStretch(1);
    buttons->addWidget(backButton);
    buttons->addWidget(okButton);
    buttons->addStretch(1);
    column->addSpacing(8);
    column->addLayout(buttons);

    const auto showType = [this] {
        // Any type other than mobile shows the email box, so exactly one of the two is chosen.
        const bool byMobile = m_controller->state.registerType.value() == MemberJoin::byMobile;
        m_phoneBox->setVisible(byMobile);
        m_emailBox->setVisible(!byMobile);
    };
    // The notifier reports later changes only, so the first showing needs this call. The member
    // keeps the registration alive.
    showType();
    m_typeChanged = s.registerType.addNotifier(showType);
}

QCoro::Task<std::optional<bool>> RegisterPage::show(CustomerItem customer)
{
    // Each call builds a new page and with it a new controller, so a join kept for a retry lasts
    // no longer than its dialog and any task still holding that controller.
    co_return co_await AppDialog::showFor<bool>(new RegisterPage(std::move(customer)));
}
