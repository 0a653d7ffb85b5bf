/*
 * Lays out the order panel and the sheet of further functions, and turns their presses into
 * actions. A resize runs fixed steps: fitsSideBySide chooses one column or two, arrange rebuilds
 * if that choice or the narrow key width changed, and fitLineButtons fits the three line buttons
 * to their room. A rebuild makes the keypad, orders and payment buttons anew, while the line
 * buttons and the promotion bar move into the new layout. Controller and sheet are held through
 * QPointer where they may be gone before a handler runs.
 */
#include "order_action_widget.h"

#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/loyalty/giftcard/gift_card_search_widget.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "modules/sale/home/order_widgets/promotion_reward_view.h"
#include "modules/sale/home/widgets/home_keypad_sheet.h"
#include "core/guarded_zone.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
namespace order_action {

bool lacks(const char *functionCode)
{
    return infraOptions().authSettings.notInPermission(QString::fromLatin1(functionCode));
}

// The key is both the text to look up and the object name by which button() finds it. greyed only
// sets operateDisabled; the press handler is passed on either way.
AppButton *actionButton(Buttons kind, const char *key, std::function<void()> press, bool greyed,
                        QWidget *parent, std::optional<qreal> height = std::nullopt)
{
    AppButtonSettings settings;
    settings.text = Texts::lookup(QString::fromLatin1(key));
    settings.radius = 8;
    settings.padding = QMargins(8, 0, 8, 0);
    settings.height = height;
    settings.operateDisabled = greyed;
    settings.onPressed = std::move(press);
    auto *button = new AppButton(kind, settings, parent);
    button->setObjectName(QString::fromLatin1(key));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumWidth(0);
    return button;
}

} // namespace order_action
} // namespace

using namespace order_action;

