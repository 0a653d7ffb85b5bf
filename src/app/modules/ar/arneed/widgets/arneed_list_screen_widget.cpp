/*
 * Shows the bills of the last search as a scrolling list, with a date range and a pop-up filter
 * window above it unless the screen is opened from sales. Input goes one way: the fields write
 * into properties held by the controller, and the buttons and row clicks start controller work.
 * Results come back through the controller's state: a reload signal makes the model turn each bill
 * into ready texts, and a change of selectedIndex moves the highlight. The delegate reads those
 * texts straight from the model, and its paint and sizeHint must agree on which lines a row has.
 */
#include "arneed_list_screen_widget.h"

#include "common/clock.h"
#include "core/guarded_zone.h"
#include "core/overlay_layer.h"
#include "core/responsive.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "global_widgets/popup/popup_window.h"
#include "modules/ar/ar_icons.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

namespace {
namespace arneed_list_screen {

// Used whole at the left and right of a row but halved at the top and bottom, which is why
// sizeHint adds it just once to the height.
constexpr int s_rowPadding = 12;

// An absent amount gives an empty text, so it can be told apart from a stored zero, which is still
// formatted as money.
QString moneyOrEmpty(const std::optional<JsonNumber> &value)
{
    return value ? NumberDisplay::toMoneyString(value->toDouble()) : QString();
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    AppTextStyle::smallMedium().applyTo(label);
    return label;
}

} // namespace arneed_list_screen
} // namespace

using namespace arneed_list_screen;

ArNeedRowTexts ArNeedRowTexts::of(const ArNeedBillDTO &bill, QDate today)
{
    ArNeedRowTexts row;
    row.paid = bill.isPaid();
    row.amount = moneyOrEmpty(bill.billAmount);
    // A bill without a type counts as 0 and so is not treated as a credit note.
    const bool credit = bill.needType.value_or(0) == 3;
    if (credit && !row.paid)
        row.dueAmount = DueRules::dueAmount(bill.billDate, bill.dueDate, row.paid, JsonNumbers::toDouble(bill.balance),
                                            today);
    row.dueDate = DueRules::dueDate(bill.billDate, bill.dueDate, row.paid, today);
    row.code = QLatin1Char('#') + bill.needBillCode.value_or(QString());
    if (credit)
        row.refundLine = Texts::lookup(QStringLiteral("refund")) + QLatin1Char(' ') + bill.referMainCode.value_or(QString());
    // A missing refund counts as zero and leaves refundedLine empty. Empty is the mark by which
    // paint skips the line and sizeHint reserves no height for it.
    const double refunded = JsonNumbers::orZero(bill.eRefundAmount);
    if (!consideredAsZero(refunded))
        row.refundedLine = Texts::lookup(QStringLiteral("refunded")) + QLatin1Char(' ')
                           + NumberDisplay::toMoneyString(refunded);
    return row;
}

// Neither the signal nor the notifier fires for what the state already holds, so the closing
// reload takes in bills that were loaded earlier. The notifier has to be kept in a member, because
// the subscription ends when the QPropertyNotifier is destroyed.
ArNeedListModel::ArNeedListModel(std::shared_ptr<ArNeedListController> controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(std::move(controller))
{
    connect(&m_controller->state, &ArNeedListState::needListReloaded, this, &ArNeedListModel::reload);
    m_selectionWatch = m_controller->state.selectedIndex.addNotifier([this] { selectionMoved(); });
    reload();
}

void ArNeedListModel::reload()
{
    beginResetModel();
    m_rows.clear();
    // Read once before the loop, so that all rows of one reload are judged against the same day
    // even when it runs over midnight. The due texts then stay as they are until the next reload.
    const QDate today = Clock::instance().nowLocal().date();
    for (const ArNeedBillDTO &bill : m_controller->state.needList.value())
        m_rows.append(ArNeedRowTexts::of(bill, today));
    // Taken over inside the reset, so views that read the model again afterwards find rows and
    // highlight matching.
    m_selected = m_controller->state.selectedIndex.value();
    endResetModel();
}

void ArNeedListModel::selectionMoved()
{
    // The old row has to be remembered before it is overwritten, since both rows need repainting.
    // Moving from 2 to 5 reports rows 2 and 5; moving from -1 to 5 reports only 5, as the range
    // check drops -1 and also an index beyond the current rows.
    const int before = m_selected;
    m_selected = m_controller->state.selectedIndex.value();
    for (const int row : {before, m_selected})
        if (row >= 0 && row < m_rows.size())
            emit dataChanged(index(row), index(row), {selectedRole});
}

int ArNeedListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a bill row, and those have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ArNeedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == selectedRole)
        return index.row() == m_selected;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows.at(index.row()).code;
    return {};
}

