/*
 * Builds the screen for closing a customer's open receivables: a title bar with history and
 * refresh actions over the list widget, with page and widget sharing one controller. Refresh runs
 * through a debounced callback into the controller's fetch, and history pushes its own route for
 * the same customer. Leaving hands the controller's changed flag to the navigator along with the
 * page.
 */
#include "arclose_page.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "event_bus/event_filter.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "modules/ar/ar_app_bar.h"
#include "modules/ar/arclose/arclose_controller.h"
#include "modules/ar/arclose/widgets/arclose_screen_widget.h"
#include "modules/framework/login/login_icons.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

ArClosePage::ArClosePage(std::shared_ptr<ArCloseController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arClosePage"));
    QPointer<ArClosePage> self(this);
    const ArAppBar top = ArAppBar::make(this, Texts::lookup(QStringLiteral("customer_unpaid_invoices")), [self] {
        if (self)
            self->leave();
    });
    QWidget *bar = top.bar;
    QHBoxLayout *row = top.row;
    AppButtonSettings history;
    history.text = Texts::lookup(QStringLiteral("history"));
    history.height = 36;
    history.radius = 8;
    history.textStyle = AppTextStyle::normalMedium().withColor(AppColorStyle::onPrimary());
    history.backgroundColor = Qt::transparent;
    // The window is looked up at the press, because the page need not sit in a main window yet
    // while it is being built.
    history.onPressed = [self] {
        if (!self)
            return;
        auto *window = qobject_cast<MainWindow *>(self->window());
        if (!window)
            return;
        ArCloseHistoryArgs arguments;
        arguments.cusCode = self->m_controller->state.cusCode.value();
        // Navigator and arguments go in as coroutine parameters, which are copied into its frame.
        // Captures would die with the temporary lambda while the push is still awaited.
        GuardedZone::start([](Navigator *nav, ArCloseHistoryArgs args) -> QCoro::Task<> {
            (void)co_await nav->push(AppRoutes::arclosehistory, std::move(args));
        }(window->navigator(), arguments));
    };
    m_history = new AppButton(Buttons::thirdly, history, bar);
    m_history->setObjectName(QStringLiteral("history"));
    row->addWidget(m_history);
    // Built once and kept as a member, so that repeated refresh presses meet in the same debounce.
    m_debouncedRefresh = EventFilter::debounce([self] {
        if (self)
            GuardedZone::start(self->m_controller->fetchData());
    });
    m_refresh = qobject_cast<QAbstractButton *>(top.addRefresh([self] {
        if (self)
            self->m_debouncedRefresh();
    }));

    m_screen = new ArCloseScreenWidget(m_controller);
    top.frame(this, m_screen);
}

void ArClosePage::leave()
{
    auto *window = qobject_cast<MainWindow *>(this->window());
    if (window)
        window->navigator()->removePage(this, m_controller->changedReceivables);
}
