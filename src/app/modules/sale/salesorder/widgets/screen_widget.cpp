/*
 * Places the order list next to one side panel and swaps that panel between detail and refund as
 * the controller's selectedOrder and refundMode change. The three child widgets share the same
 * controller, so a change of its state is what reaches this screen.
 */
#include "screen_widget.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/sale/salesorder/widgets/order_detail_widget.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "modules/sale/salesorder/widgets/refund_widget.h"

#include <QFrame>
#include <QHBoxLayout>

SalesOrderScreenWidget::SalesOrderScreenWidget(std::shared_ptr<SalesOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("salesOrderScreen"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_orders = new OrdersWidget(m_controller);
    row->addWidget(m_orders, 1);
    // On mobile the list is the whole screen: m_detail and m_refund stay null and no notifier is
    // registered, so showPanels, which uses both pointers, must not be called there.
    if (ScreenUnits::instance()->isMobile())
        return;
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    row->addWidget(line);
    const int width = qRound(ScreenUnits::w(480));
    m_detail = new OrderDetailWidget(m_controller);
    m_detail->setFixedWidth(width);
    row->addWidget(m_detail);
    m_refund = new RefundWidget(m_controller);
    m_refund->setFixedWidth(width);
    row->addWidget(m_refund);
    SalesOrderState &state = m_controller->state;
    // A QPropertyNotifier unregisters when destroyed, so the vector keeps both alive. Registering
    // does not run the callback, hence the direct call below.
    m_notifiers.push_back(state.selectedOrder.addNotifier([this] { showPanels(); }));
    m_notifiers.push_back(state.refundMode.addNotifier([this] { showPanels(); }));
    showPanels();
}

// Without a selected order both panels end up hidden, whatever refundMode says.
void SalesOrderScreenWidget::showPanels()
{
    const bool selected = m_controller->state.selectedOrder.value().has_value();
    const bool refund = m_controller->state.refundMode.value();
    // The panel that goes hides first: for a moment both shown would ask
    // the window for room for both.
    QWidget *shown = refund ? static_cast<QWidget *>(m_refund) : m_detail;
    QWidget *hidden = refund ? static_cast<QWidget *>(m_detail) : m_refund;
    hidden->setVisible(false);
    shown->setVisible(selected);
}
