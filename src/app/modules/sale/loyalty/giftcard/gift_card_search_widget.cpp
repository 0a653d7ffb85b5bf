/*
 * Asks for a gift card code and hands it to a gift-card controller, for a payment or for a plain
 * lookup from the sales screen. The two static entry points differ in the flag, amount and
 * callbacks they give the constructor, and both go through open, which shows the dialog and
 * reports an exception. Submitting the field and pressing ok both start lookUp, which passes the
 * code and the stored callbacks to the controller.
 */
#include "gift_card_search_widget.h"

#include "gift_card_dialog_parts.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/input/app_input_field.h"

#include "common/service_locator.h"
#include "utils/text_tables.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

GiftCardSearchWidget::GiftCardSearchWidget(bool forPayment, std::optional<double> amountToPay,
                                           PayAction onPay, CardCheck onVerifyCard, QWidget *parent)
    : QWidget(parent)
    , m_forPayment(forPayment)
    , m_amountToPay(amountToPay)
    , m_onPay(std::move(onPay))
    , m_onVerifyCard(std::move(onVerifyCard))
    , m_controller(giftCardControllerForLookup())
{
    setObjectName(QStringLiteral("GiftCardSearchWidget"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    setFixedWidth(GiftCardDialogParts::fitWidth(480));
    setMaximumHeight(mobile ? 200 : 260);
    auto *column = GiftCardDialogParts::titledColumn(this);
    GenericTextfieldSettings card;
    card.hintText = Texts::lookup(QStringLiteral("gift_card_id"));
    card.onSubmitted = [this](const QString &) { GuardedZone::start(lookUp()); };
    m_card = new AppInputField(InputFields::customAlpha, card);
    m_card->edit()->setObjectName(QStringLiteral("giftCardCode"));
    column->addWidget(m_card);
    column->addStretch(1);
    const GiftCardDialogParts::Buttons buttons = GiftCardDialogParts::buttonRow(
        column, QStringLiteral("giftCardSearch"), QStringLiteral("ok"), 140,
        [this] {
            m_card->edit()->clear();
            DialogHandle::of(this).close();
        },
        [this] { GuardedZone::start(lookUp()); });
    m_ok = buttons.confirm;
}

QCoro::Task<> GiftCardSearchWidget::lookUp()
{
    // This copy lives in the coroutine frame and keeps the controller alive until the lookup ends,
    // even if the widget and its own m_controller are destroyed meanwhile.
    const std::shared_ptr<GiftCardController> controller = m_controller;
    QPointer<QWidget> self(this);
    const QString code = m_card->text();
    // Members are read here, before the wait, and none is touched after it, so the widget may go
    // while the lookup runs. A missing amount, as in a lookup from the menu, is passed as 0.
    auto task = controller->startLookup(code, m_forPayment, m_amountToPay.value_or(0), m_onPay,
                                        m_onVerifyCard, self);
    co_await std::move(task);
}

QCoro::Task<> GiftCardSearchWidget::open(GiftCardSearchWidget *widget)
{
    // C++ does not allow co_await inside a catch handler, so the text is kept here and shown after
    // the try block. An exception with an empty text shows nothing.
    QString failure;
    try {
        co_await AppDialog::show(widget);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        co_await AppDialog::showMessageDialog(failure);
}

QCoro::Task<> GiftCardSearchWidget::show(double amountToPay, PayAction onPay, CardCheck onVerifyCard)
{
    co_await open(new GiftCardSearchWidget(true, amountToPay, std::move(onPay), std::move(onVerifyCard)));
}

QCoro::Task<> GiftCardSearchWidget::showForSale()
{
    // No amount and empty callbacks: with forPayment false there is nothing to pay or to report
    // back.
    co_await open(new GiftCardSearchWidget(false, std::nullopt, {}, {}));
}
