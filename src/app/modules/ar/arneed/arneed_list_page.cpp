/*
 * Lays out the receivables page and turns its presses into coroutines on the shared controller.
 * The constructor builds the panes and the bar, then ties their visibility to the controller's
 * state: two property notifiers, a reload signal and every resize lead to refreshButtons or
 * refreshPanes, which work everything out again from the state. The free functions do the work
 * that waits for dialogs, permissions or other pages. They hold a QPointer to the page and a
 * shared pointer to the controller, so the controller outlives each wait while the page may go.
 */
#include "arneed_list_page.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/ar/ar_app_bar.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/ar/arneed/widgets/arneed_detail_widget.h"
#include "modules/ar/arneed/widgets/arneed_list_screen_widget.h"
#include "modules/framework/login/login_icons.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace arneed_page {

AppButton *barButton(const QString &name, const QString &text, std::function<void()> pressed, QWidget *parent)
{
    AppButtonSettings settings;
    settings.text = text;
    settings.height = 36;
    settings.radius = 8;
    settings.padding = QMargins(12, 0, 12, 0);
    settings.onPressed = std::move(pressed);
    auto *button = new AppButton(Buttons::action, settings, parent);
    button->setObjectName(name);
    return button;
}

// Opens the refund page for the selected bill and reloads the list when the awaited push returns.
// The bill is copied before the first wait, so a row selected meanwhile does not change what is
// refunded.
QCoro::Task<> refundAndReload(QPointer<ArNeedListPage> page, std::shared_ptr<ArNeedListController> controller)
{
    const ArNeedBillDTO bill = controller->state.currentNeed.value();
    const bool granted = co_await controller->checkPermission(QStringLiteral("Pos_Refund"));
    // A bill without a type counts as 0 and, like one of a type other than 1, ends here without a
    // message.
    if (!page || !granted || bill.needType.value_or(0) != 1)
        co_return;
    // The navigator of the window that holds the page comes first; the controller's own serves
    // when that window is not a MainWindow.
    auto *window = qobject_cast<MainWindow *>(page->window());
    Navigator *nav = window ? window->navigator() : controller->navigator;
    if (!nav)
        co_return;
    ArRefundArgs arguments;
    arguments.needBillID = bill.needBillID;
    arguments.clientNeedBillID = bill.clientNeedBillID.value_or(QString());
    arguments.forceFromCloud = controller->state.isFromCloud.value();
    (void)co_await nav->push(AppRoutes::arrefund, std::move(arguments));
    // The page may have been destroyed while the refund was open; then the list is not reloaded.
    if (page)
        co_await controller->fetchArNeedListData();
}

QCoro::Task<> runMenu(QPointer<ArNeedListPage> page, std::shared_ptr<ArNeedListController> controller)
{
    if (!page)
        co_return;
    DialogChoices choices;
    // Hidden entries are left out of the dialog altogether. Each key travels with its translated
    // text, so the choice is matched below by key, whatever the language.
    for (const auto &[key, shown] : page->menuEntries())
        if (shown)
            choices.append({key, Texts::lookup(key)});
    const std::optional<DialogChoice> chosen = co_await AppDialog::showSelectDialog(QString(), choices);
    if (!page || !chosen)
        co_return;
    const QString key = chosen->first.toString();
    if (key == u"print_invoice_a4")
        co_await controller->doPrintAction(PrintContentTypes::printA4);
    else if (key == u"print_invoice_receipt")
        co_await controller->doPrintAction(PrintContentTypes::printTicket);
    else if (key == u"print_gift_receipt")
        co_await controller->doPrintAction(PrintContentTypes::printGiftTicket);
    else if (key == u"printer.print_joblist")
        co_await controller->doPrintAction(PrintContentTypes::printJoblist);
    else if (key == u"email")
        co_await controller->sendEmailAction();
    else if (key == u"customer_unpaid_invoices")
        co_await controller->toNeedClosePage();
}

// Clears the order first and removes the page last, because the clearing is awaited and the page
// must be tested again before its window is asked for. Outside a MainWindow only the clearing
// happens.
QCoro::Task<> leavePage(QPointer<ArNeedListPage> page, std::shared_ptr<ArNeedListController> controller)
{
    co_await controller->clearOrder();
    if (!page)
        co_return;
    auto *window = qobject_cast<MainWindow *>(page->window());
    if (window)
        window->navigator()->removePage(page);
}

} // namespace arneed_page
} // namespace

using namespace arneed_page;