// Gives the delegate the whole row at once, which data() does not offer. A row out of range yields
// default, empty texts instead of failing.
ArNeedRowTexts ArNeedListModel::textsAt(int row) const
{
    return m_rows.value(row);
}

// Draws the background first, then the divider, the badge and the two text columns, so the
// highlight never covers them. With a model of another type nothing is drawn at all.
void ArNeedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ArNeedListModel *>(index.model());
    if (!model)
        return;
    const ArNeedRowTexts row = model->textsAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect;
    if (index.data(ArNeedListModel::selectedRole).toBool())
        painter->fillRect(box, AppColorStyle::backgroundHighlight());
    painter->setPen(AppColorStyle::line());
    painter->drawLine(box.bottomLeft(), box.bottomRight());

    const QRect inner = box.adjusted(s_rowPadding, s_rowPadding / 2, -s_rowPadding, -s_rowPadding / 2);
    painter->setPen(Qt::NoPen);
    // The badge is the only place where the paid state is shown by colour alone: hint colour for
    // paid, error colour for unpaid.
    painter->setBrush(row.paid ? AppColorStyle::hint() : AppColorStyle::error());
    painter->drawEllipse(QRectF(inner.left(), inner.top() + 6, 10, 10));

    // Leaves 20 pixels for the 10 pixel badge and its gap, then splits the rest evenly. A row 400
    // wide at x 0 has an inner width of 376, so the text starts at 32, each half is 178 and the
    // right column begins at 210.
    const int textLeft = inner.left() + 20;
    const int half = (inner.width() - 20) / 2;
    // Draws one elided line and returns the height it used plus a gap of 2, which the caller adds
    // to its own running y. The same height plus 2 is counted per line in sizeHint; change both
    // together or lines get cut off.
    const auto line = [painter](const QString &text, const TextStyle &style, const QRect &at, Qt::Alignment align) {
        painter->setFont(style.font());
        painter->setPen(style.color);
        painter->drawText(at, align | Qt::AlignTop,
                          QFontMetrics(style.font()).elidedText(text, Qt::ElideRight, at.width()));
        return QFontMetrics(style.font()).height() + 2;
    };
    int y = inner.top();
    y += line(row.amount, AppTextStyle::normalSemibold(), QRect(textLeft, y, half, inner.height()), Qt::AlignLeft);
    const TextStyle small = AppTextStyle::smallRegular();
    if (row.dueAmount)
        y += line(row.dueAmount->text, small.withColor(DueRules::colourOf(row.dueAmount->tone, small.color)),
                  QRect(textLeft, y, half, inner.height()), Qt::AlignLeft);
    line(row.dueDate.text, small.withColor(DueRules::colourOf(row.dueDate.tone, small.color)),
         QRect(textLeft, y, half, inner.height()), Qt::AlignLeft);

    // The right column keeps its own running height, because its optional lines are independent of
    // those on the left. Only the top edge of the rectangle moves down, so the width used for
    // eliding stays the same.
    const QRect right(textLeft + half, inner.top(), inner.right() - textLeft - half, inner.height());
    int ry = right.top();
    ry += line(row.code, AppTextStyle::normalRegular(), right.adjusted(0, ry - right.top(), 0, 0), Qt::AlignRight);
    if (!row.refundLine.isEmpty())
        ry += line(row.refundLine, small.withColor(AppColorStyle::hint()), right.adjusted(0, ry - right.top(), 0, 0),
                   Qt::AlignRight);
    if (!row.refundedLine.isEmpty())
        line(row.refundedLine, small.withColor(AppColorStyle::error()), right.adjusted(0, ry - right.top(), 0, 0),
             Qt::AlignRight);
    painter->restore();
}

QSize ArNeedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ArNeedListModel *>(index.model());
    const ArNeedRowTexts row = model ? model->textsAt(index.row()) : ArNeedRowTexts{};
    const int big = QFontMetrics(AppTextStyle::normalSemibold().font()).height() + 2;
    const int small = QFontMetrics(AppTextStyle::smallRegular().font()).height() + 2;
    // Counts the lines paint will draw in each column and takes the taller one. With big 20 and
    // small 16, a row with a due amount and one refund line has 52 on the left and 36 on the
    // right, giving 52 + 12 = 64. Without the due amount both are 36, and 48 is raised to the
    // minimum of 56.
    const int left = big + small * (row.dueAmount ? 2 : 1);
    const int right = big + small * ((row.refundLine.isEmpty() ? 0 : 1) + (row.refundedLine.isEmpty() ? 0 : 1));
    return {option.rect.width(), qMax(qMax(left, right) + s_rowPadding, 56)};
}

