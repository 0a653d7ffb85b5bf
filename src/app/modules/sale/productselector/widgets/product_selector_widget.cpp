/*
 * Builds the product selector dialog and connects its controls to a controller that holds the
 * selection. The static entry point creates and registers the controller, shows the dialog, loads
 * the first page and cleans up after closing. Searching, paging and picking run as coroutines
 * started from button callbacks, while the controller's selected quantity flows back through a
 * notifier into the summary and the cart badge. Callbacks may fire or resume after the dialog is
 * gone, so they hold guarded pointers or a shared alive flag. Confirming checks the maximum,
 * closes the dialog and then passes the picked items to the opener.
 */
#include "product_selector_widget.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/status_widgets.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/home/sales_dialogs.h"
#include "modules/sale/productselector/productselector_controller.h"
#include "modules/sale/productselector/widgets/product_panel_widget.h"
#include "modules/sale/productselector/widgets/sales_icons.h"
#include "modules/sale/productselector/widgets/selected_cart_widget.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace product_selector {

// The name becomes the object name, while the translated tip is what the user sees. A radius of
// half the side makes the button round: 24 for a side of 48.
AppButton *iconButton(SalesIcon icon, const char *name, const QString &tip, std::function<void()> onPressed,
                      QWidget *parent)
{
    const int side = ScreenUnits::instance()->isMobile() ? 40 : 48;
    AppButtonSettings settings;
    settings.icon = salesIcon(icon, 22, AppColorStyle::highlight());
    settings.width = side;
    settings.height = side;
    settings.radius = side / 2.0;
    settings.onPressed = std::move(onPressed);
    auto *button = new AppButton(Buttons::thirdly, settings, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    return button;
}

} // namespace product_selector
} // namespace

using namespace product_selector;

ProductSelectorWidget::ProductSelectorWidget(std::shared_ptr<ProductselectorController> controller,
                                             ProductSelectorArgs args, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_args(std::move(args))
{
    setObjectName(QStringLiteral("ProductSelectorWidget"));
    // The scope is handed to the controller here, before show() calls onReady and starts the first
    // load, so that load already sees it.
    m_controller->productAmong = m_args.productAmong;
    m_controller->exceptProductAmong = m_args.exceptProductAmong;
    m_controller->showAllProducts = m_args.showAllProducts;
    // The controller is shared and can outlive this widget, so the callback keeps its own
    // reference to the alive flag and checks it before touching this. A dead widget answers with
    // no quantity, the same result as leaving the pad.
    m_controller->onShowQtyInputDialog = [this, alive = m_alive](double remaining) -> QCoro::Task<std::optional<double>> {
        if (!*alive)
            return [] () -> QCoro::Task<std::optional<double>> { co_return std::nullopt; }();
        return askQuantity(remaining);
    };
    const bool mobile = ScreenUnits::instance()->isMobile();
    // The design size is capped by the window. With w(800) = 800 and w(1080) = 1080, a desktop
    // window of 1280 x 800 gives min(800, 1232) = 800 by min(1080, 752) = 752. This must come
    // before buildBottom, which reads width() to share out its row.
    const QSize window = ScreenUnits::instance()->windowSize();
    // The design box, within the window the cashier has.
    // The alert frame around it takes its own margins.
    setFixedSize(qMin(qRound(ScreenUnits::w(800)), window.width() - (mobile ? 80 : 48)),
                 qMin(qRound(ScreenUnits::w(mobile ? 1600 : 1080)), window.height() - 48));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(qRound(ScreenUnits::w(16)), 8, qRound(ScreenUnits::w(8)), qRound(ScreenUnits::h(16)));
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(m_args.title, this);
    title->setObjectName(QStringLiteral("selectorTitle"));
    title->setWordWrap(true);
    AppTextStyle::largeSemibold().applyTo(title);
    titleRow->addWidget(title, 1);
    // The button callbacks hold this guarded pointer, which turns null when the widget is
    // destroyed, instead of a bare this.
    QPointer<ProductSelectorWidget> self(this);
    titleRow->addWidget(iconButton(SalesIcon::close, "close", Texts::lookup(QStringLiteral("close")), [self] {
        if (self)
            DialogHandle::of(self).close();
    }, this));
    column->addLayout(titleRow);
    column->addSpacing(qRound(ScreenUnits::h(8)));

    // Made before the search bar because off mobile buildSearchBar puts the label into its own
    // row; on mobile it gets a full row above the bar.
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("selectSummary"));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AppTextStyle::normalRegular().applyTo(m_summary);
    if (mobile)
        column->addWidget(m_summary);
    column->addWidget(buildSearchBar(mobile));
    column->addSpacing(qRound(ScreenUnits::h(4)));
    m_panel = new ProductPanelWidget(m_controller->productViewModel, m_args.discountRate, m_args.wholesale,
                                     [self](const MaterialInfoBrief &product) {
                                         if (self)
                                             self->pick(product);
                                     },
                                     this);
    column->addWidget(m_panel, 1);
    column->addSpacing(qRound(ScreenUnits::h(16)));
    column->addWidget(buildBottom(mobile));
    // Subscribed only after the summary and the cart exist, since showSelection uses both without
    // a null check. The notifier reports later changes, so the direct call that follows fills in
    // the starting values.
    m_quantityWatch = m_controller->state.selectedQuantity.addNotifier([this] { showSelection(); });
    showSelection();
}