ArNeedListPage::ArNeedListPage(std::shared_ptr<ArNeedListController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arNeedListPage"));
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_listBox = new QFrame(body);
    m_listBox->setObjectName(QStringLiteral("listBox"));
    // The rule names the box by its object name, so the border is drawn on the box alone and not
    // on the widgets inside it.
    m_listBox->setStyleSheet(QStringLiteral("#listBox { border-right: 1px solid %1; }").arg(cssColour(AppColorStyle::line())));
    auto *listColumn = new QVBoxLayout(m_listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_listPane = new ArNeedListScreenWidget(m_controller, m_listBox);
    listColumn->addWidget(m_listPane);
    row->addWidget(m_listBox);
    m_detail = new ArNeedDetailWidget(m_controller, body);
    row->addWidget(m_detail, 1);

    // The bar has to be built before the first refreshButtons, which uses the payment and credit
    // note buttons created here without a null test.
    buildAppBar().frame(this, body);

    QPointer<ArNeedListPage> self(this);
    // The returned notifier is kept in a member because the callback is dropped as soon as the
    // notifier is destroyed.
    m_mobileDetailWatch = m_controller->state.showMobileDetail.addNotifier([self] {
        if (self)
            self->refreshPanes();
    });
    m_refundWatch = m_controller->state.canRefund.addNotifier([self] {
        if (self)
            self->refreshButtons();
    });
    connect(&m_controller->state, &ArNeedListState::currentNeedReloaded, this, &ArNeedListPage::refreshButtons);
    // Notifiers fire on later changes only, so the first state is applied by hand.
    refreshButtons();
    refreshPanes();
}

QString ArNeedListPage::titleKey(const ArNeedListController &controller)
{
    switch (controller.state.showType.value()) {
    case ArNeedListShowType::CustomerInvoices:
        return QStringLiteral("customer_invoices");
    case ArNeedListShowType::CustomerCreditNotes:
        return QStringLiteral("customer_credit_notes");
    default:
        return QStringLiteral("invoices");
    }
}

ArAppBar ArNeedListPage::buildAppBar()
{
    QPointer<ArNeedListPage> self(this);
    const ArAppBar top = ArAppBar::make(this, Texts::lookup(titleKey(*m_controller)), [self] {
        if (self)
            self->goBack();
    });
    QWidget *bar = top.bar;
    QHBoxLayout *row = top.row;
    m_creditNote = barButton(QStringLiteral("creditNote"), Texts::lookup(QStringLiteral("credit_note")),
                             [self] {
                                 if (self)
                                     self->pressCreditNote();
                             },
                             bar);
    row->addWidget(m_creditNote);
    m_payment = barButton(QStringLiteral("payment"), Texts::lookup(QStringLiteral("payment")),
                          [self] {
                              // The click handler returns at once and the payment goes on as a
                              // coroutine; a second press during it is turned away in
                              // pressPayment.
                              if (self)
                                  GuardedZone::start(self->m_controller->pressPayment());
                          },
                          bar);
    row->addWidget(m_payment);
    m_menu = new LoginIconButton(LoginIcon::menu, 22, AppColorStyle::onPrimary(), bar);
    m_menu->setObjectName(QStringLiteral("menu"));
    connect(m_menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->openMenu();
    });
    row->addWidget(m_menu);
    return top;
}

// The gift receipt and the job list depend on the account settings. While no settings are loaded,
// or a flag is absent, they stay hidden; the other four are shown regardless.
QList<std::pair<QString, bool>> ArNeedListPage::menuEntries() const
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    const bool gift = settings && settings->printGiftReceipt.value_or(false);
    const bool jobList = settings && settings->printJobList.value_or(false);
    return {{QStringLiteral("print_invoice_a4"), true},  {QStringLiteral("print_invoice_receipt"), true},
            {QStringLiteral("print_gift_receipt"), gift}, {QStringLiteral("printer.print_joblist"), jobList},
            {QStringLiteral("email"), true},             {QStringLiteral("customer_unpaid_invoices"), true}};
}

void ArNeedListPage::refreshButtons()
{
    const ArNeedBillDTO bill = m_controller->state.currentNeed.value();
    // The empty bill before any choice reads as settled.
    const bool chosen = bill.needBillCode.has_value();
    m_payment->setVisible(chosen && !bill.isPaid());
    // Being on a phone hides the credit note too, so this answer depends on the width as well as
    // on the bill and has to be renewed on resize.
    m_creditNote->setVisible(!bill.clientNeedBillID.value_or(QString()).isEmpty() && bill.needType.value_or(0) != 3
                             && m_controller->state.canRefund.value() && !Responsive::isMobile(this));
}

// On a phone exactly one pane is visible: with showMobileDetail set the detail, otherwise the
// list. On the desktop the flag is ignored and both are shown.
void ArNeedListPage::refreshPanes()
{
    const bool mobile = Responsive::isMobile(this);
    const bool detailOnPhone = mobile && m_controller->state.showMobileDetail.value();
    m_listBox->setVisible(!detailOnPhone);
    // The desktop branch fixes the width, which sets minimum and maximum alike. Both must be
    // released here, or a window shrunk to phone size would keep the desktop column.
    if (mobile) {
        m_listBox->setMinimumWidth(0);
        m_listBox->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_listBox->setFixedWidth(qRound(ScreenUnits::w(400)));
    }
    m_detail->setVisible(!mobile || detailOnPhone);
}

void ArNeedListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshPanes();
    refreshButtons();
}

void ArNeedListPage::goBack()
{
    // Clearing the flag is enough: its notifier calls refreshPanes, which brings the list back.
    // The page itself stays open, and the next press back leaves it.
    if (Responsive::isMobile(this) && m_controller->state.showMobileDetail.value()) {
        m_controller->state.showMobileDetail = false;
        return;
    }
    GuardedZone::start(leavePage(QPointer<ArNeedListPage>(this), m_controller));
}

void ArNeedListPage::openMenu()
{
    GuardedZone::start(runMenu(QPointer<ArNeedListPage>(this), m_controller));
}

void ArNeedListPage::pressCreditNote()
{
    GuardedZone::start(refundAndReload(QPointer<ArNeedListPage>(this), m_controller));
}
