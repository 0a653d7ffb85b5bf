/*
 * Builds the frame of the loyalty screen: a coloured bar with back, title, receivables menu and,
 * if permitted, an add button, above the LoyaltyScreenWidget. Clicks in the bar lock a weak
 * pointer to the controller and start one of its coroutines through LoyaltyTasks::startHeld. In
 * the other direction, the controller's currentItem switches the menu's visibility, and its leave
 * callback makes the page remove itself from the navigator with a result.
 */
#include "loyalty_page.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "modules/sale/loyalty/held_task.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/popup/popup_window.h"
#include "modules/framework/login/login_icons.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"
#include "modules/sale/loyalty/customer/loyalty_screen_widget.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <any>

namespace {
namespace loyalty_page {

// Without registered options the answer is no, so a control that depends on it stays away.
bool permitted(const QString &function)
{
    const auto options = ServiceLocator::find<InfrastructureOptions>();
    return options && options->authSettings.inPermission(function);
}

// The parent owns the button. The minimum of 44 leaves a margin around the 24 icon that reacts to
// a finger as well.
QToolButton *iconButton(const QIcon &icon, const char *objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setMinimumSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace loyalty_page
} // namespace

using namespace loyalty_page;

LoyaltyPage::LoyaltyPage(std::shared_ptr<LoyaltyController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("loyaltyPage"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    QPointer<LoyaltyPage> self(this);
    // The controller is shared and may outlive the page, so the callback holds a guarded pointer
    // and does nothing once the page is gone.
    m_controller->leave = [self](CustomerItem item) {
        if (self)
            self->leave(std::move(item));
    };

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("loyaltyBar"));
    // A plain QWidget fills itself with the palette's Window colour only when this is on; without
    // it the colour set below would not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    bar->setPalette(palette);
    bar->setMinimumHeight(mobile ? 52 : qRound(ScreenUnits::h(56)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 12, 4);
    row->setSpacing(4);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), bar);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->goBack();
    });
    row->addWidget(back);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("customer_list")), bar);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(title);
    // The stretch gives the title all spare width and pushes the buttons after it to the right
    // edge.
    row->addWidget(title, 1);

    // The receivables of the shown customer, one row each.
    PopupWindowSettings menu;
    // The menu's lambdas live as long as the button. A shared pointer in them would tie the
    // controller's lifetime to the widget's.
    const std::weak_ptr<LoyaltyController> weak = m_controller;
    // The builder needs the button, yet the button is made from the builder. This shared cell
    // breaks the circle: it is captured empty and filled once the button exists, and it turns null
    // when the button is destroyed.
    auto opener = std::make_shared<QPointer<PopupWindowButton>>();
    menu.windowBuilder = [weak, opener](QVariantAnimation *) -> QWidget * {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("receivablesMenu"));
        box->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(8, 4, 8, 4);
        column->setSpacing(0);
        // The key serves twice, as the entry's object name and as the lookup key of its text. The
        // last field is the controller coroutine that a click starts.
        struct Item {
            const char *key;
            LoyaltyIcon icon;
            QColor colour;
            QCoro::Task<> (LoyaltyController::*open)();
        };
        const Item items[] = {
            {"invoices", LoyaltyIcon::receipt, AppColorStyle::accentPrimary(), &LoyaltyController::toInvoicesPage},
            {"unpaid_invoices", LoyaltyIcon::paid, AppColorStyle::accentWarning(), &LoyaltyController::toNeedClosePage},
            {"credit_note", LoyaltyIcon::creditCard, AppColorStyle::accentSpecial(),
             &LoyaltyController::toCreditNotesPage},
        };
        for (const Item &item : items) {
            auto *entry = new QToolButton(box);
            entry->setObjectName(QString::fromLatin1(item.key));
            entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            entry->setIcon(loyaltyIcon(item.icon, 22, item.colour));
            entry->setText(Texts::lookup(QString::fromLatin1(item.key)));
            entry->setFixedHeight(48);
            entry->setMinimumWidth(200);
            entry->setAutoRaise(true);
            // The member pointer is copied into the lambda because the array ends with the
            // builder, long before a click. The popup is told to close before the task starts, and
            // nothing starts when the controller is gone.
            QObject::connect(entry, &QToolButton::clicked, box, [weak, opener, open = item.open] {
                if (*opener && (*opener)->current())
                    (*opener)->current()->close();
                if (const auto controller = weak.lock())
                    LoyaltyTasks::startHeld(controller, ((*controller).*open)());
            });
            column->addWidget(entry);
        }
        return box;
    };
    auto *menuIcon = new LoginIconButton(LoginIcon::menu, 22, AppColorStyle::onPrimary());
    // The icon is a button itself and would swallow the click; letting the mouse through hands it
    // to the PopupWindowButton around it.
    menuIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *menuButton = new PopupWindowButton(menuIcon, QPointF(0, 8), std::move(menu), bar);
    *opener = menuButton;
    m_menu = menuButton;
    m_menu->setObjectName(QStringLiteral("receivables"));
    row->addWidget(m_menu);
    // Asked once, while the page is built: a permission that changes later shows only in a new
    // page.
    if (permitted(QStringLiteral("Pos_Customer"))) {
        QToolButton *add = iconButton(loyaltyIcon(LoyaltyIcon::add, 24, AppColorStyle::onPrimary()), "addCustomer", bar);
        connect(add, &QToolButton::clicked, this, [weak] {
            if (const auto controller = weak.lock())
                LoyaltyTasks::startHeld(controller, controller->toEditPage(false));
        });
        row->addWidget(add);
    }
    // The notifier reports later changes only, hence the direct call after it for the present
    // value. The handle is kept in a member because destroying it ends the subscription; that also
    // makes the raw this usable. updateMenu uses m_menu, so the menu has to exist before this
    // point.
    m_currentChanged = m_controller->state.currentItem.addNotifier([this] { updateMenu(); });
    updateMenu();

    m_screen = new LoyaltyScreenWidget(m_controller, mobile);
    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    frame.resizeToAvoidBottomInset = false;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(m_screen, frame, this));
}

// The menu shows only for a current entry with an identity code; no entry, no code and an empty
// code all hide it.
void LoyaltyPage::updateMenu()
{
    const std::optional<CustomerItem> current = m_controller->state.currentItem.value();
    m_menu->setVisible(current && !current->identityCode.value_or(QString()).isEmpty());
}

void LoyaltyPage::goBack()
{
    // On the phone the detail covers the list, so the first step back closes it and clears the
    // entry, which also hides the menu through the notifier. Only the next one leaves the page. In
    // the wide layout back leaves at once.
    if (ScreenUnits::instance()->isMobile() && m_controller->state.showCustomerContent.value()) {
        m_controller->state.showCustomerContent = false;
        m_controller->state.currentItem = std::nullopt;
        return;
    }
    // An empty result tells the opener that no entry was picked.
    leave({});
}

// A picked entry travels as a CustomerItem inside std::any, so the receiver has to cast to exactly
// that type.
void LoyaltyPage::leave(std::any result)
{
    // A page whose top-level window is not a MainWindow falls back to the primary one. If there is
    // none either, the call has no effect and the page stays.
    auto *main = qobject_cast<MainWindow *>(window());
    if (!main)
        main = MainWindow::primary();
    if (main)
        main->navigator()->removePage(this, std::move(result));
}
