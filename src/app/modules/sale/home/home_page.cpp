/*
 * Lays out the sales page as a bar above a body, inside a drawer host, in a phone or a wide form.
 * The constructor fills absent actions from the controller and then builds; a resize across the
 * phone threshold replaces title, order header and body, while bar, drawer and scan field stay.
 * The actions made here hold the controller weakly, so they do nothing once it is gone. An
 * application-wide event filter asks for the scanner focus again after a press on a plain area of
 * the page.
 */
#include "home_page.h"

#include "common/service_locator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/responsive.h"
#include "modules/framework/login/login_icons.h"
#include "modules/framework/tabs/drawer_host.h"
#include "modules/framework/tabs/tabs_page.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/order_widgets/order_summary_widgets.h"
#include "modules/sale/home/sales_screen_dialogs.h"
#include "modules/sale/home/widgets/home_title.h"
#include "modules/sale/home/widgets/push_data_progress_widget.h"
#include "global_widgets/dialog/app_dialog.h"
#include "core/guarded_zone.h"
#include "utils/text_tables.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
namespace home_page {

void fill(QWidget *widget, const QColor &colour)
{
    // Without this flag a plain child widget does not paint the Window colour set below.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace home_page
} // namespace

using namespace home_page;

HomePage::HomePage(std::shared_ptr<HomeController> controller, HomeScreenActions actions,
                   QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("homePage"));
    m_inner = new QWidget;
    m_column = new QVBoxLayout(m_inner);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_bar = new QWidget(m_inner);
    m_bar->setObjectName(QStringLiteral("homeBar"));
    m_bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    auto *menu = new LoginIconButton(LoginIcon::menu, 24, AppColorStyle::hint(), m_bar);
    menu->setObjectName(QStringLiteral("menu"));
    barRow->addWidget(menu);
    m_column->addWidget(m_bar);

    // The scanner's keys go to this field; it is never seen.
    m_scanInput = new QLineEdit(m_inner);
    m_scanInput->setObjectName(QStringLiteral("scanInput"));
    // One pixel outside the parent's corner rather than hidden, because Qt gives no keyboard focus
    // to a hidden widget.
    m_scanInput->setFixedSize(1, 1);
    m_scanInput->move(-10, -10);
    m_scanInput->setAttribute(Qt::WA_MacShowFocusRect, false);

    // The menu's close callback may run late, so it checks that the page still exists. It reads
    // m_drawer when called, by which time the member is set.
    QPointer<HomePage> self = this;
    m_drawer = new DrawerHost(m_inner, [self]() -> QWidget * {
        return new SliderView(SalesMenu::actions([self] {
            if (self)
                self->m_drawer->closeDrawer();
        }));
    });
    connect(menu, &QAbstractButton::clicked, m_drawer, &DrawerHost::openDrawer);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_drawer);

    if (m_controller) {
        m_controller->setScanInput(m_scanInput);
        // Follows later colour changes; the first painting is done by build().
        m_background = m_controller->state.productBackground.addNotifier([this] { recolourBar(); });
    }
    // The product grid's "recognize" cell asks the engine at once.
    if (m_controller && !m_actions.doRecognition) {
        // Weak, so that copies of the action handed to widgets do not keep the controller alive.
        const std::weak_ptr<HomeController> weak = m_controller;
        m_actions.doRecognition = [weak](bool force) {
            if (const std::shared_ptr<HomeController> controller = weak.lock())
                controller->startRecognition(force);
        };
    }
    // Must come before build(), which hands m_actions to the new widgets.
    fillControllerActions();
    connect(ScreenUnits::instance(), &ScreenUnits::changed, this, [this] {
        if (m_headerBox)
            m_headerBox->setFixedWidth(qRound(ScreenUnits::w(546)));
    });
    // Installed on the application because presses go to the deepest child, and the page itself
    // would not see those a child accepts.
    qApp->installEventFilter(this);
    // Built at once for the window the units follow; a resize across the
    // threshold builds again.
    m_mobile = ScreenUnits::instance()->isMobile();
    build();
}

HomePage::~HomePage()
{
    // Undoes the constructor's installation while the object is still a whole HomePage.
    qApp->removeEventFilter(this);
}

// Null if the drawer's content is absent or of another type.
SliderView *HomePage::slider() const
{
    return qobject_cast<SliderView *>(m_drawer->content());
}

