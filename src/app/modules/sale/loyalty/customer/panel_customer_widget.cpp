/*
 * Shows the controller's entries as a sectioned list and turns taps into controller tasks. A
 * change of the list, the row selection or the count leads to redraw, which refills the model and
 * picks the list or the empty page. The delegate only paints, so taps are read by an event filter
 * on the list's viewport, which asks the delegate where the select button lies and hands the row
 * to tapRow. Painting and hit testing must therefore agree on the button's geometry.
 */
#include "panel_customer_widget.h"

#include "core/guarded_zone.h"
#include "modules/sale/loyalty/held_task.h"
#include "core/theme/app_styles.h"
#include "flavor_service.h"
#include "modules/sale/loyalty/customer/loyalty_controller.h"
#include "modules/sale/loyalty/customer/loyalty_icons.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>

// The three values change together inside one model reset, so views never see new rows with old
// items. The reset also ends the life of pointers that itemAt gave out earlier.
void CustomerListModel::setItems(QList<CustomerItem> items, std::optional<QList<int>> rows, int count)
{
    beginResetModel();
    m_items = std::move(items);
    m_rows = std::move(rows);
    m_count = qMax(0, count);
    endResetModel();
}

// Maps a list row to its entry, or null. With m_rows {4, 7}, row 1 gives entry 7 and row 2 gives
// null. The pointer leads into m_items and holds until the next setItems.
const CustomerItem *CustomerListModel::itemAt(int row) const
{
    if (m_rows) {
        if (row < 0 || row >= m_rows->size())
            return nullptr;
        row = m_rows->at(row);
    }
    // Checked after the mapping too: a kept position may lie beyond m_items when the list has been
    // replaced and the rows have not yet.
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

// The count comes from the controller and may differ from the number of entries. A valid parent
// has no children, since the list is flat.
int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    // A row beyond the entries is an empty row.
    const CustomerItem *item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->customerName.value_or(QString());
    case IndexListRoles::tag:
        return item->indexTag;
    case IndexListRoles::sectionHeader:
        return item->showSectionHeader;
    default:
        return {};
    }
}

CustomerItemDelegate::CustomerItemDelegate(bool mobile, bool forSelect, QObject *parent)
    : IndexSectionDelegate(parent)
    , m_mobile(mobile)
    , m_forSelect(forSelect)
{
}

int CustomerItemDelegate::rowHeight(const QModelIndex &) const
{
    return m_mobile ? 64 : 72;
}

// The strip at the row's end that counts as the select button; paintRow computes the same one, so
// change both together. On a wide layout with row.right() at 307 it starts at 257 and is 50 wide.
// Without forSelect the rectangle is empty and contains no point, so a tap there opens the
// details.
QRect CustomerItemDelegate::selectRect(const QRect &item, const QModelIndex &index) const
{
    if (!m_forSelect)
        return {};
    const QRect row = rowRect(item, index);
    const int width = m_mobile ? 40 : 50;
    return QRect(row.right() - width, row.top(), width, row.height());
}