ProductSelectorWidget::~ProductSelectorWidget()
{
    *m_alive = false;
}

// Enter in the field and the search button lead to the same controller call. The button reads the
// field when pressed, so it sends the text as it stands then.
QWidget *ProductSelectorWidget::buildSearchBar(bool mobile)
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, qRound(ScreenUnits::w(8)), 0);
    if (!mobile)
        row->addWidget(m_summary, 1);
    else
        row->addStretch(1);
    QPointer<ProductSelectorWidget> self(this);
    GenericTextfieldSettings field;
    field.width = mobile ? 170 : ScreenUnits::w(230);
    field.hintText = Texts::lookup(QStringLiteral("search"));
    field.onSubmitted = [self](const QString &text) {
        if (self)
            GuardedZone::start(self->m_controller->searchProduct(text));
    };
    m_search = new AppInputField(InputFields::text, field, bar);
    m_search->setObjectName(QStringLiteral("selectorSearch"));
    row->addWidget(m_search);
    row->addSpacing(qRound(ScreenUnits::w(8)));
    AppButtonSettings search;
    search.text = Texts::lookup(QStringLiteral("search"));
    search.padding = QMargins(qRound(ScreenUnits::w(8)), 0, qRound(ScreenUnits::w(8)), 0);
    search.radius = 8;
    if (mobile) {
        search.width = 72;
        search.height = 36;
    }
    search.onPressed = [self] {
        if (self)
            GuardedZone::start(self->m_controller->searchProduct(self->m_search->text()));
    };
    auto *button = new AppButton(Buttons::action, search, bar);
    button->setObjectName(QStringLiteral("search"));
    row->addWidget(button);
    return bar;
}

