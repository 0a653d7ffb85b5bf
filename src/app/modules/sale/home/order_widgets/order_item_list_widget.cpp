/*
 * Shows an order's visible lines as a table and turns taps on its cells into selections, edits and
 * deletions. The model mirrors the order's line list row by row. The delegate measures and paints
 * each row, and the widget puts header, list and add button together. Changes in the order reach
 * the model through notifications, and the model's signals make the view repaint or scroll. A tap
 * goes the other way: position to row, row to cell box, then to a handler or the order's selected
 * index. Header, painting and hit tests share one set of column widths, so relayout() has to push
 * these to the delegate before anything is measured.
 */
#include "order_item_list_widget.h"

#include "config/infrastructure_auth_settings.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/common/json_number.h"
#include "global_widgets/buttons/app_button.h"
#include "core/responsive.h"
#include "core/guarded_zone.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
namespace order_item_list {

// Rounds to whole pixels, so a column in the header and the same column in the rows come out
// equally wide.
int ux(qreal n)
{
    return qRound(ScreenUnits::w(n));
}

int uy(qreal n)
{
    return qRound(ScreenUnits::h(n));
}

// The text cut to at most maxLines lines of width, the last one elided.
QString wrapped(const QString &text, const QFont &font, int width, int maxLines, int *lines)
{
    QFontMetrics metrics(font);
    // Empty text reports 0 lines, so it takes up no height. Text without any room is handed back
    // uncut and counted as one line.
    if (width <= 0 || text.isEmpty()) {
        *lines = text.isEmpty() ? 0 : 1;
        return text;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList parts;
    int count = 0;
    // createLine() returns an invalid line once the text is used up, which ends the loop when the
    // text needs fewer than maxLines lines.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
        if (count == maxLines) {
            // The whole rest of the text is elided here, not just this line's share, so the
            // ellipsis shows that more follows. With maxLines 2, a text needing three lines gives
            // its first line as laid out and everything after it cut to one width; a text that
            // fits in two lines comes out whole.
            parts.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // The space at which a line broke would otherwise stay at its end.
        parts.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    *lines = qMax(1, count);
    // The breaks are fixed in the string, so painting needs no word wrap and shows as many lines
    // as were counted for the height.
    return parts.join(QLatin1Char('\n'));
}

void paintTag(QPainter &p, const QRectF &box, const QColor &colour)
{
    // An outlined price tag pointing left.
    QPainterPath path;
    // Half the height is also the depth of the point, which gives it 45 degree slopes. In a 14 by
    // 12 box the point takes the left 6 pixels and the body the other 8.
    const qreal m = box.height() / 2;
    path.moveTo(box.left(), box.top() + m);
    path.lineTo(box.left() + m, box.top());
    path.lineTo(box.right(), box.top());
    path.lineTo(box.right(), box.bottom());
    path.lineTo(box.left() + m, box.bottom());
    path.closeSubpath();
    p.save();
    p.setPen(QPen(colour, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.drawEllipse(QPointF(box.left() + m, box.top() + m), 1.2, 1.2);
    p.restore();
}

void paintListIcon(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, qMax(1.5, box.height() / 12)));
    for (int i = 0; i < 3; ++i) {
        // The three entries sit at 0.3, 0.5 and 0.7 of the height, each a dot with a line to its
        // right. In a 24 pixel box the dot is at x 4.8 and the line runs from 8.4 to 20.4.
        const qreal y = box.top() + box.height() * (0.3 + 0.2 * i);
        p.drawPoint(QPointF(box.left() + box.width() * 0.2, y));
        p.drawLine(QPointF(box.left() + box.width() * 0.35, y), QPointF(box.right() - box.width() * 0.15, y));
    }
    p.restore();
}

void paintGift(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    // The body starts at 0.35 of the height, just where the two loops of the bow end (0.1 + 0.25),
    // so the bow rests on the lid at any size.
    const QRectF body = box.adjusted(box.width() * 0.1, box.height() * 0.35, -box.width() * 0.1, -box.height() * 0.1);
    p.drawRect(body);
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), body.bottom()));
    p.drawLine(QPointF(body.left(), body.top() + body.height() * 0.3), QPointF(body.right(), body.top() + body.height() * 0.3));
    p.drawEllipse(QRectF(body.center().x() - box.width() * 0.25, box.top() + box.height() * 0.1, box.width() * 0.25, box.height() * 0.25));
    p.drawEllipse(QRectF(body.center().x(), box.top() + box.height() * 0.1, box.width() * 0.25, box.height() * 0.25));
    p.restore();
}

void paintInfo(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    QFont font = p.font();
    // The letter scales with the circle but stays at 8 pixels or more: a box of 18 gives 12, a box
    // of 10 would give 7 and is raised to 8.
    font.setPixelSize(qMax(8, int(box.height() * 0.7)));
    font.setBold(true);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("i"));
    p.restore();
}

