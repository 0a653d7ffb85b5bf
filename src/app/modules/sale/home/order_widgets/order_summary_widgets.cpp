/*
 * Draws an order's header and its totals and keeps them in step with the OrderViewModel. The
 * totals are rows built by summaryRow, whose figure labels carry their key as object name; when
 * summaryChanged fires, refresh walks the named labels and asks figure for the text of each key.
 * The header watches single properties through notifiers instead, and writes the chosen sale type
 * back to the order. Both totals widgets hold the order through a QPointer, so one that outlives
 * its order keeps the figures it last showed.
 */
#include "order_summary_widgets.h"

#include "modules/sale/home/order_widgets/promotion_reward_view.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/buttons/status_widgets.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/widgets/push_data_progress_widget.h"
#include "core/guarded_zone.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
namespace order_summary {

// The key does three jobs: it looks up the label text, names the figure label and picks the value
// in figure(). A new row therefore needs a branch in figure(), or its value stays blank. The
// pointer is borrowed, so it has to outlive the call that builds the row, as the literals used
// here do.
struct Row {
    const char *key;
    bool highlighted;
};

QString moneyOf(double value)
{
    return NumberDisplay::toMoneyString(value);
}

// The figure each key shows.
QString figure(const OrderViewModel &order, const QString &key)
{
    if (key == u"amount")
        return moneyOf(order.amountOfSum.value());
    if (key == u"discount")
        return moneyOf(order.discountOfSum.value());
    if (key == u"voucher_discount")
        return moneyOf(order.voucherDiscountOfSum.value());
    if (key == u"total")
        return moneyOf(order.totalOfSum.value());
    if (key == u"total_qty")
        return NumberDisplay::toQuantityString(order.totalQuantityOfSum.value());
    if (key == u"total_includes_gst")
        return moneyOf(order.totalIncludesGstOfSum.value());
    // An unknown key gives an empty string, which refresh would write over the label that carries
    // it.
    return {};
}

// A label that answers a tap itself, so the drawer under it does not toggle.
class TapLabel : public QLabel {
public:
    TapLabel(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QLabel(text, parent)
        , m_onTap(std::move(onTap))
    {
        setProperty("takesTaps", true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A plain QLabel ignores the press and lets it travel to its parent; accepting it keeps the
    // whole tap, press and release, on this label.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Accepted before the test below, so a release with another button or outside the label
        // does not reach the drawer's mouseReleaseEvent either. Sliding off the label before
        // letting go cancels the tap.
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// A label and its figure at the row's two ends; the figure is named by key.
// The discount label opens the breakdown of order.
QWidget *summaryRow(const Row &row, QWidget *parent, QPointer<OrderViewModel> order = {})
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 1, 0, 1);
    const TextStyle style = row.highlighted ? TextStyleExtension::highlight(AppTextStyle::normalSemibold())
                                            : AppTextStyle::normalRegular();
    QString title = Texts::lookup(QString::fromLatin1(row.key));
    if (QLatin1String(row.key) == QLatin1String("discount"))
        title += QStringLiteral(" ⓘ");
    QLabel *name = nullptr;
    // The total rows leave order empty and get a plain label. The lambda keeps a QPointer and
    // tests it again at the tap, because the order may be destroyed while the row is still on
    // screen.
    if (QLatin1String(row.key) == QLatin1String("discount") && order) {
        name = new TapLabel(title, [order] {
            if (order)
                PromotionRewardView::showFor(*order);
        }, line);
        // The name must differ from "discount", which belongs to the figure label and is what
        // value() searches for. Both refresh methods skip this name, since figure() has no text
        // for it and would blank the title.
        name->setObjectName(QStringLiteral("discountLabel"));
    } else {
        name = new QLabel(title, line);
    }
    style.applyTo(name);
    layout->addWidget(name);
    layout->addStretch(1);
    auto *value = new QLabel(line);
    value->setObjectName(QString::fromLatin1(row.key));
    style.applyTo(value);
    layout->addWidget(value);
    return line;
}

} // namespace order_summary
} // namespace

using namespace order_summary;

CustomerBox::CustomerBox(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("customerBox"));
    setCursor(Qt::PointingHandCursor);
}

void CustomerBox::setCustomer(const QString &name, bool isDefault)
{
    setText(name);
    m_default = isDefault;
    // The size hint depends on the name, so the layout has to ask for it again. The update() after
    // it covers a change of isDefault alone, where setText sees the same text and does not
    // repaint.
    updateGeometry();
    update();
}