void HomePage::registerDialogs()
{
    ServiceLocator::putIfAbsent<SalesDialogs>(std::make_shared<SalesScreenDialogs>());
}

void HomePage::installAsSalesTab()
{
    registerDialogs();
    // The controller is looked up when a page is made, not when the factory is set. With none
    // registered the factory returns null.
    ContentWidget::setPageFactory([](const QString &) -> QWidget * {
        const auto controller = ServiceLocator::find<HomeController>();
        return controller ? new HomePage(controller) : nullptr;
    });
}

void HomePage::recolourBar()
{
    const QColor colour = m_controller ? m_controller->state.productBackground.value() : QColor();
    // No controller or an invalid colour falls back to the normal background.
    fill(m_bar, colour.isValid() ? colour : AppColorStyle::backgroundNormal());
}

// Safe to repeat on the same page: the old parts are deleted first, and Qt takes a deleted widget
// out of its layout, so the new ones take their place in the bar and column.
void HomePage::build()
{
    HomeController *controller = m_controller.get();
    auto *barRow = static_cast<QHBoxLayout *>(m_bar->layout());
    delete m_title;
    delete m_headerBox;
    // The phone form makes no header box, and the resize code tests this pointer, so it must not
    // keep the deleted one.
    m_headerBox = nullptr;
    delete m_body;
    if (m_mobile) {
        QPointer<HomePage> self = this;
        m_title = new MobileHomeTitle(controller, [self] {
            if (self)
                GuardedZone::start(self->selectMore());
        }, m_bar);
        barRow->addWidget(m_title, 1);
        m_body = new HomeMobileScreenWidget(controller, m_actions, m_inner);
    } else {
        HomeTitle::Actions title;
        title.selectWarehouse = m_actions.selectWarehouse;
        m_title = new HomeTitle(controller, title, m_bar);
        barRow->addWidget(m_title, 1);
        m_headerBox = new QWidget(m_bar);
        m_headerBox->setObjectName(QStringLiteral("orderHeaderBox"));
        m_headerBox->setFixedWidth(qRound(ScreenUnits::w(546)));
        auto *header = new QHBoxLayout(m_headerBox);
        header->setContentsMargins(1, 0, 0, 0);
        header->addWidget(new OrderHeaderWidget(controller, m_actions.selectCustomer, m_headerBox));
        barRow->addWidget(m_headerBox);
        m_body = new HomeScreenWidget(controller, m_actions, m_inner);
    }
    // The stretch gives the body all the height that the fixed 56 pixel bar leaves.
    m_column->addWidget(m_body, 1);
    recolourBar();
    m_built = true;
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool mobile = Responsive::isMobile(this);
    // Only a change of form rebuilds; within one form the header width is adjusted and the widgets
    // keep their state.
    if (!m_built || mobile != m_mobile) {
        m_mobile = mobile;
        build();
    } else if (m_headerBox) {
        m_headerBox->setFixedWidth(qRound(ScreenUnits::w(546)));
    }
    // Takes the window's size, not the page's, and runs after a rebuild so that the controller
    // gets the current form.
    if (m_controller && window())
        m_controller->initLayout(window()->size(), m_mobile);
}

void HomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built) {
        m_mobile = Responsive::isMobile(this);
        build();
    }
}

QCoro::Task<> HomePage::selectMore()
{
    // The page may be deleted while the sheet is open, hence the guarded pointer. The shared copy
    // of the controller lives in the coroutine and keeps it alive through the awaits below.
    QPointer<HomePage> self = this;
    std::shared_ptr<HomeController> controller = m_controller;
    if (!controller)
        co_return;
    const QString warehouse = controller->state.warehouseName.value();
    // The numbers are the keys the switch below tests, so both must change together. The first
    // entry shows the chosen warehouse's name, or the general title if none is set.
    DialogChoices entries{
        {QVariant(0), warehouse.isEmpty() ? Texts::lookup(QStringLiteral("select_warehouses_title")) : warehouse},
        {QVariant(1), Texts::lookup(QStringLiteral("orders_unpaid"))},
        {QVariant(2), Texts::lookup(QStringLiteral("order_notes"))},
        {QVariant(3), Texts::lookup(QStringLiteral("cancel_order"))}};
    const std::optional<QVariant> key =
        co_await AppDialog::showBottomSheetDialog(entries, Texts::lookup(QStringLiteral("more")));
    // Nothing was chosen or the page is gone. This must stand before the switch, which reads
    // members of the page.
    if (!key || !self)
        co_return;
    using Action = HomeController::OrderButtonActions;
    switch (key->toInt()) {
    case 0:
        if (m_actions.selectWarehouse)
            m_actions.selectWarehouse();
        break;
    case 1:
        m_drawer->closeDrawer();
        if (m_actions.openOrders)
            m_actions.openOrders();
        break;
    case 2:
        co_await controller->onActionButtonPress(Action::orderNotes);
        break;
    case 3:
        co_await controller->onActionButtonPress(Action::cancelSales);
        break;
    default:
        break;
    }
}