void paintDelete(QPainter &p, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setPen(QPen(colour, 1.6));
    // The bin scales with the box, while lid and handle keep fixed distances of 2 and 5 pixels
    // above it. In a 24 pixel box the bin spans x 6 to 18 and the lid 3.6 to 20.4.
    const QRectF bin = box.adjusted(box.width() * 0.25, box.height() * 0.3, -box.width() * 0.25, -box.height() * 0.1);
    p.drawRect(bin);
    p.drawLine(QPointF(box.left() + box.width() * 0.15, bin.top() - 2), QPointF(box.right() - box.width() * 0.15, bin.top() - 2));
    p.drawLine(QPointF(box.center().x() - 3, bin.top() - 5), QPointF(box.center().x() + 3, bin.top() - 5));
    p.restore();
}

QIcon plusIcon(int size, const QColor &colour)
{
    // Twice the pixels at a device pixel ratio of 2 keep the strokes sharp on dense screens.
    // Drawing still uses logical units: for size 16 the pixmap is 32 pixels wide and the strokes
    // run from 2 to 14.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2));
    p.drawLine(QPointF(size / 2.0, 2), QPointF(size / 2.0, size - 2));
    p.drawLine(QPointF(2, size / 2.0), QPointF(size - 2, size / 2.0));
    return QIcon(pixmap);
}

double numberOf(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// A one-pixel rule in the middle of 16 h.
class OrderItemDivider : public QWidget {
public:
    explicit OrderItemDivider(QWidget *parent)
        : QWidget(parent)
    {
        // At the minimum of 3 the rule falls on y 1, with one empty pixel above and one below.
        setFixedHeight(qMax(3, uy(16)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() / 2, width(), 1), AppColorStyle::line());
    }
};

} // namespace order_item_list
} // namespace

using namespace order_item_list;

// Model.

OrderItemListModel::OrderItemListModel(OrderViewModel *order, QObject *parent)
    : QAbstractListModel(parent)
    , m_order(order)
{
    // Without an order the model stays empty and connects to nothing.
    if (!m_order)
        return;
    // The rows are filled without begin and end calls, as no view can be attached during
    // construction.
    m_rows = m_order->showOrderItemList();
    m_selected = m_order->orderItemSelectedIndex.value();
    // This calls sync() even if no row comes or goes, since sync() also announces changed contents
    // of the rows that stay.
    connect(m_order, &OrderViewModel::summaryChanged, this, [this] { sync(); });
    // A QPropertyNotifier ends its subscription when destroyed, so the handles are kept in a
    // member. Dropping them would silence the callbacks at once; keeping them ends the callbacks
    // together with the model.
    m_notifiers.push_back(m_order->visibleItemCount.addNotifier([this] { sync(); }));
    m_notifiers.push_back(m_order->orderItemSelectedIndex.addNotifier([this] { selectionMoved(); }));
}

int OrderItemListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OrderItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const OrderLine &line = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return line->getSimpleDisplayMaterialName();
    // The delegate gets a bare pointer borrowed from the row, good for the current call only. Code
    // that holds on to a line should take the OrderLine from lineAt(), as the tap handling does.
    if (role == lineRole)
        return QVariant::fromValue(static_cast<void *>(line.get()));
    return {};
}

// Works in two passes, removals and then insertions, comparing lines by identity and not by
// content. Rows A B C D with A D E wanted: B and C leave as one block, then E is inserted at row
// 2. Each block is wrapped in its begin and end calls, so an attached view follows every step.
bool OrderItemListModel::sync()
{
    if (!m_order)
        return false;
    const QList<OrderLine> wanted = m_order->showOrderItemList();
    bool moved = false;
    // Rows whose line is no longer visible go first, from the end.
    QSet<const SalesOrderItemDTO *> keep;
    for (const OrderLine &line : wanted)
        keep.insert(line.get());
    // Going from the end keeps the lower row numbers valid while rows are taken out.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (keep.contains(m_rows.at(row).get()))
            continue;
        int first = row;
        // Neighbouring rows that leave together are widened into a single removal, so the view
        // gets one notice for the block.
        while (first > 0 && !keep.contains(m_rows.at(first - 1).get()))
            --first;
        beginRemoveRows({}, first, row);
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        moved = true;
        // The row before first is known to stay or does not exist, so the scan can go on below the
        // block.
        row = first;
    }
    // Then new lines are inserted where they stand; the visible lines keep
    // their relative order, so a walk in step finds every gap.
    int row = 0;
    while (row < wanted.size()) {
        if (row < m_rows.size() && m_rows.at(row) == wanted.at(row)) {
            ++row;
            continue;
        }
        // Past the last row value() gives a null line, which matches nothing wanted, so all
        // remaining wanted lines are inserted as one block.
        const OrderLine next = m_rows.value(row);
        int end = row;
        // The line at row already differs from next, so end moves on by at least one and the outer
        // loop cannot stall. If next does not come again, the block runs to the end and the
        // comparison after the loop catches the surplus rows.
        while (end < wanted.size() && wanted.at(end) != next)
            ++end;
        beginInsertRows({}, row, end - 1);
        for (int i = row; i < end; ++i)
            m_rows.insert(i, wanted.at(i));
        endInsertRows();
        moved = true;
        row = end;
    }
    if (m_rows != wanted) {
        // Lines never change places; should they, the rows start over.
        beginResetModel();
        m_rows = wanted;
        endResetModel();
        moved = true;
    }
    // A line can change its quantity or price while staying the same object, which the identity
    // comparison cannot see, so all rows are announced as changed.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    // Sent once, after all steps are done, and for removals and a reset as well as for insertions.
    if (moved)
        emit rowsChangedInCount();
    return moved;
}

