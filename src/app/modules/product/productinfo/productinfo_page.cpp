/*
 * Lays out the product screen once, while the page is constructed, from a title bar and two panes
 * that share one controller. On a wide screen the panes stand side by side; on a phone they are
 * stacked in one scroll area. The phone check is read here only, so a built page keeps its layout.
 * Loading and refreshing stay with the controller and the panes.
 */
#include "productinfo_page.h"

#include "core/leave_page.h"
#include "core/screen_units.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/product/productinfo/widgets/product_sales_history_widget.h"
#include "modules/product/productinfo/widgets/product_simple_widget.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/text_tables.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>

ProductInfoPage::ProductInfoPage(std::shared_ptr<ProductInfoController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("productInfoPage"));
    // The bar's callback holds a guarded pointer, so a press that arrives after the page is
    // destroyed does nothing.
    QPointer<ProductInfoPage> self(this);
    QWidget *bar = TakingsPageFrame::appBar(Texts::lookup("product_info"), [self] {
        if (self)
            leavePage(self);
    });
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *body = new QWidget;
    auto *panes = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, body);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    m_product = new ProductSimpleWidget(m_controller, body);
    m_history = new ProductSalesHistoryWidget(m_controller, body);
    if (!mobile) {
        m_product->setFixedWidth(400);
        panes->addWidget(m_product);
        panes->addWidget(TakingsPageFrame::rule(body, true));
        // Stretch 1 gives the history the width left over by the panel's fixed 400 and the rule.
        panes->addWidget(m_history, 1);
        TakingsPageFrame::install(this, bar, body);
        return;
    }
    // A phone has no room beside the panel: the page scrolls, the history
    // under the panel keeps a height of its own to scroll in.
    panes->addWidget(m_product);
    panes->addWidget(TakingsPageFrame::rule(body));
    m_history->setMinimumHeight(480);
    panes->addWidget(m_history);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("productInfoScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    TakingsPageFrame::install(this, bar, scroll);
}