ArNeedListScreenWidget::ArNeedListScreenWidget(std::shared_ptr<ArNeedListController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arNeedListScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // When opened from sales, the search area, both date fields and the filter button stay null,
    // so users of those accessors have to check them.
    if (m_controller->state.showType.value() != ArNeedListShowType::FromSales) {
        m_searchArea = buildSearchArea();
        column->addWidget(m_searchArea);
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(AppColorStyle::line())));
        column->addWidget(divider);
    }
    m_model = new ArNeedListModel(m_controller, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("needList"));
    m_list->setModel(m_model);
    // The view does not take ownership of a delegate, so the list is given as its parent to have
    // it deleted.
    m_list->setItemDelegate(new ArNeedRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view's own selection is switched off because the highlight comes from selectedRole. A
    // click is still reported, and the highlight moves only once selectedIndex changes.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Lets the list be dragged and flicked with the left button or a finger, which per-pixel
    // scrolling above makes smooth.
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    QPointer<ArNeedListScreenWidget> self(this);
    connect(m_list, &QListView::clicked, this, [self](const QModelIndex &index) {
        if (self)
            GuardedZone::start(self->m_controller->selectRow(index.row()));
    });
    column->addWidget(m_list, 1);
}

QWidget *ArNeedListScreenWidget::buildSearchArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("searchArea"));
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    ArNeedListState &state = m_controller->state;
    // The field gets the property's present value and writes each choice back into it. The
    // captured reference points into the controller's state, which m_controller keeps alive as
    // long as this screen.
    const auto dateField = [&](QProperty<QDateTime> &value, const char *name) {
        AppDateFieldSettings settings;
        settings.value = value.value();
        settings.expand = true;
        settings.onChanged = [&value](const QDateTime &chosen) { value = chosen; };
        auto *field = new AppDateField(settings, area);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    m_from = dateField(state.dateStart, "dateStart");
    m_to = dateField(state.dateEnd, "dateEnd");
    // Carries changes made elsewhere in the state back into the field. This does not go round in
    // circles, since a QProperty given an equal value does not notify. The watches are set only
    // after both fields exist, as their callbacks use them unchecked.
    m_fromWatch = state.dateStart.addNotifier([this] { m_from->setValue(m_controller->state.dateStart.value()); });
    m_toWatch = state.dateEnd.addNotifier([this] { m_to->setValue(m_controller->state.dateEnd.value()); });
    row->addWidget(m_from, 1);
    auto *dash = new QLabel(QStringLiteral("-"), area);
    row->addWidget(dash);
    row->addWidget(m_to, 1);

    AppButtonSettings search;
    search.icon = ArIcons::search(22, AppColorStyle::onBackground());
    search.width = 44;
    search.height = 44;
    search.radius = 22;
    QPointer<ArNeedListScreenWidget> self(this);
    search.onPressed = [self] {
        if (self)
            GuardedZone::start(self->m_controller->fetchArNeedListData());
    };
    auto *searchButton = new AppButton(Buttons::thirdly, search, area);
    searchButton->setObjectName(QStringLiteral("search"));
    row->addWidget(searchButton);

    PopupWindowSettings popup;
    // Runs when the window is wanted, not here, so the filter fields start from the values the
    // controller holds at that moment. The guard covers a call arriving after this screen is gone.
    popup.windowBuilder = [self](QVariantAnimation *animation) -> QWidget * {
        return self ? self->filterPopupWindow(animation) : nullptr;
    };
    // Right under the button; the window grows away from the nearer edge.
    m_filterButton = new PopupWindowButton(new PopupWindowBtn, QPointF(0, ScreenUnits::h(48)), popup, area);
    m_filterButton->setObjectName(QStringLiteral("filter"));
    row->addWidget(m_filterButton);
    return area;
}

// The link goes one way: textEdited fires for typing only, and later changes of the property do
// not reach the field. The property must outlive the field, since the connection holds a reference
// to it.
QLineEdit *ArNeedListScreenWidget::filterField(QProperty<QString> &text, const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(text.value(), parent);
    field->setObjectName(name);
    field->setMinimumHeight(40);
    AppTextStyle::normalRegular().applyTo(field);
    connect(field, &QLineEdit::textEdited, field, [&text](const QString &typed) { text = typed; });
    return field;
}