// Repaints just the row that lost the highlight and the one that gained it: going from 2 to 5
// touches rows 2 and 5. The property holds only the new index, so m_selected remembers the old
// one. The range check skips an index that stands for no row.
void OrderItemListModel::selectionMoved()
{
    const int now = m_order->orderItemSelectedIndex.value();
    const int before = m_selected;
    m_selected = now;
    for (int row : {before, now})
        if (row >= 0 && row < m_rows.size())
            emit dataChanged(index(row), index(row));
}

// Columns.

int OrderItemColumns::quantity() const { return mobile ? 50 : ux(60); }
// The mobile layout uses plain pixel widths, the other one scales with the screen units.
int OrderItemColumns::price() const { return mobile ? 100 : ux(100); }
// A narrow window (a portrait one) shrinks the columns faster than the text:
// a percentage column keeps room for "100.00%".
static int orderPercentColumn()
{
    // Measured in the font the percentages are painted with. If ux(60) shrinks to 40 and the text
    // needs 52, the column becomes 56.
    const int text = QFontMetrics(AppTextStyle::normalRegular().font()).horizontalAdvance(QStringLiteral("100.00%"));
    return qMax(ux(60), text + 4);
}

// A width of 0 means the column does not exist: cells() then leaves its box invalid, and painting
// and hit tests pass over it. The same goes for gst() and remove() outside the mobile layout.
int OrderItemColumns::margin() const { return showMargin ? (mobile ? 60 : orderPercentColumn()) : 0; }
int OrderItemColumns::amount() const { return mobile ? 100 : ux(100); }
int OrderItemColumns::discount() const { return mobile ? 60 : orderPercentColumn(); }
int OrderItemColumns::gst() const { return mobile ? 100 : 0; }
int OrderItemColumns::remove() const { return mobile ? 80 : 0; }

int OrderItemColumns::fixedWidth() const
{
    // Hidden columns add 0. In the mobile layout with margin this is 50 + 100 + 60 + 100 + 60 +
    // 100 + 80 = 550 pixels; the name gets whatever the viewport has beyond that.
    return quantity() + price() + margin() + amount() + discount() + gst() + remove();
}

OrderItemCells::Cell OrderItemCells::hit(const QPoint &point) const
{
    // The badge lies inside the name box and wins there.
    if (badge.contains(point))
        return Cell::serialBadge;
    const std::pair<const QRect *, Cell> boxes[] = {
        {&quantity, Cell::quantity}, {&price, Cell::price},   {&margin, Cell::margin},
        {&amount, Cell::amount},     {&discount, Cell::discount}, {&gst, Cell::gst},
        {&remove, Cell::remove},     {&nameBox, Cell::name}};
    // Boxes of hidden columns are still default QRects, which are invalid, so they can never be
    // hit. A point in the row's side margins matches nothing and gives none.
    for (const auto &[box, cell] : boxes)
        if (box->isValid() && box->contains(point))
            return cell;
    return Cell::none;
}

// Delegate.

struct OrderItemDelegate::Metrics {
    // The texts here already carry their line breaks and ellipsis, ready to be drawn.
    QString name;
    int nameLines = 1;
    QString colour;
    // 0 means that the line has no colour text; neither height nor gap is then added for it.
    // detailLines works the same way.
    int colourLines = 0;
    QString detail;
    int detailLines = 0;
    bool badge = false;
    bool reward = false;
    // The height of the whole row, paddings included.
    int height = 0;
};

