/*
 * Builds the top-up page as an app bar over the top-up's column, and registers the page with the
 * controller that the column shares.
 */
#include "recharge_page.h"

#include "recharge_controller.h"
#include "recharge_widget.h"

#include "core/leave_page.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/text_tables.h"

#include <QPointer>

RechargePage::RechargePage(std::shared_ptr<RechargeController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("rechargePage"));
    // The controller keeps this in a QPointer, so it reads null once the page is destroyed.
    m_controller->page = this;
    QPointer<RechargePage> self(this);
    QWidget *bar = TakingsPageFrame::appBar(Texts::lookup(QStringLiteral("recharge")), [self] {
        if (self)
            leavePage(self);
    });
    m_content = new RechargeWidget(m_controller);
    TakingsPageFrame::install(this, bar, m_content);
}