// Lays out paging, cart and confirm in one row. It relies on the fixed width set in the
// constructor, and the margins subtracted here must match those of the constructor's column
// layout.
QWidget *ProductSelectorWidget::buildBottom(bool mobile)
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(qMax(52, qRound(ScreenUnits::h(56))));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    QPointer<ProductSelectorWidget> self(this);
    row->addWidget(iconButton(SalesIcon::left, "prior", Texts::lookup(QStringLiteral("prior")), [self] {
        if (self)
            GuardedZone::start(self->page(false));
    }, bar));
    row->addWidget(iconButton(SalesIcon::right, "next", Texts::lookup(QStringLiteral("next")), [self] {
        if (self)
            GuardedZone::start(self->page(true));
    }, bar));
    row->addStretch(1);
    const TextStyle cartStyle = (mobile ? AppTextStyle::smallRegular() : AppTextStyle::normalMedium())
                                    .withColor(AppColorStyle::onBackground());
    // A narrow phone gives the cart what the arrows and confirm leave, and
    // the cart drops its label when that is too little for it.
    const int content = width() - qRound(ScreenUnits::w(16)) - qRound(ScreenUnits::w(8));
    // On mobile a content width of 262 gives confirm 84 and the cart 262 - 80 - 18 - 84 = 80,
    // below 100, so its label is dropped. A width of 310 gives confirm 96 and 116 for the cart,
    // capped at 112, and the label stays. The 2 * 40 stands for the two arrow buttons, which
    // iconButton makes 40 wide on mobile.
    const int confirmWidth = mobile && content < 290 ? 84 : 96;
    const int cartWidth = qBound(56, content - 2 * 40 - 18 - confirmWidth, 112);
    m_cart = new ShoppingCartIconButton(
        0, mobile ? cartWidth : ScreenUnits::w(194), qMax<qreal>(40, ScreenUnits::h(40)),
        [self] {
            if (self)
                GuardedZone::start(SelectedCartWidget::show(self->m_controller, self->m_args.maxQuantity));
        },
        AppColorStyle::backgroundHighlight(), cartStyle,
        !mobile || cartWidth >= 100 ? Texts::lookup(QStringLiteral("selected")) : QString(), bar);
    m_cart->setObjectName(QStringLiteral("cart"));
    row->addWidget(m_cart);
    row->addSpacing(mobile ? 6 : qRound(ScreenUnits::w(8)));
    AppButtonSettings confirm;
    confirm.text = Texts::lookup(QStringLiteral("confirm"));
    confirm.width = mobile ? confirmWidth : ScreenUnits::w(154);
    confirm.height = qMax<qreal>(44, ScreenUnits::h(48));
    confirm.padding = QMargins(qRound(ScreenUnits::w(8)), 0, qRound(ScreenUnits::w(8)), 0);
    confirm.onPressed = [self] {
        if (self)
            self->confirm();
    };
    auto *confirmButton = new AppButton(Buttons::primary, confirm, bar);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    row->addWidget(confirmButton);
    return bar;
}

QString ProductSelectorWidget::summaryText() const
{
    return Texts::lookup(QStringLiteral("select_quantity")) + QStringLiteral(":") +
           QString::number(m_controller->state.selectedQuantity.value(), 'f', 2) + QStringLiteral(" , ") +
           Texts::lookup(QStringLiteral("max_quantity")) + QStringLiteral(":") +
           NumberDisplay::toQuantityString(m_args.maxQuantity);
}

// Runs once from the constructor and then on each change of the selected quantity, so code that
// alters the selection needn't refresh the labels itself.
void ProductSelectorWidget::showSelection()
{
    m_summary->setText(summaryText());
    m_cart->setCount(m_controller->state.selectedQuantity.value());
}

// Only starts the pick and returns at once; the result comes back through the watched quantity.
void ProductSelectorWidget::pick(const MaterialInfoBrief &product)
{
    GuardedZone::start(m_controller->pickProduct(product, m_args.discountRate, m_args.maxQuantity));
}

