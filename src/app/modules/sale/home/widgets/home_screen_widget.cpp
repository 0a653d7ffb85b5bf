/*
 * Builds the two layouts of the sales screen: a wide one with the product area beside the order
 * column, and a phone one with the order alone above its buttons. Presses and edits go to the
 * controller or to the callbacks in HomeScreenActions; results come back through the controller's
 * observable state and order model, whose notifiers refresh single widgets. A notifier reports
 * later changes only, so the constructors also set starting values from the current state. The
 * notifiers are kept as members, because a QPropertyNotifier unsubscribes when it is destroyed. A
 * null controller is accepted throughout and gives empty or default content.
 */
#include "home_screen_widget.h"
#include "desktop_product_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/order_widgets/order_action_widget.h"
#include "modules/sale/home/order_widgets/order_item_list_widget.h"
#include "modules/sale/home/order_widgets/order_summary_widgets.h"
#include "modules/sale/home/order_widgets/promotion_reward_view.h"
#include "modules/sale/home/widgets/home_keypad_sheet.h"
#include "modules/sale/home/widgets/panel_product_widget.h"
#include "core/guarded_zone.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
namespace home_screen {

using Action = HomeController::OrderButtonActions;

// Starts a controller action that carries no attachment. Callers hold the controller in a
// QPointer, so a press that arrives after its destruction comes in as null and is dropped.
void press(HomeController *controller, Action action)
{
    if (controller)
        GuardedZone::start(controller->onActionButtonPress(action));
}

// A plain child widget leaves its background to its parent, so auto-fill must be on for the
// palette's Window colour to be painted. The palette is copied, changed and set back, which keeps
// its other roles.
void paintFill(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A default-constructed QColor is invalid, so a missing controller and an unset state colour both
// end in the theme's normal background.
QColor productBackgroundOf(HomeController *controller)
{
    const QColor colour = controller ? controller->state.productBackground.value() : QColor();
    return colour.isValid() ? colour : AppColorStyle::backgroundNormal();
}

// The line list's handlers: the list's edits go through the controller's
// buttons of the same edit.
OrderItemListWidget::Handlers lineHandlers(HomeController *controller, const HomeScreenActions &actions,
                                           bool mobile)
{
    // The handlers can outlive the controller, so each one that uses it holds a QPointer and tests
    // it at the moment of the call.
    QPointer<HomeController> owner = controller;
    OrderItemListWidget::Handlers handlers;
    handlers.onItemEditAction = [owner](OrderItemEditActions edit) {
        if (owner)
            GuardedZone::start(owner->orderItemEditAction(edit));
    };
    // The page's own callback wins when it is set, and it is not given the line; otherwise the
    // controller opens its dialog for that line.
    handlers.onShowSerialNo = [show = actions.showSerialNo, owner](OrderLine line) {
        if (show)
            show();
        else if (owner)
            GuardedZone::start(owner->showSerialNoDialog(std::move(line)));
    };
    // The list awaits the answer, so a task is needed even without a controller: the inner lambda
    // is a coroutine that yields false, which denies the permission. It captures nothing, so its
    // coroutine frame does not depend on the temporary lambda that started it.
    handlers.checkPermission = [owner](QString code) -> QCoro::Task<bool> {
        return owner ? owner->checkPermission(std::move(code))
                     : []() -> QCoro::Task<bool> { co_return false; }();
    };
    // Adding and deleting from within the list are wired for the phone layout only; in the wide
    // layout these two handlers keep their defaults.
    if (mobile) {
        handlers.onAddItemPressed = actions.addItem;
        handlers.onItemDel = [owner] {
            if (owner)
                GuardedZone::start(owner->voidItem());
        };
    }
    return handlers;
}

// A line in the theme's line colour, one pixel thick.
QWidget *rule(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QWidget(parent);
    paintFill(line, AppColorStyle::line());
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

} // namespace home_screen
} // namespace

using namespace home_screen;

// Both conditions must hold: with the switch on but without the right, the result is false. Only
// the switch is observable, so the layouts ask again when it changes, and the right is read afresh
// on that occasion.
bool homeShowsMargin(HomeController *controller)
{
    return controller && controller->state.orderMarginEnabled.value()
           && infraOptions().authSettings.inPermission(QStringLiteral("Pos_ShowMargin"));
}

PanelOrderWidget::PanelOrderWidget(HomeController *controller, const HomeScreenActions &actions,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panelOrder"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    // The list has the only stretch in this column, so it takes the spare height while the summary
    // and the action buttons keep theirs.
    m_lines = new OrderItemListWidget(controller ? controller->orderModel.get() : nullptr,
                                      lineHandlers(controller, actions, false),
                                      homeShowsMargin(controller), this);
    column->addWidget(m_lines, 1);
    column->addWidget(rule(Qt::Horizontal, this));
    column->addWidget(new OrderItemSummaryWidget(controller ? controller->orderModel.get() : nullptr, this));
    QPointer<HomeController> actionOwner = controller;
    // Unlike press(), this callback forwards an attachment, which is moved on to the controller
    // together with the action.
    m_actions = new OrderActionWidget(
        controller,
        [actionOwner](HomeController::OrderButtonActions action, QVariant attach) {
            if (actionOwner)
                GuardedZone::start(actionOwner->onActionButtonPress(action, std::move(attach)));
        },
        actions.openOrders, this);
    column->addWidget(m_actions);
    if (controller) {
        QPointer<HomeController> owner = controller;
        // Capturing this is sound because the notifiers are members: they are destroyed before the
        // QWidget base deletes the child list they update.
        m_notifiers.push_back(controller->state.orderMarginEnabled.addNotifier(
            [this, owner] { m_lines->setShowMargin(homeShowsMargin(owner)); }));
    }
}

HomeScreenWidget::HomeScreenWidget(HomeController *controller, const HomeScreenActions &actions,
                                   QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeScreen"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_productArea = new QWidget(this);
    m_productArea->setObjectName(QStringLiteral("productArea"));
    auto *products = new QVBoxLayout(m_productArea);
    products->setContentsMargins(0, 0, 0, 0);
    PanelProductWidget::Handlers panel;
    QPointer<HomeController> owner = controller;
    // A tap carries only the product; the two further arguments are left unset.
    panel.onTap = [owner](const MaterialInfoBrief &product) {
        if (owner)
            GuardedZone::start(owner->onProductSelected(product, std::nullopt, std::nullopt));
    };
    panel.onLongPress = actions.longPressProduct;
    panel.refreshProducts = actions.refreshProducts;
    panel.doRecognition = actions.doRecognition;
    // Clearing goes through the shared search text instead of a field, so whatever observes that
    // text follows.
    panel.clearSearch = [owner] {
        if (owner)
            owner->state.searchText = QString();
    };
    m_products = new PanelProductWidget(controller, panel, m_productArea);
    products->addWidget(m_products);
    // Custom-menu desktop: takes the panel's place while the menu is shown.
    auto desktopLongPress = actions.longPressProduct;
    m_desktop = new DesktopProductWidget(
        controller,
        [owner](std::optional<MaterialInfoBrief> product) {
            if (owner)
                GuardedZone::start(owner->onProductSelected(std::move(product), std::nullopt, std::nullopt));
        },
        [desktopLongPress](std::optional<MaterialInfoBrief> product) {
            // Both the product and the page's callback are optional here, whereas the panel's long
            // press always has a product. The product is dereferenced only after this test.
            if (product && desktopLongPress)
                desktopLongPress(*product);
        },
        m_productArea);
    products->addWidget(m_desktop);
    if (controller) {
        // Either flag can change which product view is due, so both lead to the same method, which
        // reads the two again. They are registered after both views exist, since the method
        // touches both.
        m_menuNotifiers.push_back(controller->state.customMenuEnabled.addNotifier([this] { showDesktopOrPanel(); }));
        m_menuNotifiers.push_back(controller->state.showCustomMenu.addNotifier([this] { showDesktopOrPanel(); }));
    }
    showDesktopOrPanel();
    row->addWidget(m_productArea, 1);
    row->addWidget(rule(Qt::Vertical, this));
    m_orderColumn = new QWidget(this);
    m_orderColumn->setObjectName(QStringLiteral("orderColumn"));
    auto *column = new QVBoxLayout(m_orderColumn);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new PanelOrderWidget(controller, actions, m_orderColumn);
    column->addWidget(m_panel);
    row->addWidget(m_orderColumn);
    if (controller)
        m_background = controller->state.productBackground.addNotifier([this] { recolour(); });
    // Units move after the children were resized; the column follows them.
    connect(ScreenUnits::instance(), &ScreenUnits::changed, this,
            [this] { m_orderColumn->setFixedWidth(qRound(ScreenUnits::w(546)) - 1); });
    // The pixel taken off is the vertical line beside the column: if w(546) gives 546.4, the
    // column becomes 545 wide and, with the line, fills 546.
    m_orderColumn->setFixedWidth(qRound(ScreenUnits::w(546)) - 1);
    recolour();
}

// The two views share one layout, and a hidden widget takes no room in it, so exactly one is shown
// at a time. The desktop needs both flags: enabled but not currently chosen still gives the panel.
void HomeScreenWidget::showDesktopOrPanel()
{
    const bool desktop = m_controller && m_controller->state.customMenuEnabled.value()
                         && m_controller->state.showCustomMenu.value();
    m_desktop->setVisible(desktop);
    m_products->setVisible(!desktop);
}

// Colours the product area and the order column alike, so both must exist before the first call.
void HomeScreenWidget::recolour()
{
    const QColor colour = productBackgroundOf(m_controller);
    paintFill(m_productArea, colour);
    paintFill(m_orderColumn, colour);
}

void HomeScreenWidget::resizeEvent(QResizeEvent *event)
{
    // The column stays as wide as the header box above it, less its border.
    m_orderColumn->setFixedWidth(qRound(ScreenUnits::w(546)) - 1);
    QWidget::resizeEvent(event);
}

HomeMobileScreenWidget::HomeMobileScreenWidget(HomeController *controller,
                                               const HomeScreenActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeMobileScreen"));
    paintFill(this, AppColorStyle::backgroundNormal());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    // No text is set here; showSaleType() fills in the label at the end of the constructor and on
    // each change.
    AppButtonSettings saleType;
    saleType.textStyle = AppTextStyle::normalRegular();
    saleType.padding = QMargins(12, 0, 12, 0);
    saleType.iconOnRight = true;
    saleType.onPressed = actions.selectSaleType;
    m_saleType = new AppButton(Buttons::action, saleType, this);
    m_saleType->setObjectName(QStringLiteral("saleType"));
    top->addWidget(m_saleType);
    top->addStretch(1);
    AppButtonSettings customer;
    customer.textStyle = AppTextStyle::normalRegular();
    customer.padding = QMargins(8, 0, 8, 0);
    customer.onPressed = actions.selectCustomer;
    m_customer = new AppButton(Buttons::thirdly, customer, this);
    m_customer->setObjectName(QStringLiteral("customer"));
    top->addWidget(m_customer, 0);
    column->addLayout(top);

    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    m_lines = new OrderItemListWidget(controller ? controller->orderModel.get() : nullptr,
                                      lineHandlers(controller, actions, true),
                                      homeShowsMargin(controller));
    // The list keeps this width on a narrower screen, and the scroll area lets the user move it
    // sideways. With the resizable flag set below, the area can still stretch the list in height,
    // while the fixed width holds.
    m_lines->setFixedWidth(700);
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("orderScroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidget(m_lines);
    m_scroller->setWidgetResizable(true);
    // The viewport paints no background of its own, so the colour filled in behind it can show
    // through.
    m_scroller->viewport()->setAutoFillBackground(false);
    // HexArgb writes the colour as #AARRGGBB, which keeps its alpha in the style sheet.
    m_scroller->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { height: 4px; background: transparent; }"
                       "QScrollBar::handle:horizontal { background: %1; border-radius: 2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }")
            .arg(AppColorStyle::line().name(QColor::HexArgb)));
    column->addWidget(m_scroller, 1);

