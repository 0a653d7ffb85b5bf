/*
 * Puts the order list into a scaffold and wires the bar above it. The payment action starts the
 * controller's showPayment(), and the back action removes the page from its navigator. The page
 * and its screen share ownership of the controller, while the bar's callbacks hold only weak
 * pointers. The payment button's visibility follows checkOutAllowed in the controller's state.
 */
#include "unpaid_sale_order_page.h"

#include "core/guarded_zone.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/laybyorder/widgets/unpaid_sale_order_screen_widget.h"
#include "utils/text_tables.h"

#include <QPointer>
#include <QVBoxLayout>

UnPaidSaleOrderPage::UnPaidSaleOrderPage(std::shared_ptr<UnPaidSaleOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("unpaidSaleOrderPage"));
    QPointer<UnPaidSaleOrderPage> self(this);
    QPointer<UnPaidSaleOrderController> c(m_controller.get());
    TakingsPageFrame::Action pay;
    pay.text = Texts::lookup(QStringLiteral("payment"));
    pay.onPressed = [c] {
        // The pointer is passed as a parameter, not captured: parameters are copied into the
        // coroutine's frame, whereas captures would die with this temporary lambda at the first
        // suspension.
        GuardedZone::start([](QPointer<UnPaidSaleOrderController> owner) -> QCoro::Task<> {
            if (!owner)
                co_return;
            const bool opened = co_await owner->showPayment();
            Q_UNUSED(opened);
        }(c));
    };
    const auto back = [self] {
        if (!self)
            return;
        if (Navigator *navigator = TakingsPageFrame::navigatorOf(self))
            navigator->removePage(self);
    };
    QWidget *bar = TakingsPageFrame::appBar(Texts::lookup(QStringLiteral("sale_orders")), back, pay);
    // Without a name, findChild() returns the first AppButton it meets, or null. This relies on
    // the action being that button.
    m_payment = bar->findChild<AppButton *>();
    if (m_payment)
        m_payment->setObjectName(QStringLiteral("payment"));
    m_screen = new UnPaidSaleOrderScreenWidget(m_controller);

    // The body is not squeezed by an on-screen keyboard.
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(m_screen, frame, this));

    // Without the right the action is not offered; the check on the press
    // still asks with its message.
    const auto show = [this] {
        if (m_payment)
            m_payment->setVisible(m_controller->state.checkOutAllowed.value());
    };
    m_rightChanged = m_controller->state.checkOutAllowed.addNotifier(show);
    // This calls the lambda, which hides QWidget::show() here. It is needed because addNotifier()
    // does not run the callback for the value already set.
    show();
}