void CustomerItemDelegate::paintRow(QPainter *painter, const QRect &row, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CustomerListModel *>(index.model());
    // Another model type, such as a proxy, or a row without an entry paints nothing.
    const CustomerItem *item = model ? model->itemAt(index.row()) : nullptr;
    if (!item)
        return;
    const QString name = item->customerName.value_or(QString());
    const int avatar = m_mobile ? 40 : 44;
    const QRect circle(row.left() + 12, row.center().y() - avatar / 2, avatar, avatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppColorStyle::primary());
    painter->drawEllipse(circle);
    painter->setPen(AppColorStyle::onPrimary());
    painter->setFont(AppTextStyle::largeSemibold().font());
    // An empty name leaves the circle without a letter.
    painter->drawText(circle, Qt::AlignCenter, name.left(1).toUpper());

    const int selectWidth = m_forSelect ? (m_mobile ? 40 : 50) : 0;
    const int left = circle.right() + 12;
    // What remains between the avatar and the select button. In a wide row from 0 to 307 the
    // circle ends at 55, the text starts at 67, and with the button its width is 307 - 50 - 8 - 67
    // = 182.
    const QRect text(left, row.top() + 8, row.right() - selectWidth - 8 - left, row.height() - 16);
    const QFont nameFont = AppTextStyle::normalMedium().font();
    const QFont smallFont = AppTextStyle::smallRegular().font();
    const int smallHeight = QFontMetrics(smallFont).height();
    // The name gets the height above the mobile line, less a gap of 2.
    const QRect nameBox(text.left(), text.top(), text.width(), text.height() - smallHeight - 2);
    painter->setFont(nameFont);
    painter->setPen(AppColorStyle::highlight());
    const QFontMetrics nameMetrics(nameFont);
    // At most two lines, cut short with dots.
    const QString shown = nameMetrics.elidedText(name, Qt::ElideRight, nameBox.width() * 2 - nameMetrics.averageCharWidth());
    // The length allowed was two box widths less one average character, which leaves some room for
    // the gap that word wrap makes at the end of the first line.
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, shown);
    int at = text.left();
    const int lineTop = text.bottom() - smallHeight;
    if (!item->memberCode.value_or(QString()).isEmpty()) {
        const int mark = m_mobile ? 10 : 12;
        // Loaded when the first member row is painted and kept for the run, so the flavor is read
        // just once.
        static const QPixmap member(QStringLiteral(":/assets/images/") + FlavorService::flavor() +
                                    QStringLiteral("/icon_member.png"));
        painter->drawPixmap(QRect(at, lineTop + (smallHeight - mark) / 2, mark, mark), member);
        // The mobile moves right only when the mark is drawn; otherwise it starts level with the
        // name.
        at += mark + 4;
    }
    painter->setFont(smallFont);
    painter->setPen(AppColorStyle::hint());
    painter->drawText(QRect(at, lineTop, text.right() - at, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      item->mobile.value_or(QString()));
    if (m_forSelect) {
        const QRect button(row.right() - selectWidth, row.top(), selectWidth, row.height());
        const int size = 24;
        loyaltyIcon(LoyaltyIcon::checkCircle, size, AppColorStyle::primary())
            .paint(painter, QRect(button.center().x() - size / 2, button.center().y() - size / 2, size, size));
    }
    painter->setPen(QPen(AppColorStyle::line(), 1));
    painter->drawLine(QPoint(left, row.bottom()), row.bottomRight());
}

PanelCustomerWidget::PanelCustomerWidget(std::shared_ptr<LoyaltyController> controller, bool mobile,
                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("PanelCustomerWidget"));
    m_stack = new QStackedLayout(this);
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyIndex"));
    // The empty page must be added before the index: redraw selects them as 0 and 1.
    m_stack->addWidget(empty);
    m_index = new IndexListView(mobile, this);
    m_model = new CustomerListModel(this);
    m_delegate = new CustomerItemDelegate(mobile, m_controller->forSelect, this);
    m_index->setModel(m_model);
    m_index->setDelegate(m_delegate);
    // Mouse events of a scroll area arrive at its viewport, so a filter on the list itself would
    // miss them.
    m_index->list()->viewport()->installEventFilter(this);
    m_stack->addWidget(m_index);
    // Each property triggers its own redraw, so an update of all three passes through mixed
    // states, which itemAt's range checks absorb.
    m_listChanged = m_controller->state.customerList.addNotifier([this] { redraw(); });
    m_countChanged = m_controller->state.itemCount.addNotifier([this] { redraw(); });
    m_rowsChanged = m_controller->state.shownRows.addNotifier([this] { redraw(); });
    // Fills the list from the present state; it needs the model and both pages in place.
    redraw();
}

void PanelCustomerWidget::redraw()
{
    const int count = m_controller->state.itemCount.value();
    m_model->setItems(m_controller->state.customerList.value(), m_controller->state.shownRows.value(), count);
    m_stack->setCurrentIndex(count > 0 ? 1 : 0);
}

// A row without an entry is ignored. onSelect counts only when the controller is in select mode;
// otherwise the tap opens the details.
void PanelCustomerWidget::tapRow(int row, bool onSelect)
{
    const CustomerItem *item = m_model->itemAt(row);
    if (!item)
        return;
    if (onSelect && m_controller->forSelect)
        LoyaltyTasks::startHeld(m_controller, m_controller->onItemSelected(*item));
    else
        LoyaltyTasks::startHeld(m_controller, m_controller->onItemDetail(*item));
}

// Watches presses and releases without consuming them, so the list still scrolls and handles them
// itself.
bool PanelCustomerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_index->list()->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
        m_pressedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The sum of both distances decides: 5 across and 7 down is 12 and still a tap, 7 and 6 is
        // 13 and a scroll.
        const QPoint at = mouse->position().toPoint();
        // The end of a drag that scrolled the list is no tap.
        if ((at - m_pressedAt).manhattanLength() > 12)
            return QWidget::eventFilter(watched, event);
        const QModelIndex index = m_index->list()->indexAt(at);
        if (index.isValid() && mouse->button() == Qt::LeftButton) {
            // visualRect, indexAt and the event position all use viewport coordinates, so no
            // mapping is needed.
            const QRect item = m_index->list()->visualRect(index);
            tapRow(index.row(), m_delegate->selectRect(item, index).contains(at));
        }
    }
    return QWidget::eventFilter(watched, event);
}