// Climbs from the pressed widget up to the page, which is itself not tested. A label inside a
// button is no match, but its parent is, so the press belongs to the button. Custom widgets can
// claim presses by setting the "takesTaps" property to true.
bool HomePage::takesTap(QWidget *target) const
{
    for (QWidget *widget = target; widget && widget != this; widget = widget->parentWidget()) {
        if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QTextEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget)
            || qobject_cast<QAbstractSlider *>(widget) || widget->property("takesTaps").toBool())
            return true;
    }
    return false;
}

bool HomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_controller) {
        auto *target = qobject_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // An ignored press climbs to the parents; the first, deepest
        // delivery decides.
        const std::pair<quint64, QPointF> press{mouse->timestamp(), mouse->globalPosition()};
        // Presses in other windows, such as dialogs, fail isAncestorOf. An ignored press arrives
        // again for the parent with the same timestamp and position, equals m_lastPress and is
        // skipped.
        if (target && isAncestorOf(target) && press != m_lastPress) {
            // Stored before the decision, so a press on a button is not judged anew when it
            // reaches the plain widget around it.
            m_lastPress = press;
            // With the drawer open or a control pressed, the focus is left alone, so a text field
            // being edited keeps it.
            if (!m_drawer->isOpen() && !takesTap(target))
                m_controller->requestScannerFocusNode();
        }
    }
    // The press is only observed and still goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

// Takes the weak pointer by value, so it lives in the coroutine's frame and not in the lambda that
// made the call. The locked pointer holds the controller until the refresh ends; if it is already
// gone, the task just finishes.
QCoro::Task<> HomePage::reloadProducts(std::weak_ptr<HomeController> weak)
{
    if (const std::shared_ptr<HomeController> controller = weak.lock())
        co_await controller->refreshProducts();
}

void HomePage::fillControllerActions()
{
    if (!m_controller)
        return;
    // The running terminal passes no actions: the regions then reach the
    // controller's own operations.
    const std::weak_ptr<HomeController> weak = m_controller;
    // Turns a controller operation without arguments into an action that starts it and does not
    // wait. The controller is locked at each call, not when the action is made.
    const auto start = [weak](QCoro::Task<> (HomeController::*operation)()) {
        return [weak, operation] {
            if (const std::shared_ptr<HomeController> controller = weak.lock())
                GuardedZone::start(((*controller).*operation)());
        };
    };
    // Here and below, an action passed in by the creator of the page is kept; only empty ones are
    // filled.
    if (!m_actions.selectCustomer)
        m_actions.selectCustomer = start(&HomeController::showCustomerSelectorAsync);
    if (!m_actions.selectSaleType)
        m_actions.selectSaleType = start(&HomeController::selectSaleType);
    if (!m_actions.selectWarehouse) {
        m_actions.selectWarehouse = [weak] {
            if (const std::shared_ptr<HomeController> controller = weak.lock())
                GuardedZone::start(controller->selectWarehouse());
        };
    }
    // Returns the task instead of starting it, so the caller can wait for the reload to end.
    if (!m_actions.refreshProducts)
        m_actions.refreshProducts = [weak] { return reloadProducts(weak); };
    if (!m_actions.openOrders)
        m_actions.openOrders = start(&HomeController::openUnpaidOrders);
    if (!m_actions.addItem)
        m_actions.addItem = start(&HomeController::orderItemAddAction);
    if (!m_actions.longPressProduct) {
        // Written out because the operation needs the pressed product, which the helper above
        // cannot pass on.
        m_actions.longPressProduct = [weak](const MaterialInfoBrief &product) {
            if (const std::shared_ptr<HomeController> controller = weak.lock())
                GuardedZone::start(controller->onLongPressProductSelected(product));
        };
    }
}
