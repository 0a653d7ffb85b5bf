/*
 * Builds the two sales-order pages, each a bar with back, title and actions over a body widget,
 * around a SalesOrderController held by shared_ptr. Presses and row taps go to the controller,
 * mostly as coroutines, and property notifiers on its state show or hide the actions in the bar.
 * Pages open and close through the Navigator of their main window. A page can vanish while a
 * coroutine waits, so code that resumes after a wait tests its QPointers again.
 */
#include "sales_order_page.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/widgets/order_detail_widget.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "modules/sale/salesorder/widgets/screen_widget.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Falls back to the primary main window when the page's top-level widget is not a MainWindow, as
// when the page has no parent yet. The result can be null, so callers test it.
Navigator *navigatorOf(QWidget *page)
{
    auto *main = qobject_cast<MainWindow *>(page->window());
    if (!main)
        main = MainWindow::primary();
    return main ? main->navigator() : nullptr;
}

// Installs the page's layout, so it is called once per page, after bar and body exist.
QWidget *scaffold(QWidget *page, QWidget *bar, QWidget *body)
{
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *shown = new QivScaffold(body, frame, page);
    column->addWidget(shown);
    return shown;
}

} // namespace

QWidget *SalesOrderPage::appBar(QWidget *page, QList<QWidget *> actions)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("salesOrderBar"));
    // A plain child widget fills itself with its palette's Window colour only when this is on.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    bar->setPalette(palette);
    bar->setMinimumHeight(mobile ? 52 : qRound(ScreenUnits::h(56)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), bar);
    back->setObjectName(QStringLiteral("back"));
    // The connection lives as long as the bar, while the page is tracked separately. Back removes
    // the page without a result.
    QPointer<QWidget> guard(page);
    QObject::connect(back, &QAbstractButton::clicked, bar, [guard] {
        if (!guard)
            return;
        if (Navigator *navigator = navigatorOf(guard))
            navigator->removePage(guard);
    });
    row->addWidget(back);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("sales_order")), bar);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(title);
    row->addWidget(title, 1);
    // The title stays centred over the page without actions.
    if (actions.isEmpty())
        row->addSpacing(back->sizeHint().width());
    for (QWidget *action : actions)
        row->addWidget(action);
    return bar;
}

// The button holds a QPointer, not the shared_ptr, so it does not keep the controller alive.
// Showing and hiding it is left to the page that asked for it.
AppButton *SalesOrderPage::paymentButton(std::shared_ptr<SalesOrderController> controller)
{
    AppButtonSettings payment;
    payment.text = Texts::lookup(QStringLiteral("payment"));
    payment.height = 36;
    payment.radius = 8;
    QPointer<SalesOrderController> c(controller.get());
    payment.onPressed = [c] {
        // The pointer is passed as a parameter because parameters are copied into the coroutine
        // frame, while captures would die with this temporary lambda.
        GuardedZone::start([](QPointer<SalesOrderController> owner) -> QCoro::Task<> {
            if (!owner)
                co_return;
            const bool opened = co_await owner->showPayment();
            Q_UNUSED(opened);
        }(c));
    };
    auto *button = new AppButton(Buttons::action, payment);
    button->setObjectName(QStringLiteral("payment"));
    return button;
}

SalesOrderPage::SalesOrderPage(std::shared_ptr<SalesOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("salesOrderPage"));
    QPointer<SalesOrderPage> self(this);
    SalesOrderController *c = m_controller.get();
    AppButtonSettings cancel;
    cancel.text = Texts::lookup(QStringLiteral("cancel"));
    cancel.height = 36;
    cancel.radius = 8;
    cancel.onPressed = [c] { GuardedZone::start(c->toRefundPage(false)); };
    m_cancel = new AppButton(Buttons::action, cancel);
    m_cancel->setObjectName(QStringLiteral("cancelRefund"));
    m_payment = paymentButton(m_controller);
    QWidget *bar = appBar(this, {m_payment, m_cancel});
    m_screen = new SalesOrderScreenWidget(m_controller);
    scaffold(this, bar, m_screen);

    // The model travels inside a std::any, so the receiver has to cast to exactly
    // std::shared_ptr<OrderViewModel>.
    c->closeWithRefund = [self](std::shared_ptr<OrderViewModel> model) {
        if (self)
            self->leave(std::move(model));
    };
    m_screen->orders()->onRowTapped = [self, c](int row) {
        GuardedZone::start([](QPointer<SalesOrderPage> page, QPointer<SalesOrderController> owner,
                              int index) -> QCoro::Task<> {
            if (!owner)
                co_return;
            // The selection is awaited before the order page is pushed. Page and controller are
            // tested again because either may be destroyed meanwhile. Off the phone, a tap on row
            // 2 ends after selectOrder(2).
            co_await owner->selectOrder(index);
            if (!page || !owner || !ScreenUnits::instance()->isMobile())
                co_return;
            if (Navigator *navigator = navigatorOf(page))
                co_await navigator->push(AppRoutes::order);
        }(self, QPointer<SalesOrderController>(c), row));
    };
    // A notifier unregisters when destroyed, so they are kept as members. addNotifier() does not
    // run the callback on registration, hence the direct showActions() call below.
    m_notifiers.push_back(c->state.selectedOrder.addNotifier([this] { showActions(); }));
    m_notifiers.push_back(c->state.refundMode.addNotifier([this] { showActions(); }));
    m_notifiers.push_back(c->state.checkOutAllowed.addNotifier([this] { showActions(); }));
    showActions();
}

void SalesOrderPage::showActions()
{
    const SalesOrderState &state = m_controller->state;
    m_cancel->setVisible(state.selectedOrder.value().has_value() && state.refundMode.value()
                         && !ScreenUnits::instance()->isMobile());
    m_payment->setVisible(m_controller->paymentOffered());
}

// Without a navigator the result is dropped and the page stays.
void SalesOrderPage::leave(std::any result)
{
    if (Navigator *navigator = navigatorOf(this))
        navigator->removePage(this, std::move(result));
}

SalesOrderDetailPage::SalesOrderDetailPage(std::shared_ptr<SalesOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("orderPage"));
    m_payment = SalesOrderPage::paymentButton(m_controller);
    QWidget *bar = SalesOrderPage::appBar(this, {m_payment});
    m_detail = new OrderDetailWidget(m_controller);
    scaffold(this, bar, m_detail);
    // Serves both as the notifiers' callback and as the first update, so the button starts in the
    // right state.
    const auto show = [this] { m_payment->setVisible(m_controller->paymentOffered()); };
    m_notifiers.push_back(m_controller->state.selectedOrder.addNotifier(show));
    m_notifiers.push_back(m_controller->state.checkOutAllowed.addNotifier(show));
    show();
}
