/*
 * Hosts the payment screen as a page with a title bar. The constructor hands the caller's
 * callbacks to the controller, builds the body and frames it. Leaving goes through back, which
 * asks the controller first, or directly through close when the body requests it.
 */
#include "payment_widget.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/login/title_bar.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "core/guarded_zone.h"

#include "utils/text_tables.h"

#include <QPointer>
#include <QVBoxLayout>

// Types 4 and 5 read as an invoice payment unless refunding; type 2 reads as a recharge even on a
// refund.
QString PaymentWidget::titleFor(const PaymentViewModel &payment)
{
    if (payment.paymentType == 4 || payment.paymentType == 5)
        return Texts::lookup(payment.isRefund ? QStringLiteral("refund") : QStringLiteral("invoice_payment"));
    if (payment.paymentType == 2)
        return Texts::lookup(QStringLiteral("recharge"));
    return Texts::lookup(payment.isRefund ? QStringLiteral("refund") : QStringLiteral("payment"));
}

PaymentWidget::PaymentWidget(std::shared_ptr<PaymentController> controller,
                             const PaymentArgs &arguments, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("PaymentWidget"));
    // A callback missing from the arguments leaves the controller's own in place. This has to come
    // before ScreenNewWidget is built, since that is handed the controller's callbacks.
    if (arguments.onPaymentConfirm)
        m_controller->onPaymentConfirm = arguments.onPaymentConfirm;
    if (arguments.onAfterPayment)
        m_controller->onAfterPayment = arguments.onAfterPayment;
    m_body = new ScreenNewWidget(m_controller, m_controller->onPaymentConfirm,
                                 m_controller->onAfterPayment);
    // Turns null when the page is destroyed, so a late callback does nothing.
    QPointer<PaymentWidget> self(this);
    m_body->closePage = [self] {
        if (self)
            self->close();
    };
    QivScaffoldSettings frame;
    frame.appBar = loginTitleBar(titleFor(*m_controller->paymentViewModel), [self] {
        if (self)
            GuardedZone::start(self->back());
    });
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *scaffold = new QivScaffold(m_body, frame);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scaffold);
}

PaymentWidget::~PaymentWidget()
{
    *m_alive = false;
}

QCoro::Task<> PaymentWidget::back()
{
    // Local copies keep the flag and the controller alive if the page is deleted during the wait;
    // the destructor has then set the flag to false and close is skipped.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentController> controller = m_controller;
    const bool leave = co_await controller->onWillPopBack();
    if (leave && *alive)
        close();
}

void PaymentWidget::close()
{
    MainWindow *window = MainWindow::primary();
    if (window && window->navigator())
        window->navigator()->removePage(this);
}