OrderItemDelegate::OrderItemDelegate(QListView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QString OrderItemDelegate::nameText(const SalesOrderItemDTO &line, bool mobile)
{
    // For a line named Tea with unit box and model T1 the mobile text is "Tea(box)" and the other
    // one "Tea - T1", or just "Tea" if the model is empty.
    const QString name = line.getSimpleDisplayMaterialName();
    if (mobile)
        return name + u'(' + line.unitName.value_or(QString()) + u')';
    const QString model = line.model.value_or(QString());
    return model.isEmpty() ? name : name + QStringLiteral(" - ") + model;
}

bool OrderItemDelegate::showsPromotionTag(const SalesOrderItemDTO &line, bool mobile)
{
    // The mobile layout looks at promotionPriceID alone, so a line with only a sellPromotionID
    // gets its tag in the wide layout but not here. Absent and 0 both mean no promotion.
    if (mobile)
        return line.promotionPriceID.value_or(0) != 0;
    return line.promotionPriceID.value_or(0) != 0 || line.sellPromotionID.value_or(0) != 0;
}

bool OrderItemDelegate::showsSerialBadge(const SalesOrderItemDTO &line)
{
    return line.exTrackingType.value_or(0) != 0;
}

QString OrderItemDelegate::rewardText(const SalesOrderItemDTO &line,
                                      const std::optional<SellPromotionRewardResult> &result)
{
    // The description is looked up by the line's referBusinessID. Without a result, or without a
    // description for that id, the general promotion label is shown.
    if (result)
        if (const std::optional<QString> text = result->getRewardDesc(line.referBusinessID))
            return *text;
    return Texts::lookup(QStringLiteral("promotion"));
}

QString OrderItemDelegate::detailText(const SalesOrderItemDTO &line, bool mobile)
{
    return mobile ? line.subModel.value_or(QString()) : line.subDescription();
}

// Adds up the row from top to bottom: name, colour, details with badge, reward. cells() and
// paint() walk down with the same gaps and line heights, so a change here has to be made there
// too. With uy(4) = 4, a 20 pixel name line and an 18 pixel detail line the height is 8 + 20 + 4 +
// 18 = 50; a badge lifts the 18 to 26 and the row to 58.
OrderItemDelegate::Metrics OrderItemDelegate::metrics(const SalesOrderItemDTO &line,
                                                      int nameWidth) const
{
    const bool mobile = m_columns.mobile;
    Metrics m;
    const bool tag = showsPromotionTag(line, mobile);
    // The name gives up the 16 pixels by which paint() shifts it to the right of the tag.
    const int tagRoom = tag ? 16 : 0;
    const QFont nameFont = AppTextStyle::normalMedium().font();
    m.name = wrapped(nameText(line, mobile), nameFont, nameWidth - tagRoom, 2, &m.nameLines);
    int height = uy(4) * 2 + QFontMetrics(nameFont).lineSpacing() * m.nameLines;
    const QString colour = line.colorName.value_or(QString());
    if (!colour.isEmpty()) {
        const QFont font = AppTextStyle::miniRegular().font();
        m.colour = wrapped(colour, font, nameWidth, 2, &m.colourLines);
        height += uy(4) + QFontMetrics(font).lineSpacing() * m.colourLines;
    }
    height += uy(4);
    m.badge = showsSerialBadge(line);
    const QString detail = detailText(line, mobile);
    int detailHeight = 0;
    if (!detail.isEmpty()) {
        const QFont font = AppTextStyle::smallRegular().font();
        // The badge box is 28 wide and stands left of the details, which wrap in what remains.
        m.detail = wrapped(detail, font, nameWidth - (m.badge ? 28 : 0), 2, &m.detailLines);
        detailHeight = QFontMetrics(font).lineSpacing() * m.detailLines;
    }
    // Details and badge share one band, so the taller one counts. A badge without details still
    // needs its 26 pixels.
    height += qMax(detailHeight, m.badge ? 26 : 0);
    // An absent sellKind counts as 1; only 2 brings the reward line, whose height is at least the
    // 20 pixels paint() draws its text in.
    if (line.sellKind.value_or(1) == 2) {
        m.reward = true;
        height += qMax(20, QFontMetrics(AppTextStyle::miniSemibold().font()).lineSpacing());
    }
    m.height = mobile ? qMax(40, height) : height;
    return m;
}

// With ux(n) = n and a row 800 wide from x 0, right starts at 796. Discount 60, amount 100, price
// 100 and quantity 60 bring it down to 476, so the name box starts at 4 and is 472 wide.
// sizeHint() gets the same 472 from 800 - 8 - 320, which makes the text wrap alike when measured
// and when painted.
OrderItemCells OrderItemDelegate::cells(const QRect &row, const SalesOrderItemDTO &line) const
{
    OrderItemCells cells;
    const QRect inner = row.adjusted(ux(4), uy(4), -ux(4), -uy(4));
    // QRect::right() is the last pixel inside, so adding 1 gives the open edge from which widths
    // can be subtracted.
    int right = inner.right() + 1;
    auto take = [&](QRect &box, int width) {
        if (width <= 0)
            return;
        // The boxes take the full height of the row, so a tap above or below a value still hits
        // its column.
        box = QRect(right - width, row.top(), width, row.height());
        right -= width;
    };
    // Right to left: the fixed cells, then the name in what is left.
    take(cells.remove, m_columns.remove());
    take(cells.gst, m_columns.gst());
    take(cells.discount, m_columns.discount());
    take(cells.amount, m_columns.amount());
    take(cells.margin, m_columns.margin());
    take(cells.price, m_columns.price());
    take(cells.quantity, m_columns.quantity());
    // In a window too narrow for the fixed columns the name box shrinks to width 0 and does not
    // turn negative.
    cells.nameBox = QRect(inner.left(), row.top(), qMax(0, right - inner.left()), row.height());
    if (showsSerialBadge(line)) {
        // The badge stands below the name and colour texts, so its position depends on how many
        // lines these wrap to. Rows without a badge are spared the text layout here.
        const Metrics m = metrics(line, cells.nameBox.width());
        int y = inner.top() + QFontMetrics(AppTextStyle::normalMedium().font()).lineSpacing() * m.nameLines;
        if (m.colourLines)
            y += uy(4) + QFontMetrics(AppTextStyle::miniRegular().font()).lineSpacing() * m.colourLines;
        y += uy(4);
        cells.badge = QRect(inner.left(), y, 28, 26);
    }
    return cells;
}

QSize OrderItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The model stores the pointer as void *, so the type named here must stay the one the row's
    // line points to.
    const auto *line = static_cast<const SalesOrderItemDTO *>(index.data(OrderItemListModel::lineRole).value<void *>());
    const int width = m_view->viewport()->width();
    if (!line)
        return {width, 40};
    // Both side margins and the fixed columns come off, as in cells().
    const int nameWidth = width - ux(8) - m_columns.fixedWidth();
    // A row's height only moves with its texts; a repaint for the selection
    // must not lay a long order's texts out again.
    const QString texts = nameText(*line, m_columns.mobile) + QChar(1) + line->colorName.value_or(QString())
                          + QChar(1) + detailText(*line, m_columns.mobile) + QChar(1)
                          + QString::number(line->sellKind.value_or(1)) + QChar(1)
                          + QString::number(line->exTrackingType.value_or(0))
                          + QChar(1) + QString::number(int(showsPromotionTag(*line, m_columns.mobile)));
    // A new entry has empty texts while the built key always holds separators, so the first
    // request measures. The separators also keep neighbouring fields apart: "ab" with "c" differs
    // from "a" with "bc". Whatever else comes to affect a row's height must join the key, or the
    // old height stays.
    SizeMemo &memo = m_sizes[line];
    if (memo.width != nameWidth || memo.texts != texts) {
        memo.width = nameWidth;
        memo.texts = texts;
        memo.height = metrics(*line, nameWidth).height;
    }
    return {width, memo.height};
}

void OrderItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const auto *line = static_cast<const SalesOrderItemDTO *>(index.data(OrderItemListModel::lineRole).value<void *>());
    if (!line)
        return;
    // The selection and the reward result come from the order through this model. With any other
    // model the cast gives null, and the row is painted without highlight and with the general
    // reward label.
    const auto *model = qobject_cast<const OrderItemListModel *>(index.model());
    const bool mobile = m_columns.mobile;
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    // The highlight follows the order's selected index, as the view's own selection is switched
    // off.
    if (model && model->order() && model->order()->orderItemSelectedIndex.value() == index.row())
        p.fillRect(row, AppColorStyle::backgroundHighlight());
    p.setPen(QPen(AppColorStyle::line(), 1));
    p.drawLine(row.bottomLeft(), row.bottomRight());

    const OrderItemCells box = cells(row, *line);
    const Metrics m = metrics(*line, box.nameBox.width());
    const QColor strong = AppColorStyle::highlight();
    // Sets font and pen on each call, so a text does not depend on what was drawn before it.
    auto text = [&](const QRect &r, const TextStyle &style, const QColor &colour, int flags,
                    const QString &value) {
        p.setFont(style.font());
        p.setPen(colour);
        p.drawText(r, flags, value);
    };

    // Name column.
    const int top = row.top() + uy(4);
    // y moves down in the steps metrics() added up; a step changed on one side only would push
    // texts out of the row or onto each other.
    int y = top;
    int x = box.nameBox.left();
    const QFont nameFont = AppTextStyle::normalMedium().font();
    const int nameHeight = QFontMetrics(nameFont).lineSpacing() * m.nameLines;
    if (showsPromotionTag(*line, mobile)) {
        // The tag is 14 by 12 and centred on the first line of the name, not on the whole name: a
        // 20 pixel line puts it 4 pixels down. The 16 added to x are its width and a gap of 2.
        paintTag(p, QRectF(x, y + (QFontMetrics(nameFont).lineSpacing() - 12) / 2.0, 14, 12),
                 AppColorStyle::accentDanger());
        x += 16;
    }
    text(QRect(x, y, box.nameBox.right() - x, nameHeight), AppTextStyle::normalMedium(), strong,
         Qt::AlignLeft | Qt::AlignTop, m.name);
    y += nameHeight;
    if (m.colourLines) {
        y += uy(4);
        const int h = QFontMetrics(AppTextStyle::miniRegular().font()).lineSpacing() * m.colourLines;
        text(QRect(box.nameBox.left(), y, box.nameBox.width(), h), AppTextStyle::miniRegular(),
             AppColorStyle::onBackground(), Qt::AlignLeft | Qt::AlignTop, m.colour);
        y += h;
    }
    y += uy(4);
    int detailLeft = box.nameBox.left();
    int detailHeight = 0;
    if (m.badge) {
        const QRectF icon(box.badge.left(), box.badge.top() + 2, 24, 24);
        paintListIcon(p, icon, AppColorStyle::accentWarning());
        // A line without a list of serial items shows 0.
        const int count = line->serialItems ? int(line->serialItems->size()) : 0;
        QFont font = p.font();
        font.setPixelSize(qMax(9, qRound(ScreenUnits::sp(10))));
        const QString number = QString::number(count);
        // The bubble grows with its number: a digit 7 pixels wide gives 13, raised to 14, and two
        // such digits give 20.
        const int bubble = qMax(14, QFontMetrics(font).horizontalAdvance(number) + 6);
        // The bubble's right edge is 4 pixels beyond the icon, which is the right edge of the 28
        // pixel badge box; longer numbers grow to the left.
        const QRectF badgeBox(icon.right() - bubble + 4, box.badge.top() - 2, bubble, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0x39, 0x35));
        p.drawRoundedRect(badgeBox, 7, 7);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(badgeBox, Qt::AlignCenter, number);
        detailLeft = box.badge.right() + 2;
        detailHeight = 26;
    }
    if (m.detailLines) {
        const int h = QFontMetrics(AppTextStyle::smallRegular().font()).lineSpacing() * m.detailLines;
        // A single detail line is centred against the 26 pixel badge beside it; without a badge
        // the box is just as high as the text.
        text(QRect(detailLeft, y, box.nameBox.right() - detailLeft, qMax(h, detailHeight)),
             AppTextStyle::smallRegular(), AppColorStyle::onBackground(),
             Qt::AlignLeft | Qt::AlignVCenter, m.detail);
        detailHeight = qMax(detailHeight, h);
    }
    y += detailHeight;
    if (m.reward) {
        paintGift(p, QRectF(box.nameBox.left(), y + 1, 18, 18), AppColorStyle::error());
        // 22 is the 18 pixel gift and a gap of 4.
        text(QRect(box.nameBox.left() + 22, y, box.nameBox.width() - 22, 20),
             AppTextStyle::miniSemibold(), AppColorStyle::error(), Qt::AlignLeft | Qt::AlignVCenter,
             rewardText(*line, model && model->order() ? model->order()->rewardResult : std::nullopt));
    }

    // Value cells.
    const int centre = Qt::AlignCenter;
    text(box.quantity, AppTextStyle::normalMedium(), strong, centre, line->getDisplayQuantity());
    const QString price = NumberDisplay::toRealPricePrecisionString(JsonNumbers::toDouble(line->billPrice));
    if (line->sellKind.value_or(1) == 3) {
        p.setFont(AppTextStyle::normalMedium().font());
        const int iconSize = mobile ? 18 : uy(20);
        const int textWidth = QFontMetrics(p.font()).horizontalAdvance(price);
        // Price and icon are centred as one group: a text of 40 and an icon of 20 with a gap of 2
        // make 62, so the text starts 31 left of the centre.
        const int left = box.price.center().x() - (textWidth + iconSize + 2) / 2;
        text(QRect(left, box.price.top(), textWidth, box.price.height()), AppTextStyle::normalMedium(),
             strong, Qt::AlignLeft | Qt::AlignVCenter, price);
        paintInfo(p, QRectF(left + textWidth + 2, box.price.center().y() - iconSize / 2.0, iconSize, iconSize),
                  AppColorStyle::primary());
    } else {
        text(box.price, AppTextStyle::normalMedium(), strong, centre, price);
    }
    if (box.margin.isValid())
        text(box.margin, AppTextStyle::normalRegular(), strong, centre, line->getMargin());
    text(box.amount, AppTextStyle::normalRegular(), AppColorStyle::onBackground(), centre,
         NumberDisplay::toMoneyString(numberOf(line->fAmount)));
    text(box.discount, AppTextStyle::normalRegular(), AppColorStyle::onBackground(), centre,
         NumberDisplay::toPercentString(numberOf(line->deductRate)));
    if (box.gst.isValid())
        text(box.gst, AppTextStyle::normalRegular(), AppColorStyle::onBackground(), centre,
             NumberDisplay::toMoneyString(numberOf(line->gstAmount)));
    if (box.remove.isValid())
        paintDelete(p, QRectF(box.remove.center().x() - 12, box.remove.center().y() - 12, 24, 24),
                    AppColorStyle::error());
    p.restore();
}