QSize CustomerBox::sizeHint() const
{
    // 145 w, widened up to 200 w so a usual name is not cut: the header has
    // the room beside the held-orders tile.
    const int needed = QFontMetrics(AppTextStyle::normalRegular().font()).horizontalAdvance(text()) + 8 + 22 + 6 + 12;
    // The sum above matches paintEvent: 8 before the icon, 22 for the icon, 6 between icon and
    // name, 12 to spare. With w() at scale 1, a name 80 wide needs 128 and gets 145, one of 120
    // gets 168, and one of 180 needs 228, gets 200 and is elided.
    const int width = qBound(qRound(ScreenUnits::w(145)), needed, qRound(ScreenUnits::w(200)));
    return {width, 40};
}

void CustomerBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColorStyle::backgroundNormal();
    QColor mark = AppColorStyle::primary();
    if (!m_default) {
        fill = AppColorStyle::accentWarning();
        fill.setAlphaF(0.2);
        mark = QColor(0xE6, 0x4A, 0x19);
    }
    // A pen 1 wide is centred on the outline, so the half-pixel inset keeps the stroke inside the
    // widget and sharp on the straight edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(mark, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    // A person: head and shoulders.
    const qreal side = qMin(22.0, box.height() - 12);
    const QRectF icon(box.left() + 8, box.center().y() - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QRectF(icon.center().x() - side * 0.22, icon.top(), side * 0.44, side * 0.44));
    // Angles are in sixteenths of a degree, so this fills the upper half of a circle. The circle
    // starts halfway down the icon, which makes the shoulders end exactly at the icon's bottom
    // edge.
    p.drawChord(QRectF(icon.left(), icon.top() + side * 0.5, side, side), 0, 180 * 16);
    p.setPen(AppColorStyle::onBackground());
    p.setFont(AppTextStyle::normalRegular().font());
    const QRectF textBox(icon.right() + 6, box.top(), box.right() - icon.right() - 12, box.height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
}

HeldOrdersTile::HeldOrdersTile(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("heldOrders"));
    setCursor(Qt::PointingHandCursor);
    // The leading spaces are part of text(): sizeHint measures them, and centring the whole string
    // moves the words away from the badge in the start corner.
    setText(QStringLiteral("   ") + Texts::lookup(QStringLiteral("on_hold")));
}

void HeldOrdersTile::setCount(int count)
{
    // A repaint is enough here, as sizeHint does not read the count.
    m_count = count;
    update();
}

QSize HeldOrdersTile::sizeHint() const
{
    const int text = QFontMetrics(AppTextStyle::smallRegular().font()).horizontalAdvance(this->text());
    return {qMax(qRound(ScreenUnits::w(90)), text + 16), 40};
}

void HeldOrdersTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box starts 6.5 down so that the badge, which begins at 0 and is 16 high, overhangs its
    // top edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 6.5, -0.5, -0.5);
    p.setPen(QPen(AppColorStyle::line(), 1));
    p.setBrush(isDown() ? AppColorStyle::backgroundHighlight() : AppColorStyle::backgroundNormal());
    p.drawRoundedRect(box, 8, 8);
    p.setPen(AppColorStyle::onBackground());
    p.setFont(AppTextStyle::smallRegular().font());
    p.drawText(box, Qt::AlignCenter, text());
    // The badge at the top start corner.
    QFont font = AppTextStyle::miniSemibold().font();
    p.setFont(font);
    const QString number = QString::number(m_count);
    // With 8 as radius and 16 as height, the least width of 16 gives a circle. A number 7 wide
    // stays at 16, one 14 wide stretches the badge to 22. A count of 0 is drawn too.
    const qreal width = qMax(16.0, QFontMetricsF(font).horizontalAdvance(number) + 8);
    const QRectF badge(2, 0, width, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColorStyle::primary());
    p.drawRoundedRect(badge, 8, 8);
    p.setPen(AppColorStyle::onPrimary());
    p.drawText(badge, Qt::AlignCenter, number);
}

