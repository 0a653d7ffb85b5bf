#include "deposit_verify_page.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/form_parts.h"
#include "global_widgets/input/app_input_field.h"
#include "core/guarded_zone.h"

#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/model/loyalty/member_requests.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

DepositVerifyPage::DepositVerifyPage(QString memberCode, qint64 amountInCents, QWidget *parent)
    : QWidget(parent)
    , m_memberCode(std::move(memberCode))
    , m_amountInCents(amountInCents)
{
    setObjectName(QStringLiteral("DepositVerifyPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *column = new QVBoxLayout(this);
    const int margin = mobile ? 16 : qRound(ScreenUnits::w(24));
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("please_enter_password")));
    title->setObjectName(QStringLiteral("depositTitle"));
    AppTextStyle::largeSemibold().applyTo(title);
    column->addWidget(title);
    auto *amount = new QLabel(Texts::lookup(QStringLiteral("amount")) + QStringLiteral(": ") +
                              NumberDisplay::toMoneyString((Decimal(m_amountInCents) * Decimal(qint64(1), 2)).toDouble()));
    amount->setObjectName(QStringLiteral("depositAmount"));
    AppTextStyle::normalRegular().applyTo(amount);
    column->addWidget(amount);

    GenericTextfieldSettings field;
    field.hintText = Texts::lookup(QStringLiteral("password_hint"));
    field.width = mobile ? 300 : ScreenUnits::w(420);
    field.onSubmitted = [this](const QString &) { GuardedZone::start(verify()); };
    m_password = new AppInputField(InputFields::password, field);
    m_password->setObjectName(QStringLiteral("depositPassword"));
    column->addWidget(m_password);
    m_error = FormParts::errorLabel(QStringLiteral("depositError"));
    column->addWidget(m_error);
    const FormParts::CancelConfirmRow footer = FormParts::cancelConfirmRow(
        this, QStringLiteral("deposit"), QStringLiteral("depositConfirm"), [this] { GuardedZone::start(verify()); });
    m_confirm = footer.confirm;
    column->addLayout(footer.row);
}

DepositVerifyPage::~DepositVerifyPage()
{
    *m_alive = false;
}

QString DepositVerifyPage::errorText() const
{
    return m_error->isVisible() ? m_error->text() : QString();
}

QCoro::Task<> DepositVerifyPage::verify()
{
    if (m_verifying)
        co_return;
    const QString password = m_password->text().trimmed();
    if (password.isEmpty()) {
        m_error->setText(Texts::lookup(QStringLiteral("password_empty")));
        m_error->show();
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_verifying = true;
    m_confirm->setOperateDisabled(true);
    LoyaltyDataService service;
    const ApiResponse<BooleanResult> answer = co_await service.loyaltyPaymentVerify(
        LoyaltyPaths::paymentVerify(), PaymentVerifyReq::create(m_memberCode, password, m_amountInCents));
    if (!*alive)
        co_return;
    m_verifying = false;
    m_confirm->setOperateDisabled(false);
    if (isConfirmed(answer)) {
        DialogHandle::of(this).close(true);
        co_return;
    }
    // A wrong password is typed again.
    m_password->edit()->clear();
    m_error->setText(refusalText(answer));
    m_error->show();
}

QCoro::Task<std::optional<bool>> DepositVerifyPage::show(QString memberCode, qint64 amountInCents)
{
    co_return co_await AppDialog::showFor<bool>(new DepositVerifyPage(std::move(memberCode), amountInCents));
}