// Widget.

OrderItemListWidget::OrderItemListWidget(OrderViewModel *order, Handlers handlers, bool showMargin,
                                         QWidget *parent)
    : QWidget(parent)
    , m_order(order)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("orderItemList"));
    m_columns.showMargin = showMargin;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("orderItemHeader"));
    column->addWidget(m_header);
    column->addWidget(new OrderItemDivider(this));

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("orderItemRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Selection and focus stay out of the view because the order holds the selected index, and the
    // delegate paints from that.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A new viewport width changes how names wrap, so the list has to lay out its rows again on
    // resize.
    m_list->setResizeMode(QListView::Adjust);
    // Row heights depend on the texts; with uniform sizes the view would apply one row's height to
    // all.
    m_list->setUniformItemSizes(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_model = new OrderItemListModel(order, this);
    m_delegate = new OrderItemDelegate(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // A scroll area gets its mouse events on the viewport, so a filter on the list itself would
    // miss the taps.
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    AppButtonSettings add;
    add.icon = plusIcon(16, AppColorStyle::onPrimary());
    add.radius = 40;
    add.width = 32;
    add.height = 32;
    add.onPressed = [this] {
        if (m_handlers.onAddItemPressed)
            m_handlers.onAddItemPressed();
    };
    m_add = new AppButton(Buttons::primary, add, this);
    m_add->setObjectName(QStringLiteral("orderItemAdd"));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(2, 10, 0, 0);
    footer->addWidget(m_add);
    footer->addStretch(1);
    column->addLayout(footer);

    // The newest line comes into view on the turn after the rows changed.
    m_scrollToEnd.setSingleShot(true);
    // An interval of 0 lets the list lay out the new rows before it scrolls. Starting the timer
    // again while it is pending leaves one scroll for several changes in a turn.
    m_scrollToEnd.setInterval(0);
    connect(&m_scrollToEnd, &QTimer::timeout, this, [this] { m_list->scrollToBottom(); });
    connect(m_model, &OrderItemListModel::rowsChangedInCount, this, [this] { m_scrollToEnd.start(); });
    // New screen units alter column widths and row heights alike, so everything is laid out again.
    connect(ScreenUnits::instance(), &ScreenUnits::changed, this, &OrderItemListWidget::relayout);
    // Comes last because it uses the delegate, the list, the header and the add button.
    relayout();
}

void OrderItemListWidget::setShowMargin(bool showMargin)
{
    if (m_columns.showMargin == showMargin)
        return;
    m_columns.showMargin = showMargin;
    relayout();
}

OrderItemCells OrderItemListWidget::cellsOf(int row) const
{
    const QModelIndex index = m_model->index(row);
    const OrderLine line = m_model->lineAt(row);
    // A row out of range has no line, and its cells come back empty, so a hit test on them gives
    // none.
    if (!line)
        return {};
    // visualRect() is in viewport coordinates and moves with scrolling, so the boxes should be
    // asked for anew at each tap.
    return m_delegate->cells(m_list->visualRect(index), *line);
}

// The order matters: the layout mode decides the widths, setColumns() copies them and drops the
// remembered heights, and only then may the header and the rows be built from them.
void OrderItemListWidget::relayout()
{
    m_columns.mobile = Responsive::isMobile(this);
    m_delegate->setColumns(m_columns);
    m_add->setVisible(m_columns.mobile);
    buildHeader();
    m_list->doItemsLayout();
    m_list->viewport()->update();
}

void OrderItemListWidget::buildHeader()
{
    // A widget accepts a new layout only when it has none, so the old one goes first. Deleting a
    // layout leaves its widgets alive, hence the separate removal of the labels. On the first run
    // the pointer is null and the delete does nothing.
    delete m_headerRow;
    qDeleteAll(m_header->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(ux(4), 0, ux(4), 0);
    m_headerRow->setSpacing(0);
    const TextStyle style = TextStyleExtension::highlight(AppTextStyle::normalSemibold());
    // A width of 0 marks the stretching title. The text key doubles as the label's object name.
    auto title = [&](const char *key, int width, Qt::Alignment align) {
        auto *label = new QLabel(Texts::lookup(QString::fromLatin1(key)), m_header);
        label->setObjectName(QString::fromLatin1(key));
        style.applyTo(label);
        label->setAlignment(align | Qt::AlignBottom);
        // Long titles take a second line rather than losing their ends.
        label->setWordWrap(width > 0);
        if (width > 0) {
            label->setFixedWidth(width);
            m_headerRow->addWidget(label, 0, Qt::AlignBottom);
        } else {
            label->setMinimumWidth(0);
            // Ignored keeps a long title from claiming its preferred width and pushing the fixed
            // columns out of line with the rows.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            m_headerRow->addWidget(label, 1, Qt::AlignBottom);
        }
        return label;
    };
    // The titles run left to right in the order that cells() fills from the right; both have to
    // change together.
    title("item", 0, Qt::AlignLeft);
    title("qty", m_columns.quantity(), Qt::AlignHCenter);
    title("price", m_columns.price(), Qt::AlignHCenter);
    if (m_columns.showMargin)
        title("margin_rate", m_columns.margin(), Qt::AlignHCenter);
    title("amount", m_columns.amount(), Qt::AlignHCenter);
    title("discount_percent", m_columns.discount(), Qt::AlignHCenter);
    if (m_columns.mobile) {
        title("gst", m_columns.gst(), Qt::AlignHCenter);
        // An empty label holds the place of the delete column, so the other titles stay above
        // their cells. Being a QLabel, it is cleared with the rest on the next build.
        auto *blank = new QLabel(m_header);
        blank->setFixedWidth(m_columns.remove());
        m_headerRow->addWidget(blank);
    }
}

void OrderItemListWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Widths within the same layout mode need nothing here: the list adjusts itself, and
    // remembered heights are checked against the name width.
    if (Responsive::isMobile(this) != m_columns.mobile)
        relayout();
}

void OrderItemListWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The header labels keep the text they were built with, so a new language needs new labels.
    if (event->type() == QEvent::LanguageChange)
        buildHeader();
}

bool OrderItemListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release of the left button and passes the event on, so the list still handles it
    // for itself.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            tapped(mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void OrderItemListWidget::select(int row)
{
    // Only the property is written; the model's notifier on it then repaints the old and the new
    // row.
    if (m_order)
        m_order->orderItemSelectedIndex = row;
}

void OrderItemListWidget::tapped(const QPoint &point)
{
    // A tap below the last row has no index and leaves the selection as it is.
    const QModelIndex index = m_list->indexAt(point);
    if (!index.isValid() || !m_order)
        return;
    const int row = index.row();
    const OrderLine line = m_model->lineAt(row);
    switch (cellsOf(row).hit(point)) {
    case OrderItemCells::Cell::serialBadge:
        // Showing the serial numbers does not move the selection.
        if (m_handlers.onShowSerialNo)
            m_handlers.onShowSerialNo(line);
        return;
    case OrderItemCells::Cell::quantity:
        select(row);
        if (m_handlers.onItemEditAction)
            m_handlers.onItemEditAction(OrderItemEditActions::qty);
        return;
    case OrderItemCells::Cell::price:
        // Silent without the right.
        if (!infraOptions().authSettings.inPermission(QStringLiteral("Pos_ChangePrice")))
            return;
        select(row);
        if (m_handlers.onItemEditAction)
            m_handlers.onItemEditAction(OrderItemEditActions::price);
        return;
    case OrderItemCells::Cell::discount:
        // The row is selected inside guardedEdit() once the right is granted, so a refused tap
        // keeps the former selection.
        GuardedZone::start(guardedEdit(row, QStringLiteral("Pos_Discount"),
                                       int(OrderItemEditActions::discount)));
        return;
    case OrderItemCells::Cell::remove:
        // onItemDel() takes no row, so the selection has to point at this line beforehand. Unlike
        // with a discount, the row therefore stays selected even if the right is refused.
        select(row);
        GuardedZone::start(guardedDelete(row));
        return;
    default:
        // Covers the name, margin, amount and gst cells and the side margins.
        select(row);
        return;
    }
}

// functionCode is taken by value because the coroutine keeps it in its frame while it waits; a
// reference to the caller's temporary would be dangling by then.
QCoro::Task<> OrderItemListWidget::guardedEdit(int row, QString functionCode, int action)
{
    // The widget may be destroyed during the wait. The guarded pointer then reads null, and the
    // coroutine ends before it touches a member.
    QPointer<OrderItemListWidget> self = this;
    bool granted = false;
    if (m_handlers.checkPermission)
        granted = co_await m_handlers.checkPermission(functionCode);
    else
        granted = infraOptions().authSettings.inPermission(functionCode);
    if (!self || !granted)
        co_return;
    select(row);
    if (m_handlers.onItemEditAction)
        m_handlers.onItemEditAction(OrderItemEditActions(action));
}

QCoro::Task<> OrderItemListWidget::guardedDelete(int row)
{
    // The row plays no part here, as tapped() has already selected it for the handler.
    Q_UNUSED(row);
    QPointer<OrderItemListWidget> self = this;
    const QString code = QStringLiteral("Pos_VoidItem");
    bool granted = false;
    if (m_handlers.checkPermission)
        granted = co_await m_handlers.checkPermission(code);
    else
        granted = infraOptions().authSettings.inPermission(code);
    // self is tested first, since m_handlers belongs to the widget and is gone if the widget is.
    if (self && granted && m_handlers.onItemDel)
        m_handlers.onItemDel();
}