OrderHeaderWidget::OrderHeaderWidget(HomeController *controller, std::function<void()> selectCustomer,
                                     QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("orderHeader"));
    auto *row = new QHBoxLayout(this);
    // Gaps shrink with a narrow box (a portrait window) so the three fit.
    const int gap = qBound(4, qRound(ScreenUnits::w(8)), 8);
    row->setContentsMargins(gap, 0, gap, 0);
    row->setSpacing(gap);
    const QString sale = Texts::lookup(QStringLiteral("sale"));
    const QString wholesale = Texts::lookup(QStringLiteral("wholesale"));
    ButtonSelectSettings choice;
    choice.items = {sale, wholesale};
    choice.height = 36;
    const int padding = qBound(6, qRound(ScreenUnits::w(10)), 10);
    choice.padding = QMargins(padding, 0, padding, 0);
    // Sale type 1 is wholesale; another value, or no controller, shows as sale.
    choice.selected = controller && controller->orderModel->saleType.value() == 1 ? wholesale : sale;
    QPointer<HomeController> owner = controller;
    // The choice comes back as its translated text, so the two texts must differ for the
    // comparison to tell them apart.
    choice.onChanged = [owner, wholesale](const QString &item) {
        if (owner)
            owner->orderModel->saleType = item == wholesale ? 1 : 0;
    };
    m_saleType = new ButtonSelect(choice, this);
    m_saleType->setObjectName(QStringLiteral("saleTypeSwitch"));
    row->addWidget(m_saleType);
    row->addStretch(1);
    m_held = new HeldOrdersTile(this);
    connect(m_held, &QAbstractButton::clicked, this, [owner] {
        if (owner)
            GuardedZone::start(owner->onActionButtonPress(HomeController::OrderButtonActions::onHoldOrder));
    });
    row->addWidget(m_held);
    m_customer = new CustomerBox(this);
    connect(m_customer, &QAbstractButton::clicked, this, [selectCustomer = std::move(selectCustomer)] {
        if (selectCustomer)
            selectCustomer();
    });
    row->addWidget(m_customer);
    // Where the box is short of room the customer's name gives way; the
    // sale type and the held orders stay whole.
    m_saleType->setMinimumWidth(m_saleType->sizeHint().width());
    m_held->setMinimumWidth(m_held->sizeHint().width());
    // 48 is the 8 + 22 + 6 + 12 that sizeHint adds around the name, so the icon still fits when
    // the name is squeezed out.
    m_customer->setMinimumWidth(48);
    if (PushDataProgressWidget::placed())
        row->addWidget(new PushDataProgressWidget(this));
    // Without a controller the header is still laid out, but stays at its defaults: count 0 and an
    // untinted customer box.
    if (!controller)
        return;
    OrderViewModel &order = *controller->orderModel;
    auto customer = [this] {
        const OrderViewModel &order = *m_controller->orderModel;
        m_customer->setCustomer(order.cusName.value(), order.isDefaultCustomer.value());
    };
    // Name and default flag share one handler because setCustomer takes both. The notifiers are
    // kept as a member since destroying one ends its callback, which also stops the callbacks
    // before the child widgets are deleted.
    m_notifiers.push_back(order.cusName.addNotifier(customer));
    m_notifiers.push_back(order.isDefaultCustomer.addNotifier(customer));
    m_notifiers.push_back(order.saleType.addNotifier([this, sale, wholesale] {
        m_saleType->setSelected(m_controller->orderModel->saleType.value() == 1 ? wholesale : sale);
    }));
    m_notifiers.push_back(controller->state.heldOrderCount.addNotifier(
        [this] { m_held->setCount(m_controller->state.heldOrderCount.value()); }));
    // addNotifier reports later changes only, so the present values are put in by hand.
    customer();
    m_held->setCount(controller->state.heldOrderCount.value());
}

OrderItemSummaryWidget::OrderItemSummaryWidget(OrderViewModel *order, QWidget *parent)
    : QWidget(parent)
    , m_order(order)
{
    setObjectName(QStringLiteral("orderSummary"));
    // Order matters: arrange puts the first half of m_rows in the left column and the second half
    // in the right.
    for (const Row &row : {Row{"amount", false}, Row{"discount", false}, Row{"voucher_discount", false}})
        m_rows.append(summaryRow(row, this, m_order));
    for (const Row &row : {Row{"total", true}, Row{"total_qty", true}, Row{"total_includes_gst", false}})
        m_rows.append(summaryRow(row, this));
    arrange(false);
    if (m_order)
        connect(m_order, &OrderViewModel::summaryChanged, this, &OrderItemSummaryWidget::refresh);
    refresh();
}