QWidget *ArNeedListScreenWidget::filterPopupWindow(QVariantAnimation *)
{
    const bool mobile = Responsive::isMobile(this);
    // Created without a parent; the caller of the builder receives it and has to place it.
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("filterWindow"));
    panel->setStyleSheet(QStringLiteral("#filterWindow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                              .arg(cssColour(AppColorStyle::surface()), cssColour(AppColorStyle::line())));
    panel->setFixedWidth(mobile ? 240 : qRound(ScreenUnits::w(300)));
    // At most four fifths of the window height, 640 of 800 for example. Beyond that the fields
    // scroll, while the buttons sit outside the scroll area and stay visible.
    panel->setMaximumHeight(qRound(window()->height() * 0.8));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(12, 12, 12, 12);
    auto *scroller = new QScrollArea(panel);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    ArNeedListController &c = *m_controller;
    const auto add = [&](const QString &label, QWidget *field) {
        column->addWidget(fieldLabel(label, fields));
        column->addWidget(field);
    };
    add(Texts::lookup(QStringLiteral("invoice_no")), filterField(c.invoiceNoController, QStringLiteral("invoiceNo"), fields));
    // Shown as the key itself: the tables have no text for it.
    add(Texts::lookup(QStringLiteral("Customer")), filterField(c.cusNameController, QStringLiteral("cusName"), fields));
    add(Texts::lookup(QStringLiteral("lot_serial")), filterField(c.serialNoController, QStringLiteral("serialNo"), fields));
    add(Texts::lookup(QStringLiteral("item_code")), filterField(c.itemCodeController, QStringLiteral("itemCode"), fields));
    auto *prices = new QWidget(fields);
    auto *priceRow = new QHBoxLayout(prices);
    priceRow->setContentsMargins(0, 0, 0, 0);
    QLineEdit *low = filterField(c.priceMinController, QStringLiteral("priceMin"), prices);
    QLineEdit *high = filterField(c.priceMaxController, QStringLiteral("priceMax"), prices);
    low->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    high->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceRow->addWidget(low, 1);
    priceRow->addWidget(new QLabel(QStringLiteral("-"), prices));
    priceRow->addWidget(high, 1);
    add(Texts::lookup(QStringLiteral("price")), prices);
    auto *methods = new QComboBox(fields);
    methods->setObjectName(QStringLiteral("settlement"));
    methods->setMinimumHeight(40);
    for (const ArNeedListController::SettlementItem &item : c.settlementItems)
        methods->addItem(item.label, item.value);
    // findData gives -1 for a code that is not among the items, which would leave the box blank;
    // the first item is shown instead. This changes the display only and leaves settlementCode as
    // it was.
    methods->setCurrentIndex(qMax(0, methods->findData(c.state.settlementCode.value())));
    QPointer<ArNeedListScreenWidget> self(this);
    // activated reports choices by the user only, so setting the index from code, as above and on
    // reset, writes nothing to the state.
    connect(methods, &QComboBox::activated, methods, [self, methods](int index) {
        if (self)
            self->m_controller->state.settlementCode = methods->itemData(index).toString();
    });
    add(Texts::lookup(QStringLiteral("payment_method_title")), methods);
    column->addStretch(1);
    scroller->setWidget(fields);
    outer->addWidget(scroller, 1);

    auto *buttons = new QHBoxLayout;
    // The key serves both as text lookup and as object name. What run returns is handed to
    // GuardedZone, so each action has to return something that start accepts.
    const auto button = [&](Buttons kind, const char *key, auto run) {
        AppButtonSettings settings;
        settings.text = Texts::lookup(QString::fromLatin1(key));
        settings.height = 44;
        settings.radius = 8;
        settings.onPressed = [self, run] {
            if (self)
                GuardedZone::start(run(*self->m_controller));
        };
        auto *pressed = new AppButton(kind, settings, panel);
        pressed->setObjectName(QString::fromLatin1(key));
        buttons->addWidget(pressed, 1);
    };
    // The open window shows the emptied filters too.
    QPointer<QFrame> shown(panel);
    // Clearing from code triggers neither textEdited nor activated, so this empties only what is
    // displayed, and the stored filter values are left to resetFilter. findChildren searches all
    // levels, which is how it reaches the two price fields in their own row.
    button(Buttons::secondary, "reset", [shown](ArNeedListController &list) {
        if (shown) {
            for (QLineEdit *field : shown->findChildren<QLineEdit *>())
                field->clear();
            for (QComboBox *choice : shown->findChildren<QComboBox *>())
                choice->setCurrentIndex(0);
        }
        return list.resetFilter();
    });
    // Starts the same search as the round button beside the dates; the filters need no collecting
    // here, as they were stored while being typed or chosen.
    button(Buttons::primary, "ok", [](ArNeedListController &list) { return list.fetchArNeedListData(); });
    outer->addLayout(buttons);
    return panel;
}
