#include "tabs_page.h"

#include "common/service_locator.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "dataservices/application/auth_app_service.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/framework/tabs/tabs_controller.h"
#include "modules/sale/home/home_controller.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

ContentWidget::PageFactory &pageFactory()
{
    static ContentWidget::PageFactory factory;
    return factory;
}

SalesMenu::Confirm &confirmSeam()
{
    static SalesMenu::Confirm confirm;
    return confirm;
}

Navigator *cashierNavigator()
{
    MainWindow *main = MainWindow::primary();
    return main ? main->navigator() : nullptr;
}

QCoro::Task<std::any> openRoute(QString route)
{
    Navigator *nav = cashierNavigator();
    if (!nav)
        co_return std::any();
    RouteSettings settings;
    settings.name = route;
    std::any result = co_await awaitFinished(nav->pushNamed(std::move(settings)));
    co_return result;
}

QCoro::Task<std::any> holdAndToNamed(QString route)
{
    // The route opens whatever the hold answered; the hold reports its own failures.
    if (const auto home = ServiceLocator::find<HomeController>())
        co_await home->holdSales(2);
    std::any result = co_await openRoute(std::move(route));
    co_return result;
}

QCoro::Task<> openOnly(QString route)
{
    co_await openRoute(std::move(route));
}

// Without the sales screen there is no till whose orders could be open.
QCoro::Task<bool> unpaidOrderToday()
{
    const auto home = ServiceLocator::find<HomeController>();
    if (!home)
        co_return false;
    const bool unpaid = co_await home->hasUnPaidOrder();
    co_return unpaid;
}

// The order list closes with the refund or exchange the cashier built, or
// with nothing; the sales screen then takes the refund over, or recalls the
// sale held on the way in, as after its own "Orders" button.
void takeOverRefund(std::any order)
{
    const auto home = ServiceLocator::find<HomeController>();
    if (!home)
        return;
    const auto *refund = std::any_cast<std::shared_ptr<OrderViewModel>>(&order);
    GuardedZone::start(home->refundViewModel(refund ? *refund : nullptr));
}

QCoro::Task<bool> askTheCashier(QString question)
{
    const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(std::move(question));
    co_return answer.value_or(false);
}

} // namespace

void ContentWidget::setPageFactory(PageFactory factory)
{
    pageFactory() = std::move(factory);
}

ContentWidget::ContentWidget(TabsController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("content"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_controller)
        connect(m_controller, &TabsController::currentIndexChanged, this, &ContentWidget::follow);
    follow();
}

void ContentWidget::follow()
{
    if (m_page)
        m_page->deleteLater();
    const QString name = m_controller ? m_controller->tabPages().value(
                                            m_controller->currentIndex(), QString())
                                      : QString();
    QWidget *page = pageFactory() ? pageFactory()(name) : nullptr;
    if (!page)
        page = new QWidget;
    page->setParent(this);
    layout()->addWidget(page);
    m_page = page;
}

TabsPage::TabsPage(TabsController *controller, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabsPage"));
    m_content = new ContentWidget(controller);
    QivScaffoldSettings frame;
    frame.backgroundColor = AppTheme::current().scaffoldBackground;
    // Every touch is activity of the signed-in user.
    frame.updateTimer = true;
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new QivScaffold(m_content, frame, this));
}

void SalesMenu::setConfirm(Confirm confirm)
{
    confirmSeam() = std::move(confirm);
}

SliderMenuActions SalesMenu::actions(std::function<void()> closeDrawer)
{
    SliderMenuActions actions;
    actions.closeDrawer = std::move(closeDrawer);
    actions.holdAndToNamed = [](QString route) { return holdAndToNamed(std::move(route)); };
    actions.hasUnPaidOrder = [] { return unpaidOrderToday(); };
    actions.refundViewModel = [](std::any order) { takeOverRefund(std::move(order)); };
    // Back from a page opened over a held sale, the sale comes back.
    actions.recallAutoHoldOrder = [] {
        if (const auto home = ServiceLocator::find<HomeController>())
            GuardedZone::start(home->recallAutoHoldOrder());
    };
    actions.confirm = [](QString question) {
        if (confirmSeam())
            return confirmSeam()(std::move(question));
        return askTheCashier(std::move(question));
    };
    actions.open = [](QString route) { return openOnly(std::move(route)); };
    actions.exit = [] {
        // The sales screen's own exit holds the open order and asks for the
        // closing declaration before it signs out.
        if (const auto home = ServiceLocator::find<HomeController>()) {
            GuardedZone::start(home->exit());
            return;
        }
        // Signed out first, so that the guards and the idle lock agree.
        AuthAppService().clearLoginInfo();
        if (Navigator *nav = cashierNavigator())
            nav->offAll(AppRoutes::login);
    };
    return actions;
}
