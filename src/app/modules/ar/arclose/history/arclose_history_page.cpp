/*
 * Frames the closing history: a title bar with a menu button above the screen widget, both working
 * on the same controller. The menu opens a selection dialog and passes the choice on to the
 * controller, which prints or mails the closing last loaded into the detail. The page itself holds
 * no data and returns no result when it closes.
 */
#include "arclose_history_page.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/ar/ar_app_bar.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "modules/ar/arclose/history/widgets/arclose_history_screen_widget.h"
#include "modules/framework/login/login_icons.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace arclose_history_page {

// Takes the shared pointer by value, so the controller outlives the wait on the dialog even if the
// page is closed meanwhile.
QCoro::Task<> runMenu(std::shared_ptr<ArCloseHistoryController> controller)
{
    const DialogChoices choices{{0, Texts::lookup(QStringLiteral("print_invoice_a4"))},
                                {1, Texts::lookup(QStringLiteral("email"))}};
    const std::optional<DialogChoice> chosen = co_await AppDialog::showSelectDialog(QString(), choices);
    // A dialog left without a choice does nothing.
    if (!chosen)
        co_return;
    // The keys given in the list above decide: 0 prints on A4, the other entry mails.
    if (chosen->first.toInt() == 0)
        co_await controller->doPrintAction(PrintContentTypes::printA4);
    else
        co_await controller->sendEmailAction();
}

} // namespace arclose_history_page
} // namespace

ArCloseHistoryPage::ArCloseHistoryPage(std::shared_ptr<ArCloseHistoryController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arCloseHistoryPage"));
    QPointer<ArCloseHistoryPage> self(this);
    const ArAppBar top = ArAppBar::make(this, Texts::lookup(QStringLiteral("history")), [self] {
        if (!self)
            return;
        // The window is resolved when the user leaves, and the page is removed only if it sits in
        // a main window.
        if (auto *window = qobject_cast<MainWindow *>(self->window()))
            window->navigator()->removePage(self);
    });
    QWidget *bar = top.bar;
    QHBoxLayout *row = top.row;
    auto *menu = new LoginIconButton(LoginIcon::menu, 22, AppColorStyle::onPrimary(), bar);
    menu->setObjectName(QStringLiteral("menu"));
    connect(menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            GuardedZone::start(arclose_history_page::runMenu(self->m_controller));
    });
    m_menu = menu;
    row->addWidget(menu);
    m_screen = new ArCloseHistoryScreenWidget(m_controller);
    top.frame(this, m_screen);
}