QString OrderActionWidget::modeLabel(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

OrderActionWidget::OrderActionWidget(HomeController *controller, Callback onAction,
                                     std::function<void()> openOrders, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_onAction(std::move(onAction))
{
    setObjectName(QStringLiteral("orderActions"));
    auto run = [this](Action action) {
        return [this, action] {
            if (m_onAction)
                m_onAction(action, {});
        };
    };
    // Kept as a member because arrange makes a new orders button each time; it must be set before
    // the arrange call below.
    m_openOrders = std::move(openOrders);
    m_lineButtons = {actionButton(Buttons::secondary, "void_item", run(Action::voidItem), lacks("Pos_VoidItem"), this),
                     actionButton(Buttons::secondary, "product_info", run(Action::skuInfo), false, this),
                     actionButton(Buttons::secondary, "more_function", [this] { showMore(); }, false, this)};
    m_promotion = new PromotionActionBar(
        controller ? controller->orderModel.get() : nullptr, ScreenUnits::h(28),
        [owner = QPointer<HomeController>(controller)] {
            if (owner)
                GuardedZone::start(owner->addPromotionRewards());
        },
        this);
    // Creates m_pay early: resizeEvent asks for its size hint before it arranges.
    arrange(false, 0);
}

// A width of 368 with scaled gaps of 16 gives (368 - 8 - 16) / 5 = 68, rounded down so that five
// keys do not overrun the column.
int OrderActionWidget::narrowKeyWidth(int width)
{
    // Margins and the keypad's four gaps.
    return qMax(1, (width - 8 - qRound(ScreenUnits::w(16))) / 5);
}

// If w() returns its argument unscaled, the keypad takes 5 * 60 + 16 = 316. Three fifths reach
// that from an inner width of 527, a panel of 541, which leaves 210 for the payment button.
bool OrderActionWidget::fitsSideBySide(int width) const
{
    // The right column takes three fifths and must hold the keypad whole;
    // the left two fifths the payment text.
    const int inner = width - 8 - 6;
    const int keypad = 5 * qRound(ScreenUnits::w(60)) + qRound(ScreenUnits::w(16));
    return inner * 3 / 5 >= keypad && inner * 2 / 5 >= m_pay->sizeHint().width();
}

// Estimates a size from the text widths, applies it, then measures the real hints and steps down
// if needed. Two rows go back to the normal size.
void OrderActionWidget::fitLineButtons(int room)
{
    // A long label (a translated "Product Info") shrinks until the three fit a
    // row; where even small text does not, they take two rows.
    TextStyle style = AppTextStyle::normalMedium();
    const QFontMetrics metrics(style.font());
    // The layouts round the column's share and the buttons' widths: a label
    // that fits to the pixel would still push its neighbour.
    room -= 2;
    // Each button's hint is its text and a fixed frame.
    int hints = 2 * 6;
    int texts = 0;
    for (const AppButton *button : m_lineButtons) {
        const int text = metrics.horizontalAdvance(button->text());
        // Swaps the label's present width for its width at normal size, so an earlier shrink does
        // not distort the sum and labels can grow again when room returns.
        hints += button->sizeHint().width() - QFontMetrics(button->labelStyle().font()).horizontalAdvance(button->text())
                 + text;
        texts += text;
    }
    bool twoRows = false;
    if (hints > room && texts > 0) {
        // Only the text shrinks, not the frames and gaps. With 298 of room, hints of 340 and texts
        // of 220, the fixed part is 120, and a size of 16 becomes 16 * 178 / 220, about 12.9.
        const qreal shrunk = style.size * qreal(room - (hints - texts)) / texts;
        twoRows = shrunk < 11;
        if (!twoRows)
            style.size = shrunk;
    }
    if (!qFuzzyCompare(style.size, m_lineButtons.first()->labelStyle().size))
        for (AppButton *button : m_lineButtons)
            button->setTextStyle(style);
    // Text widths do not scale exactly with the size (hinting, rounding):
    // step down until the row really fits.
    const auto rowHint = [this] {
        int sum = 2 * 6;
        for (const AppButton *button : m_lineButtons)
            sum += button->sizeHint().width();
        return sum;
    };
    // Comes to an end: the size falls to 11 at the lowest, and the turn after that chooses two
    // rows.
    while (!twoRows && rowHint() > room) {
        if (style.size <= 11) {
            twoRows = true;
            style = AppTextStyle::normalMedium();
        } else {
            style.size = qMax<qreal>(11, style.size - 0.5);
        }
        for (AppButton *button : m_lineButtons)
            button->setTextStyle(style);
    }
    if (twoRows == m_lineTwoRows)
        return;
    m_lineTwoRows = twoRows;
    for (AppButton *button : m_lineButtons)
        m_lineGrid->removeWidget(button);
    if (twoRows) {
        // The middle button of the list gets the second row to itself, across both columns.
        m_lineGrid->addWidget(m_lineButtons.at(0), 0, 0);
        m_lineGrid->addWidget(m_lineButtons.at(2), 0, 1);
        m_lineGrid->addWidget(m_lineButtons.at(1), 1, 0, 1, 2);
    } else {
        for (int i = 0; i < m_lineButtons.size(); ++i)
            m_lineGrid->addWidget(m_lineButtons.at(i), 0, i);
    }
}

// Does nothing when the arrangement stays the same; keyWidth counts only when narrow. A rebuild
// deletes the keypad and two buttons at once, so pointers to them from keypad() or button() must
// be fetched again afterwards.
void OrderActionWidget::arrange(bool narrow, int keyWidth)
{
    if (m_built && narrow == m_narrow && (!narrow || keyWidth == m_keyWidth))
        return;
    m_built = true;
    m_narrow = narrow;
    m_keyWidth = keyWidth;
    // A widget holds one layout at a time, so the old one must go first. Nested layouts go with
    // it, the line grid included, but the widgets stay children of the panel.
    delete layout();
    HomeDigitKeyBoardSettings keys = salesKeypadSettings(m_controller);
    // A narrow column lays the keypad across its width, its keys about square.
    if (narrow) {
        keys.keyWidth = keyWidth;
        // With h(55) at 55, a key 68 wide becomes 55 high and one 40 wide becomes 48.
        keys.keyHeight = qMin(qRound(ScreenUnits::h(55)), qMax(48, keyWidth));
    }
    delete m_keypad;
    m_keypad = new HomeDigitKeyBoard(keys, this);
    // The two buttons are made for the arrangement: a button keeps the
    // height it was made with.
    const qreal height = narrow ? qMax(56, m_keypad->keyHeight()) : ScreenUnits::h(180);
    delete m_orders;
    // Narrow puts the two buttons side by side, so both get the same height; wide stacks them, and
    // orders keeps its own.
    m_orders = actionButton(Buttons::secondary, "orders", m_openOrders, false, this,
                            narrow ? std::optional<qreal>(height) : std::nullopt);
    delete m_pay;
    m_pay = actionButton(Buttons::primary, "continue_to_payment",
                         [this] {
                             if (m_onAction)
                                 m_onAction(Action::showPayment, {});
                         },
                         lacks("Pos_CheckOut"), this, height);

    auto *lineRow = new QGridLayout;
    lineRow->setSpacing(6);
    for (int i = 0; i < m_lineButtons.size(); ++i)
        lineRow->addWidget(m_lineButtons.at(i), 0, i);
    m_lineGrid = lineRow;
    // The new grid has one row. A leftover true would make fitLineButtons return early, as if the
    // second row were already laid out.
    m_lineTwoRows = false;
    if (!narrow) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(6);
        auto *left = new QVBoxLayout;
        left->setSpacing(6);
        left->addWidget(m_orders);
        left->addWidget(m_pay, 1);
        row->addLayout(left, 2);
        auto *right = new QVBoxLayout;
        right->setSpacing(6);
        right->addLayout(lineRow);
        right->addWidget(m_promotion);
        right->addWidget(m_keypad);
        row->addLayout(right, 3);
        return;
    }
    // Too narrow for two columns (a portrait window): one above the other,
    // the payment last, where the thumb ends.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    column->addLayout(lineRow);
    column->addWidget(m_promotion);
    column->addWidget(m_keypad, 0, Qt::AlignHCenter);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addWidget(m_orders, 1);
    bottom->addWidget(m_pay, 2);
    column->addLayout(bottom);
}

// The order matters: arrange may replace the grid and resets its row state, which fitLineButtons
// then works on.
void OrderActionWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = event->size().width();
    const bool narrow = !fitsSideBySide(width);
    arrange(narrow, narrow ? narrowKeyWidth(width) : 0);
    // The right column's share: a panel 614 wide leaves (614 - 14) * 3 / 5 = 360.
    fitLineButtons(narrow ? width - 8 : (width - 8 - 6) * 3 / 5);
}

