/*
 * Joins an app bar, whose action removes the page from its navigator, with the history screen;
 * page and screen share one controller.
 */
#include "finalise_takings_history_page.h"

#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "modules/sale/finalisetakings/history/widgets/history_screen_widget.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/text_tables.h"

#include <QPointer>
#include <QVBoxLayout>

FinaliseTakingsHistoryPage::FinaliseTakingsHistoryPage(
    std::shared_ptr<FinaliseTakingsHistoryController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("finaliseTakingsHistoryPage"));
    // The callback holds a guarded pointer, which turns null once the page is destroyed, where a
    // captured raw pointer would dangle.
    QPointer<FinaliseTakingsHistoryPage> self(this);
    QWidget *bar =
        TakingsPageFrame::appBar(Texts::lookup(QStringLiteral("finalise_takings_history")), [self] {
            if (Navigator *nav = TakingsPageFrame::navigatorOf(self))
                nav->removePage(self);
        });
    m_screen = new HistoryScreenWidget(m_controller);
    TakingsPageFrame::install(this, bar, m_screen);
}