// Shows a digit pad and waits for its answer. The result travels as a std::any through the dialog
// handle: a double for a confirmed number, nothing for exit. No member is used after the wait, so
// the selector may close while the pad is open.
QCoro::Task<std::optional<double>> ProductSelectorWidget::askQuantity(double remaining)
{
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("selectorQuantityPad"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(qRound(ScreenUnits::w(16)), 12, qRound(ScreenUnits::w(16)), 12);
    DigitKeyboardSettings settings;
    settings.title = Texts::lookup(QStringLiteral("quantity"));
    // The remaining quantity is both the upper limit and the value shown at first, so taking all
    // of it needs no typing; the first key press replaces it.
    settings.maxValue = remaining;
    settings.defaultValue = remaining;
    settings.firstPressClear = true;
    settings.decimalPlaces = 2;
    // No negative quantity: it would make a negative reward line.
    settings.navigateEnabled = false;
    settings.extend2 = Texts::lookup(QStringLiteral("exit"));
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = Texts::lookup(QStringLiteral("ok"));
    settings.extendMargin = mobile ? 10 : ScreenUnits::w(32);
    // The pad reports its extra keys by label, so exit is recognised by its translated text. That
    // text must differ from the one for ok, or ok would close without a value.
    const QString exitLabel = settings.extend2;
    settings.onExtendClick = [box, exitLabel](const QString &label, const QString &text) {
        const DialogHandle handle = DialogHandle::of(box);
        if (label == exitLabel) {
            handle.close();
            return;
        }
        // Rounded to the same 2 decimals the pad allows, then passed on as the dialog's answer.
        handle.close(NumberRounding::toPrecision(StrictNumber::typedOrZero(text), 2));
    };
    // Keys a finger can hit, and a pad that fits the window.
    const QSize window = ScreenUnits::instance()->windowSize();
    // Width is shared among five parts after 80 is set aside: a window 360 wide allows at most
    // (360 - 80) / 5 = 56 per key, even if the design width is larger.
    const qreal keyW = qMin<qreal>(ScreenUnits::w(mobile ? 250 : 180), (window.width() - 80) / 5.0);
    const qreal keyH = qBound<qreal>(44, ScreenUnits::h(82), (window.height() - 260) / 4.0);
    column->addWidget(new DigitKeyboard(AppTextStyle::h2(), keyH, keyW, settings, box));
    std::any answer;
    if (mobile)
        answer = co_await AppDialog::showSystemDialog(box, AppColorStyle::backgroundNormal());
    else
        answer = co_await AppDialog::show(box);
    // The cast matches a stored double exactly and gives null for an empty answer. A confirmed 0
    // is therefore still returned as a quantity, distinct from nullopt.
    if (const auto *quantity = std::any_cast<double>(&answer))
        co_return *quantity;
    co_return std::nullopt;
}

void ProductSelectorWidget::confirm()
{
    // Over the maximum the dialog stays open with its selection intact, so the user can reduce it
    // and confirm again.
    if (!m_controller->withinMaximum(m_args.maxQuantity)) {
        m_controller->dialogs().toast(SalesText("cannot_bigger_than_max_quantity"));
        return;
    }
    // Items and callback are copied into locals before closing, because closing can end the life
    // of this widget and its controller's state. The opener's callback runs last and uses only
    // these copies.
    const QList<SalesProductItem> items = m_controller->state.salesProductItems;
    const auto onConfirm = m_args.onConfirm;
    DialogHandle::of(this).close();
    if (onConfirm)
        onConfirm(items);
}

// Loads the neighbouring page behind a loading indicator. Failures are logged and swallowed, so
// both outcomes reach the dismiss call and the indicator can't stay up after an error.
QCoro::Task<> ProductSelectorWidget::page(bool forward)
{
    QPointer<ProductSelectorWidget> self(this);
    // This local reference keeps the controller alive across the wait, even if the dialog closes
    // and drops its own.
    const std::shared_ptr<ProductselectorController> controller = m_controller;
    AppLoading::show();
    try {
        if (forward)
            co_await controller->productViewModel->nextProductPage();
        else
            co_await controller->productViewModel->priorProductPage();
    } catch (const std::exception &e) {
        logE(QStringLiteral("Product selector: paging failed"), e);
    } catch (...) {
        logE(QStringLiteral("Product selector: paging failed"));
    }
    AppLoading::dismiss();
    // The widget may be gone by now, hence the check. On mobile the list returns to the top, so a
    // new page isn't entered halfway down.
    if (self && ScreenUnits::instance()->isMobile())
        self->m_panel->scroller()->verticalScrollBar()->setValue(0);
}

// Runs the whole life of one selector and finishes only after the dialog has closed. The args are
// moved into the widget, so nothing here may read them afterwards.
QCoro::Task<> ProductSelectorWidget::show(ProductSelectorArgs args)
{
    auto controller = std::make_shared<ProductselectorController>();
    ServiceLocator::put<ProductselectorController>(controller);
    auto *dialog = new ProductSelectorWidget(controller, std::move(args));
    // Follows the widget's construction, which has by then given the controller its scope and its
    // quantity callback.
    controller->onReady();
    controller->initLayout(ScreenUnits::instance()->isMobile());
    // The first page loads once the dialog is up.
    QTimer::singleShot(0, dialog, [controller] { GuardedZone::start(controller->refreshProducts()); });
    co_await AppDialog::show(dialog);
    // Reached once the dialog has closed. The registration is removed only if it is still this
    // controller; a selector opened meanwhile may have registered its own, which must stay.
    controller->onClose();
    if (ServiceLocator::find<ProductselectorController>() == controller)
        ServiceLocator::remove<ProductselectorController>();
}