void OrderItemSummaryWidget::arrange(bool oneColumn)
{
    // The layout() test lets the constructor's arrange(false) through, although m_oneColumn is
    // already false. Later calls with the same answer, as in most steps of a resize, stop here.
    if (layout() && oneColumn == m_oneColumn)
        return;
    m_oneColumn = oneColumn;
    // A widget holds one layout at a time, so the old one must go before the new grid is
    // installed. The rows belong to this widget, not to the layout, and survive.
    delete layout();
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(qRound(ScreenUnits::w(16)));
    grid->setVerticalSpacing(0);
    // With six rows half is 3: index 4, total_qty, lands in row 1 of column 1, beside discount.
    const int half = int(m_rows.size()) / 2;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (oneColumn)
            grid->addWidget(m_rows.at(i), i, 0);
        else
            grid->addWidget(m_rows.at(i), i % half, i / half);
    }
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnStretch(column, 1);
}

void OrderItemSummaryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Side by side while both columns show their labels whole.
    const int half = int(m_rows.size()) / 2;
    int left = 0;
    int right = 0;
    for (int i = 0; i < m_rows.size(); ++i)
        (i < half ? left : right) = qMax(i < half ? left : right, m_rows.at(i)->sizeHint().width());
    // The columns stretch equally, so both need the width of the widest row; 16 is the grid's left
    // and right margins. With w(16) at 16 and a widest row of 150 the limit is 332: a width of 320
    // gives one column, 340 gives two.
    arrange(16 + qRound(ScreenUnits::w(16)) + 2 * qMax(left, right) > event->size().width());
}

QString OrderItemSummaryWidget::value(const QString &key) const
{
    const QLabel *label = findChild<QLabel *>(key);
    return label ? label->text() : QString();
}

void OrderItemSummaryWidget::refresh()
{
    if (!m_order)
        return;
    // Labels without a name are titles and are left alone. A named label added here must have a
    // key that figure() knows or be excluded like discountLabel.
    for (QLabel *label : findChildren<QLabel *>())
        if (!label->objectName().isEmpty() && label->objectName() != QStringLiteral("discountLabel"))
            label->setText(figure(*m_order, label->objectName()));
}

OrderItemSummaryDrawerWidget::OrderItemSummaryDrawerWidget(OrderViewModel *order, bool open,
                                                           std::function<void()> onToggle, QWidget *parent)
    : QWidget(parent)
    , m_order(order)
    , m_open(open)
    , m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("orderSummaryDrawer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->addWidget(summaryRow(Row{"total", true}, this), 1);
    // Left without an object name so that refresh does not overwrite the arrow.
    m_arrow = new QLabel(this);
    TextStyleExtension::highlight(AppTextStyle::normalSemibold()).applyTo(m_arrow);
    top->addWidget(m_arrow);
    column->addLayout(top);
    column->addWidget(summaryRow(Row{"total_qty", true}, this));
    for (const char *key : {"amount", "discount", "voucher_discount", "total_includes_gst"}) {
        QWidget *row = summaryRow(Row{key, false}, this, m_order);
        column->addWidget(row);
        m_more.append(row);
    }
    if (m_order)
        connect(m_order, &OrderViewModel::summaryChanged, this, &OrderItemSummaryDrawerWidget::refresh);
    // Runs after the rows and the arrow exist, since it touches both.
    setOpen(open);
    refresh();
}

void OrderItemSummaryDrawerWidget::setOpen(bool open)
{
    m_open = open;
    for (QWidget *row : m_more)
        row->setVisible(open);
    m_arrow->setText(open ? QStringLiteral("▴") : QStringLiteral("▾"));
}

QString OrderItemSummaryDrawerWidget::value(const QString &key) const
{
    // Hidden rows are found too, so this also answers for a closed drawer. A key without a label
    // gives an empty string.
    const QLabel *label = findChild<QLabel *>(key);
    return label ? label->text() : QString();
}

void OrderItemSummaryDrawerWidget::refresh()
{
    if (!m_order)
        return;
    for (QLabel *label : findChildren<QLabel *>())
        if (!label->objectName().isEmpty() && label->objectName() != QStringLiteral("discountLabel"))
            label->setText(figure(*m_order, label->objectName()));
}

void OrderItemSummaryDrawerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Only reports the tap; m_open stays as it is until setOpen is called.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onToggle)
        m_onToggle();
}
