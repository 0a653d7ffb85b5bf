/*
 * Shows the coupons as a grid of cells with Skip and OK below, inside a page frame with a title
 * bar. Clicks go to the controller, which changes its state properties; notifiers on those
 * properties then bring the cells up to date, so no click handler touches a cell itself. A new
 * coupon list rebuilds the grid, while a new selection only changes the marks. The page passes the
 * payment arguments on before it builds the body, and its back action removes it from the
 * navigator.
 */
#include "coupon_payment_page.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "core/responsive.h"
#include "modules/framework/login/title_bar.h"
#include "modules/sale/payment/coupon/coupon_cell.h"
#include "core/guarded_zone.h"

#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

CouponPaymentWidget::CouponPaymentWidget(std::shared_ptr<CouponPaymentController> controller,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("CouponPaymentWidget"));
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *column = new QVBoxLayout(this);
    const int margin = mobile ? 12 : qRound(ScreenUnits::w(32));
    column->setContentsMargins(margin, margin, margin, margin);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    m_grid = new QGridLayout(host);
    m_grid->setSpacing(mobile ? 8 : qRound(ScreenUnits::w(16)));
    scroll->setWidget(host);
    column->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The button callbacks hold the controller weakly, so they neither keep it alive nor act once
    // it is gone.
    std::weak_ptr<CouponPaymentController> weak = m_controller;
    auto *skip = new AppButton(Buttons::secondary,
                               {.onPressed = [weak] {
                                    if (const auto c = weak.lock())
                                        GuardedZone::start(c->onCouponSkip());
                                },
                                .text = Texts::lookup(QStringLiteral("skip")),
                                .width = mobile ? 140 : ScreenUnits::w(200)});
    skip->setObjectName(QStringLiteral("couponSkip"));
    auto *ok = new AppButton(Buttons::primary,
                             {.onPressed = [weak] {
                                  if (const auto c = weak.lock())
                                      GuardedZone::start(c->onCouponDone());
                              },
                              .text = Texts::lookup(QStringLiteral("ok")),
                              .width = mobile ? 140 : ScreenUnits::w(200)});
    ok->setObjectName(QStringLiteral("couponOk"));
    buttons->addWidget(skip);
    buttons->addSpacing(16);
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);
    // A QPropertyNotifier ends its subscription when it is destroyed, so both are kept for the
    // life of the widget.
    m_notifiers.push_back(m_controller->state.selectedIndex.addNotifier([this] { follow(); }));
    m_notifiers.push_back(m_controller->state.couponList.addNotifier([this] { rebuild(); }));
    // The notifiers report later changes only, so the list already present is drawn here.
    rebuild();
}

// Old cells are deleted through the event loop, not at once, but leave m_cells immediately so that
// follow no longer reaches them.
void CouponPaymentWidget::rebuild()
{
    for (CouponCell *cell : std::as_const(m_cells))
        cell->deleteLater();
    m_cells.clear();
    const bool mobile = ScreenUnits::instance()->isMobile();
    const int columns = mobile ? 1 : 2;
    const QList<CouponItem> coupons = m_controller->state.couponList.value();
    const int selected = m_controller->state.selectedIndex.value();
    for (int i = 0; i < coupons.size(); ++i) {
        // Each cell's callback keeps its own copy of the coupon and its position, so it does not
        // depend on the list after this loop.
        const CouponItem coupon = coupons[i];
        std::weak_ptr<CouponPaymentController> weak = m_controller;
        auto *cell = new CouponCell(CouponPaymentController::cellLabel(i, coupon),
                                    mobile ? 72 : qRound(ScreenUnits::h(96)), [weak, i, coupon] {
                                        if (const auto c = weak.lock())
                                            c->onCouponSelected(i, coupon);
                                    });
        cell->setChosen(selected == i);
        // Fills row by row: with two columns, index 3 lands in row 1, column 1; with one column,
        // each index is its own row.
        m_grid->addWidget(cell, i / columns, i % columns);
        m_cells << cell;
    }
    // The row after the cells takes the spare height, which keeps the cells together at the top.
    m_grid->setRowStretch(m_grid->rowCount(), 1);
}

// Positions in m_cells match those in the coupon list, because rebuild appends in that order. An
// index of -1 leaves no cell chosen.
void CouponPaymentWidget::follow()
{
    const int selected = m_controller->state.selectedIndex.value();
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setChosen(i == selected);
}

CouponPaymentPage::CouponPaymentPage(std::shared_ptr<CouponPaymentController> controller,
                                     const PaymentArgs &arguments, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("CouponPaymentPage"));
    m_controller->setArguments(arguments);
    m_body = new CouponPaymentWidget(m_controller);
    // The title bar callback checks this pointer, so it does nothing once the page is destroyed.
    QPointer<CouponPaymentPage> self(this);
    QivScaffoldSettings frame;
    frame.appBar = loginTitleBar(Texts::lookup(QStringLiteral("coupon")), [self] {
        if (self)
            GuardedZone::start(self->back());
    });
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QivScaffold(m_body, frame));
}

QCoro::Task<> CouponPaymentPage::back()
{
    // The page may be destroyed while the answer is awaited. The local controller copy keeps the
    // controller alive until then, and self tells whether there is still a page to remove.
    QPointer<CouponPaymentPage> self(this);
    const std::shared_ptr<CouponPaymentController> controller = m_controller;
    const bool leave = co_await controller->onWillPopBack();
    if (leave && self && MainWindow::primary())
        MainWindow::primary()->navigator()->removePage(self.data());
}
