#include "order_action_widget.h"

#include "config/infrastructure_options.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/loyalty/giftcard/gift_card_search_widget.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "modules/sale/home/order_widgets/promotion_reward_view.h"
#include "modules/sale/home/widgets/home_keypad_sheet.h"
#include "startup/guarded_zone.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
namespace order_action {

bool lacks(const char *functionCode)
{
    return infraOptions().authSettings.notInPermission(QString::fromLatin1(functionCode));
}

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
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    auto run = [this](Action action) {
        return [this, action] {
            if (m_onAction)
                m_onAction(action, {});
        };
    };

    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(actionButton(Buttons::secondary, "orders", std::move(openOrders), false, this));
    AppButton *pay = actionButton(Buttons::primary, "continue_to_payment", run(Action::showPayment),
                                  lacks("Pos_CheckOut"), this, ScreenUnits::h(180));
    left->addWidget(pay, 1);
    row->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(actionButton(Buttons::secondary, "void_item", run(Action::voidItem),
                                    lacks("Pos_VoidItem"), this));
    buttons->addWidget(actionButton(Buttons::secondary, "product_info", run(Action::skuInfo), false, this));
    buttons->addWidget(actionButton(Buttons::secondary, "more_function", [this] { showMore(); }, false, this));
    right->addLayout(buttons);

    right->addWidget(new PromotionActionBar(
        controller ? controller->orderModel.get() : nullptr, ScreenUnits::h(28),
        [owner = QPointer<HomeController>(controller)] {
            if (owner)
                GuardedZone::start(owner->addPromotionRewards());
        },
        this));
    HomeDigitKeyBoardSettings keys = salesKeypadSettings(controller);
    m_keypad = new HomeDigitKeyBoard(keys, this);
    right->addWidget(m_keypad);
    row->addLayout(right, 3);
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
        {"cash_float", true, false,
         [self] {
             if (self)
                 GuardedZone::start(self->guarded(QStringLiteral("Pos_CashFloat"), Action::cashFloat));
         }},
    };
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    int index = 0;
    const int perRow = qMax(1, int((ScreenUnits::instance()->windowSize().width() - 48) / (buttonWidth + 12)));
    for (const Entry &entry : entries) {
        if (!entry.shown)
            continue;
        AppButton *button = actionButton(Buttons::secondary, entry.key, entry.onPressed, entry.greyed, this,
                                         buttonHeight);
        button->setFixedWidth(qRound(buttonWidth));
        grid->addWidget(button, index / perRow, index % perRow);
        ++index;
    }
    column->addLayout(grid);
}

AppButton *MoreFunctionWidget::button(const QString &key) const
{
    return findChild<AppButton *>(key);
}

QCoro::Task<> MoreFunctionWidget::guarded(QString functionCode, HomeController::OrderButtonActions action)
{
    QPointer<HomeController> owner = m_controller;
    QPointer<MoreFunctionWidget> self = this;
    if (!owner || !co_await owner->checkPermission(functionCode))
        co_return;
    if (self)
        DialogHandle::of(self).close();
    if (owner)
        co_await owner->onActionButtonPress(action);
}