AppButton *OrderActionWidget::button(const QString &key) const
{
    return findChild<AppButton *>(key);
}

void OrderActionWidget::showMore()
{
    auto *sheet = new MoreFunctionWidget(m_controller, ScreenUnits::w(180), ScreenUnits::h(64));
    BottomViewOptions options;
    options.showHeader = false;
    GuardedZone::start(AppDialog::showBottomViewDialog(sheet, options));
}

// The amount and the rights that decide which buttons show are read once here, so an open sheet
// does not follow later changes.
MoreFunctionWidget::MoreFunctionWidget(HomeController *controller, qreal buttonWidth, qreal buttonHeight,
                                       QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("moreFunctions"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppColorStyle::backgroundHighlight());
    setPalette(palette);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("more_function")), this);
    AppTextStyle::largeSemibold().applyTo(title);
    column->addWidget(title);
    auto *rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette line = rule->palette();
    line.setColor(QPalette::Window, AppColorStyle::line());
    rule->setPalette(line);
    column->addWidget(rule);

    using Action = HomeController::OrderButtonActions;
    QPointer<MoreFunctionWidget> self = this;
    // The sheet closes before the action runs, so what is passed as then must not depend on the
    // sheet.
    auto closeThen = [self](std::function<void()> then) {
        return [self, then = std::move(then)] {
            if (self)
                DialogHandle::of(self).close();
            then();
        };
    };
    QPointer<HomeController> owner = controller;
    auto press = [owner](Action action) {
        return [owner, action] {
            if (owner)
                GuardedZone::start(owner->onActionButtonPress(action));
        };
    };
    const double amount = controller ? controller->orderModel->amountOfSum.value() : 0.0;
    struct Entry {
        const char *key;
        bool shown;
        bool greyed;
        std::function<void()> onPressed;
    };
    // credit_sales and credit_note exclude each other by sign and start the same action: an amount
    // of 0 shows the first, -5 the second. A missing right hides an entry, except cancel_order,
    // which is greyed. cancel_order and cash_float do without closeThen because guarded() closes
    // the sheet itself, once permission is given.
    const std::vector<Entry> entries{
        {"credit_sales", !lacks("Pos_CreditSale") && amount >= 0, false, closeThen(press(Action::creditSales))},
        {"credit_note", !lacks("Pos_CreditNote") && amount < 0, false, closeThen(press(Action::creditSales))},
        {"order_notes", true, false, closeThen(press(Action::orderNotes))},
        {"cancel_order", true, lacks("Pos_CancelOrder"),
         [self] {
             if (self)
                 GuardedZone::start(self->guarded(QStringLiteral("Pos_CancelOrder"), Action::cancelSales));
         }},
        {"gift_card_sales", true, false, closeThen([] { GuardedZone::start(GiftCardSearchWidget::showForSale()); })},
        {"sale_orders", !lacks("Pos_CheckOut"), false,
         closeThen([owner] {
             // The pointer is a parameter, not a capture: a coroutine copies its parameters into
             // its frame, while captures would die with the temporary lambda.
             GuardedZone::start([](QPointer<HomeController> home) -> QCoro::Task<> {
                 if (home)
                     (void)co_await home->holdAndToNamed(AppRoutes::downpaymentorder);
             }(owner));
         })},
        {"cash_float", true, false,
         [self] {
             if (self)
                 GuardedZone::start(self->guarded(QStringLiteral("Pos_CashFloat"), Action::cashFloat));
         }},
    };
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    int index = 0;
    // A window of 800 and buttons of 180 give 752 / 192, so 3 a row; a tiny window still gets 1.
    const int perRow = qMax(1, int((ScreenUnits::instance()->windowSize().width() - 48) / (buttonWidth + 12)));
    for (const Entry &entry : entries) {
        if (!entry.shown)
            continue;
        AppButton *button = actionButton(Buttons::secondary, entry.key, entry.onPressed, entry.greyed, this,
                                         buttonHeight);
        button->setFixedWidth(qRound(buttonWidth));
        grid->addWidget(button, index / perRow, index % perRow);
        // Counts shown entries only, so hidden ones leave no gap in the grid.
        ++index;
    }
    column->addLayout(grid);
}

// Null for an entry that was not shown.
AppButton *MoreFunctionWidget::button(const QString &key) const
{
    return findChild<AppButton *>(key);
}

// The sheet may be destroyed while the permission is checked. The local pointers outlive it in the
// coroutine's frame, so after the wait they are tested and no member is touched.
QCoro::Task<> MoreFunctionWidget::guarded(QString functionCode, HomeController::OrderButtonActions action)
{
    QPointer<HomeController> owner = m_controller;
    QPointer<MoreFunctionWidget> self = this;
    if (!owner)
        co_return;
    const bool permitted = co_await owner->checkPermission(functionCode);
    if (!permitted)
        co_return;
    // Reached only with permission; a refusal leaves the sheet open for another choice.
    if (self)
        DialogHandle::of(self).close();
    if (owner)
        co_await owner->onActionButtonPress(action);
}
