#include "gift_card_search_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/form_parts.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/not_built/not_built_page.h"
#include "core/guarded_zone.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/model/loyalty/gift_card_info_dto.h"
#include "dataservices/model/loyalty/gift_card_requests.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

GiftCardSearchWidget::GiftCardSearchWidget(double amount, PayAction onPay, CardCheck check,
                                           QWidget *parent)
    : QWidget(parent)
    , m_amount(amount)
    , m_onPay(std::move(onPay))
    , m_check(std::move(check))
    , m_controller(ServiceLocator::find<GiftCardController>())
{
    if (!m_controller)
        m_controller = std::make_shared<GiftCardController>();
    setObjectName(QStringLiteral("GiftCardSearchWidget"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *column = new QVBoxLayout(this);
    const int margin = mobile ? 16 : qRound(ScreenUnits::w(24));
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("amount")) + QStringLiteral(": ") +
                             NumberDisplay::toMoneyString(m_amount));
    title->setObjectName(QStringLiteral("giftCardAmount"));
    AppTextStyle::largeSemibold().applyTo(title);
    column->addWidget(title);
    const qreal width = mobile ? 300 : ScreenUnits::w(420);
    GenericTextfieldSettings card;
    card.width = width;
    card.hintText = Texts::lookup(QStringLiteral("gift_card"));
    card.onSubmitted = [this](const QString &) { GuardedZone::start(proceed()); };
    m_card = new AppInputField(InputFields::text, card);
    m_card->setObjectName(QStringLiteral("giftCardCode"));
    column->addWidget(m_card);
    m_balance = new QLabel;
    m_balance->setObjectName(QStringLiteral("giftCardBalance"));
    AppTextStyle::normalRegular().applyTo(m_balance);
    m_balance->hide();
    column->addWidget(m_balance);
    GenericTextfieldSettings password;
    password.width = width;
    password.hintText = Texts::lookup(QStringLiteral("password_hint"));
    password.onSubmitted = [this](const QString &) { GuardedZone::start(proceed()); };
    m_password = new AppInputField(InputFields::password, password);
    m_password->setObjectName(QStringLiteral("giftCardPassword"));
    m_password->hide();
    column->addWidget(m_password);
    m_error = FormParts::errorLabel(QStringLiteral("giftCardError"));
    column->addWidget(m_error);
    const FormParts::CancelConfirmRow footer = FormParts::cancelConfirmRow(
        this, QStringLiteral("giftCard"), QStringLiteral("giftCardNext"), [this] { GuardedZone::start(proceed()); });
    m_next = footer.confirm;
    column->addLayout(footer.row);
}

GiftCardSearchWidget::~GiftCardSearchWidget()
{
    *m_alive = false;
}

QString GiftCardSearchWidget::errorText() const
{
    return m_error->isVisible() ? m_error->text() : QString();
}

void GiftCardSearchWidget::fail(const QString &message)
{
    m_error->setText(message);
    m_error->show();
}

QCoro::Task<> GiftCardSearchWidget::proceed()
{
    if (m_busy)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    m_busy = true;
    m_next->setOperateDisabled(true);
    if (m_controller->cardFound && m_controller->cardCode == m_card->text().trimmed())
        co_await verify();
    else
        co_await lookUp();
    if (!*alive)
        co_return;
    m_busy = false;
    m_next->setOperateDisabled(false);
}

QCoro::Task<> GiftCardSearchWidget::lookUp()
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString code = m_card->text().trimmed();
    m_error->hide();
    if (code.isEmpty())
        co_return;
    if (m_check) {
        const bool allowed = co_await m_check(code);
        if (!*alive || !allowed)
            co_return;
    }
    LoyaltyDataService service;
    const ApiResponse<GiftCardInfoDTO> info = co_await service.giftCardInfo(code);
    if (!*alive)
        co_return;
    if (!info.hasSuccessData()) {
        fail(info.message);
        co_return;
    }
    m_controller->cardCode = code;
    m_controller->cardFound = true;
    m_controller->balance = JsonNumbers::orZero(info.data->cardBalance);
    m_balance->setText(NumberDisplay::toMoneyString(m_controller->balance));
    m_balance->show();
    m_password->show();
    m_password->edit()->setFocus();
}

QCoro::Task<> GiftCardSearchWidget::verify()
{
    const std::shared_ptr<bool> alive = m_alive;
    m_error->hide();
    GiftCardVerificationReq request;
    if (const auto options = ServiceLocator::find<InfrastructureOptions>()) {
        request.merchantId = options->merchantID;
        request.branchId = options->branchID;
    }
    request.cardCode = m_controller->cardCode;
    request.paymentPassword = m_password->text();
    // Sent in cents by the request itself.
    request.paymentAmount = m_amount;
    LoyaltyDataService service;
    const ApiResponse<BooleanResult> answer = co_await service.giftCardVerification(request);
    if (!*alive)
        co_return;
    if (!isConfirmed(answer)) {
        m_password->edit()->clear();
        fail(refusalText(answer));
        co_return;
    }
    GiftCardPayResult result;
    result.paid = true;
    result.payAmount = m_amount;
    result.cardCode = m_controller->cardCode;
    PayAction pay = m_onPay;
    DialogHandle::of(this).close(true);
    if (pay)
        co_await pay(result);
}

QCoro::Task<> GiftCardSearchWidget::show(double amount, PayAction onPay, CardCheck check)
{
    co_await AppDialog::show(new GiftCardSearchWidget(amount, std::move(onPay), std::move(check)));
}

QCoro::Task<> GiftCardSearchWidget::showForSale()
{
    ServiceLocator::put<GiftCardController>(std::make_shared<GiftCardController>());
    co_await showNotBuiltDialog(Texts::lookup(QStringLiteral("gift_card_sales")));
}