    m_divider = rule(Qt::Horizontal, this);
    column->addWidget(m_divider);
    column->addWidget(new PromotionActionBar(
        controller ? controller->orderModel.get() : nullptr, 40,
        [owner = QPointer<HomeController>(controller)] {
            if (owner)
                GuardedZone::start(owner->addPromotionRewards());
        },
        this));
    QPointer<HomeController> drawerOwner = controller;
    // The drawer does not open itself on a tap. The tap flips summaryDrawerOpen, and the notifier
    // below then calls setOpen() with the new value: closed is false, the tap makes it true, and
    // setOpen(true) follows. Other code can therefore move the drawer by setting the same state.
    m_summary = new OrderItemSummaryDrawerWidget(
        controller ? controller->orderModel.get() : nullptr,
        controller && controller->state.summaryDrawerOpen.value(), [drawerOwner] {
            if (drawerOwner)
                drawerOwner->state.summaryDrawerOpen = !drawerOwner->state.summaryDrawerOpen.value();
        }, this);
    column->addWidget(m_summary);

    auto *bottom = new QHBoxLayout;
    AppButtonSettings keypad;
    keypad.text = QStringLiteral("⌨");
    keypad.width = 48;
    keypad.height = 48;
    keypad.textStyle = AppTextStyle::largeRegular();
    keypad.onPressed = actions.showKeypad;
    // The page may supply its own way to show the keypad; the built-in sheet is used only when it
    // did not.
    if (!keypad.onPressed)
        keypad.onPressed = [owner = QPointer<HomeController>(controller)] {
            if (owner)
                HomeKeypadSheet::show(owner);
        };
    auto *keys = new AppButton(Buttons::thirdly, keypad, this);
    keys->setObjectName(QStringLiteral("showKeypad"));
    bottom->addWidget(keys);
    AppButtonSettings held;
    held.textStyle = AppTextStyle::normalRegular();
    // The right padding is wider than the left to leave room for the count badge, which showHeld()
    // lays over that corner.
    held.padding = QMargins(8, 0, 24, 0);
    held.height = 48;
    QPointer<HomeController> owner = controller;
    held.onPressed = [owner] { press(owner, Action::onHoldOrder); };
    m_onHold = new AppButton(Buttons::action, held, this);
    m_onHold->setObjectName(QStringLiteral("onHold"));
    // The badge is a child of the button but in no layout, so showHeld() has to size and place it
    // by hand.
    m_badge = new QLabel(m_onHold);
    m_badge->setObjectName(QStringLiteral("onHoldBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    AppTextStyle::miniSemibold().withColor(AppColorStyle::onPrimary()).applyTo(m_badge);
    m_badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px; padding: 0 4px;")
                               .arg(AppColorStyle::primary().name(QColor::HexArgb)));
    bottom->addWidget(m_onHold);
    bottom->addStretch(1);
    AppButtonSettings pay;
    pay.text = Texts::lookup(QStringLiteral("payment"));
    pay.padding = QMargins(24, 0, 24, 0);
    pay.height = 48;
    // Greyed without the right, yet it still reacts: the hand-over checks.
    pay.operateDisabled = infraOptions().authSettings.notInPermission(QStringLiteral("Pos_CheckOut"));
    pay.onPressed = [owner] { press(owner, Action::showPayment); };
    m_payment = new AppButton(Buttons::primary, pay, this);
    m_payment->setObjectName(QStringLiteral("payment"));
    bottom->addWidget(m_payment);
    column->addLayout(bottom);

    if (controller) {
        // The order model is dereferenced without a test, so a controller that is given must
        // already have one.
        OrderViewModel &order = *controller->orderModel;
        m_notifiers.push_back(order.cusName.addNotifier([this] { showCustomer(); }));
        m_notifiers.push_back(order.saleType.addNotifier([this] { showSaleType(); }));
        // The divider is the inverse of this flag: true hides it, false shows it.
        m_notifiers.push_back(order.promotionFreeItemToAdd.addNotifier(
            [this] { m_divider->setVisible(!m_controller->orderModel->promotionFreeItemToAdd.value()); }));
        m_notifiers.push_back(controller->state.heldOrderCount.addNotifier([this] { showHeld(); }));
        m_notifiers.push_back(controller->state.summaryDrawerOpen.addNotifier(
            [this] { m_summary->setOpen(m_controller->state.summaryDrawerOpen.value()); }));
        m_notifiers.push_back(controller->state.orderMarginEnabled.addNotifier(
            [this] { m_lines->setShowMargin(homeShowsMargin(m_controller)); }));
    }
    // These three run last because they write to the buttons and the badge made above, and they
    // give the labels their first text.
    showCustomer();
    showSaleType();
    showHeld();
}

// Cuts the name with an ellipsis to fit half the screen's width, but at least 80 pixels. The 16
// taken off are the button's two side paddings of 8. At a width of 400 the text gets 184 pixels;
// at 120 the floor applies and it gets 64.
void HomeMobileScreenWidget::showCustomer()
{
    const QString name = m_controller ? m_controller->orderModel->cusName.value() : QString();
    const int room = qMax(80, width() / 2);
    m_customer->setLabel(QFontMetrics(AppTextStyle::normalRegular().font())
                             .elidedText(name, Qt::ElideRight, room - 16));
}

// Sale type 1 reads as wholesale; any other value, or no controller, reads as sale.
void HomeMobileScreenWidget::showSaleType()
{
    const bool wholesale = m_controller && m_controller->orderModel->saleType.value() == 1;
    m_saleType->setLabel(Texts::lookup(wholesale ? QStringLiteral("wholesale") : QStringLiteral("sale"))
                         + QStringLiteral("  ▾"));
}

// The label is set first because the badge's place depends on the button's size hint.
void HomeMobileScreenWidget::showHeld()
{
    m_onHold->setLabel(QStringLiteral("   ") + Texts::lookup(QStringLiteral("on_hold")));
    m_badge->setText(QString::number(m_controller ? m_controller->state.heldOrderCount.value() : 0));
    // The label is fitted to its number before it is measured. At 18 high with a corner radius of
    // 9, a width of 18 gives a circle, and a longer number widens it into a pill.
    m_badge->adjustSize();
    m_badge->resize(qMax(18, m_badge->width()), 18);
    // The size hint is used instead of the current width, so the place is right even before the
    // layout has run. With a hint of 120 and a badge of 18, it sits at x 100, two pixels from the
    // right and the top.
    m_badge->move(m_onHold->sizeHint().width() - m_badge->width() - 2, 2);
}

// The room for the customer's name follows the screen's width, so the name is cut again here, from
// the full text in the model and not from the shortened label.
void HomeMobileScreenWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showCustomer();
    showHeld();
}
