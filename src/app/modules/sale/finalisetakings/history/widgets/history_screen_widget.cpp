/*
 * Draws the takings history: a filter bar, a table of records and a detail panel for the selected
 * one. Control runs in a circle through the controller's state. A pick in the filter bar writes to
 * the state and starts a fetch, and a tap on a row asks the controller to select; neither redraws
 * the table or panel itself. Property notifiers then rebuild the rows, move the highlight or
 * refill the panel. The constructor therefore creates the widgets first, registers the notifiers
 * next and fills everything once by hand at the end.
 */
#include "history_screen_widget.h"

#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "modules/sale/finalisetakings/history/finalise_takings_history_controller.h"
#include "modules/sale/finalisetakings/takings_amounts.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/date_time.h"
#include "utils/time/time_text.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>

#include <exception>

namespace {
namespace takings_history_view {

// With the line under it a record takes 41 pixels, the step that the filler rows repeat.
constexpr int kRowHeight = 40;
constexpr int kHeaderHeight = 41;
// 50 steps of 41 pixels rule 2050 pixels of height; below that only the column lines go on.
constexpr int kFillerRows = 50;
constexpr int kPanelWidth = 360;
// Shared by the rows' layouts, as stretch factors, and by cellEdges, so that filler columns and
// record columns follow the same proportions.
constexpr int kWeights[] = {52, 42, 33, 40};
// Has to stay the sum of kWeights, or the last edge would miss the row's width.
constexpr int kWeightSum = 52 + 42 + 33 + 40;

// The left edge of each cell and the lines between them, for a row's width.
QList<int> cellEdges(int width)
{
    // Each edge comes from the running sum, not from adding up rounded cell widths, so rounding
    // does not pile up and the last edge is exactly the width. A width of 334 gives 0, 104, 188,
    // 254 and 334.
    QList<int> edges{0};
    int sum = 0;
    for (int weight : kWeights) {
        sum += weight;
        // Multiplying before the integer division matters: the other way round each inner edge
        // would become 0.
        edges.append(width * sum / kWeightSum);
    }
    return edges;
}

QFrame *line(bool vertical, QWidget *parent)
{
    return TakingsPageFrame::rule(parent, vertical);
}

// The column lines of empty rows, which the record rows scroll over.
class FillerRows : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(AppColorStyle::line());
        const QList<int> edges = cellEdges(width());
        // The first line falls on y = 40, just below a 40 pixel row, the second on y = 81.
        for (int row = 1; row <= kFillerRows; ++row)
            painter.drawLine(0, row * (kRowHeight + 1) - 1, width(), row * (kRowHeight + 1) - 1);
        // Skips the outer edges, 0 and the full width, which leaves the three lines between the
        // four columns.
        for (int i = 1; i < edges.size() - 1; ++i)
            painter.drawLine(edges[i], 0, edges[i], height());
    }
};

// Gives the time in the wanted pattern, or an empty text when it is missing, empty or cannot be
// parsed. Catching the parse error here keeps one bad record from breaking off the building of the
// whole list or panel.
QString rowTime(const std::optional<QString> &text, const QString &pattern)
{
    if (!text || text->isEmpty())
        return {};
    try {
        return parseIso8601DateIgnoreTimeZone(*text).toString(pattern);
    } catch (const std::exception &) {
        return {};
    }
}

// Callers pass the horizontal alignment only; the vertical centring is added here.
QLabel *text(const QString &value, const TextStyle &style, Qt::Alignment align, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    style.applyTo(label);
    return label;
}

// A row of the panel: a title at the left, a value at the right.
QWidget *textCell(const QString &title, const QString &value, const TextStyle &titleStyle,
                  const TextStyle &valueStyle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("textCell"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // The title takes all spare width, which pushes the value to the right edge.
    layout->addWidget(text(title, titleStyle, Qt::AlignLeft, row), 1);
    layout->addWidget(text(value, valueStyle, Qt::AlignRight, row));
    return row;
}

// A row of the summary table: name and counted share 7 parts, recorded and
// difference 3 each; every text is looked up as a key first.
QWidget *summaryCell(const QStringList &texts, bool isTitle, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("summaryCell"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    const TextStyle &style = isTitle ? AppTextStyle::smallSemibold() : AppTextStyle::smallRegular();
    // Name and counted amount sit in a box of their own, so that the name can use whatever the
    // amount leaves free of the 7 parts.
    auto *first = new QWidget(row);
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    // QStringList::value gives an empty string for a missing index, so a short list leaves blank
    // cells instead of failing.
    QLabel *name = text(Texts::lookup(texts.value(0)), style, Qt::AlignLeft, first);
    name->setWordWrap(true);
    firstRow->addWidget(name, 1);
    firstRow->addWidget(text(Texts::lookup(texts.value(1)), style, Qt::AlignRight, first));
    layout->addWidget(first, 7);
    layout->addWidget(text(Texts::lookup(texts.value(2)), style, Qt::AlignRight, row), 3);
    layout->addWidget(text(Texts::lookup(texts.value(3)), style, Qt::AlignRight, row), 3);
    return row;
}

QWidget *separator(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(line(false, box));
    return box;
}

QLabel *sectionTitle(const QString &key, const TextStyle &style, QWidget *parent)
{
    QLabel *title = text(Texts::lookup(key), style, Qt::AlignLeft, parent);
    title->setObjectName(QStringLiteral("sectionTitle"));
    return title;
}

} // namespace takings_history_view
} // namespace

using namespace takings_history_view;

// Builds four cells whatever the number of texts, with a column line before each cell but the
// first. Header, summary row and record rows are all made here, which keeps their columns on the
// same weights.
TakingsHistoryRow::TakingsHistoryRow(const QStringList &texts, int height, const TextStyle &style,
                                     QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_style(style)
{
    setFixedHeight(height);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(line(true, this));
        QLabel *cell = text(texts.value(i), style, Qt::AlignLeft, this);
        cell->setContentsMargins(8, 0, 4, 0);
        // The cells are named cell0 to cell3 from left to right.
        cell->setObjectName(QStringLiteral("cell%1").arg(i));
        m_cells.append(cell);
        layout->addWidget(cell, kWeights[i]);
    }
}

// Changes the highlight without rebuilding the row. A call with the present state returns at once,
// so showSelection can run over all rows and only those that change are repainted.
void TakingsHistoryRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // The dark theme's light words vanish on the selection's light grey:
    // there they take the page's dark colour while the row is selected.
    if (AppTheme::current().isDark()) {
        // Deselecting goes back to m_style, the style given at construction, so the row must keep
        // it.
        const TextStyle style = selected ? m_style.withColor(AppColorStyle::backgroundNormal()) : m_style;
        for (QLabel *cell : std::as_const(m_cells))
            style.applyTo(cell);
    }
    // Needed in both themes, since the background is drawn in paintEvent and not by a style.
    update();
}

// A tap counts on release and only inside the row, so dragging off it before letting go cancels.
// Rows without a handler, such as the header, ignore the tap.
void TakingsHistoryRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()) && onTap)
        onTap();
}

// Fills the background only while selected; otherwise nothing is drawn here and the filler lines
// behind stay visible. The cells are child widgets and paint on top of the fill.
void TakingsHistoryRow::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(HistoryScreenWidget::selectedColour));
}

HistoryScreenWidget::HistoryScreenWidget(
    std::shared_ptr<FinaliseTakingsHistoryController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("takingsHistoryScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Has to come before the notifiers and the refill calls below, because it creates the two
    // choices and two date fields they use.
    column->addWidget(orderFilterView());
    column->addWidget(line(false, this));

    // A phone has no room for the panel beside the table: it goes below.
    const bool mobile = ScreenUnits::instance()->isMobile();
    // The cast gives both branches of the conditional a common type; the two layout classes do not
    // convert to each other.
    QBoxLayout *body = mobile ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
    body->setSpacing(0);
    column->addLayout(body, 1);

    auto *table = new QWidget(this);
    table->setObjectName(QStringLiteral("recordTable"));
    auto *tableColumn = new QVBoxLayout(table);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    auto *header = new TakingsHistoryRow({Texts::lookup(QStringLiteral("general.time")),
                                          Texts::lookup(QStringLiteral("general.operator")),
                                          Texts::lookup(QStringLiteral("general.machineId")),
                                          Texts::lookup(QStringLiteral("general.status"))},
                                         kHeaderHeight, AppTextStyle::smallSemibold(), table);
    header->setObjectName(QStringLiteral("recordHeader"));
    tableColumn->addWidget(header);
    tableColumn->addWidget(line(false, table));

    // Holds the summary row together with the line below it, so that rebuildRows shows or hides
    // both in one call.
    m_summary = new QWidget(table);
    m_summary->setObjectName(QStringLiteral("summaryRow"));
    auto *summaryColumn = new QVBoxLayout(m_summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(0);
    // Only the first cell gets a text, the other three stay blank. QLabel is itself a QFrame, so
    // the loop below has to spare the labels when it hides the column lines.
    auto *summaryRow =
        new TakingsHistoryRow({Texts::lookup(QStringLiteral("location summary"))}, kHeaderHeight,
                              AppTextStyle::smallSemibold(), m_summary);
    // Without this the palette's window colour set below would not be painted.
    summaryRow->setAutoFillBackground(true);
    QPalette highlight = summaryRow->palette();
    highlight.setColor(QPalette::Window, AppColorStyle::backgroundHighlight());
    summaryRow->setPalette(highlight);
    // One text across the row: no column lines.
    for (QFrame *frame : summaryRow->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(frame))
            frame->hide();
    summaryRow->onTap = [this] { m_controller->selectSummary(); };
    summaryColumn->addWidget(summaryRow);
    summaryColumn->addWidget(line(false, m_summary));
    tableColumn->addWidget(m_summary);

    auto *area = new QWidget(table);
    auto *stack = new QStackedLayout(area);
    // A stacked layout normally shows just its current widget; StackAll keeps the scroller and the
    // filler rows visible together.
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *scroller = new QScrollArea(area);
    scroller->setObjectName(QStringLiteral("recordScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the box of rows grow to the viewport, so that a short list still fills the area and the
    // stretch at its end holds the rows at the top.
    scroller->setWidgetResizable(true);
    // See-through, so that the filler rows' lines show below the records.
    scroller->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroller->viewport()->setAutoFillBackground(false);
    // Created without a parent; the scroller takes ownership in setWidget.
    auto *rowsBox = new QWidget;
    rowsBox->setAutoFillBackground(false);
    m_rowColumn = new QVBoxLayout(rowsBox);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(0);
    // This stretch must stay the last item: rebuildRows inserts in front of it and stops clearing
    // when it alone is left.
    m_rowColumn->addStretch(1);
    scroller->setWidget(rowsBox);
    stack->addWidget(scroller);
    stack->addWidget(new FillerRows(area));
    // The records lie over the filler rows.
    scroller->raise();
    tableColumn->addWidget(area, 1);
    body->addWidget(table, 1);

    // The divider stands upright beside the table, or lies flat when the panel is below it.
    m_panelLine = line(!mobile, this);
    body->addWidget(m_panelLine);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("detailPanel"));
    if (!mobile)
        m_panel->setFixedWidth(kPanelWidth);
    auto *panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    m_panelScroller = new QScrollArea(m_panel);
    m_panelScroller->setFrameShape(QFrame::NoFrame);
    m_panelScroller->setWidgetResizable(true);
    m_panelScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelColumn->addWidget(m_panelScroller);
    // On a phone table and panel have equal stretch and share the height; otherwise the panel
    // keeps its fixed width and the table takes the rest.
    body->addWidget(m_panel, mobile ? 1 : 0);

    const FinaliseTakingsHistoryState &state = m_controller->state;
    // addNotifier returns a handle that keeps the callback registered only as long as it lives,
    // hence the list of watches. The filter itself is not watched: the box takes over its value
    // when the items change.
    m_watches.push_back(m_controller->state.operatorItems.addNotifier([this] {
        refill(m_operator, m_controller->state.operatorItems.value(),
               m_controller->state.operatorFilter.value());
    }));
    m_watches.push_back(m_controller->state.machineItems.addNotifier([this] {
        refill(m_machine, m_controller->state.machineItems.value(),
               m_controller->state.machineFilter.value());
    }));
    // rebuildRows also restores the highlight, so a new list needs no separate call for it.
    m_watches.push_back(m_controller->state.records.addNotifier([this] { rebuildRows(); }));
    // Rows stay as they are when the selection changes; just their highlight moves, while the
    // panel is built anew.
    m_watches.push_back(m_controller->state.selectedRecord.addNotifier([this] {
        showSelection();
        rebuildDetail();
    }));
    m_watches.push_back(m_controller->state.startDate.addNotifier(
        [this] { m_from->setValue(m_controller->state.startDate.value()); }));
    m_watches.push_back(m_controller->state.endDate.addNotifier(
        [this] { m_to->setValue(m_controller->state.endDate.value()); }));
    // Notifiers report later changes and not the present value, so the first fill is done by hand.
    // The date fields are left out, as they were created with their values.
    refill(m_operator, state.operatorItems.value(), state.operatorFilter.value());
    refill(m_machine, state.machineItems.value(), state.machineFilter.value());
    rebuildRows();
    rebuildDetail();
}

// Builds the filter bar and sets the four field members. Each group takes three grid columns:
// label, field and a spare one.
QWidget *HistoryScreenWidget::orderFilterView()
{
    // One row of four groups; on a phone two rows of two, the fields
    // sharing the width.
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    // Two rows need 10 + 40 + 4 + 40 + 10 = 104 pixels, margins and spacing included; one row
    // needs 10 + 40 + 10 = 60.
    bar->setFixedHeight(mobile ? 104 : 60);
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(mobile ? 8 : 16, 10, mobile ? 8 : 16, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int placed = 0;
    const auto group = [&](const QString &key, QWidget *field) {
        // The fourth group has placed = 3. On a phone that is row 1 with its label in column 3 and
        // its field in column 4; otherwise it is row 0 with label and field in columns 9 and 10.
        const int row = mobile ? placed / 2 : 0;
        const int column = (mobile ? placed % 2 : placed) * 3;
        grid->addWidget(text(Texts::lookup(key), AppTextStyle::smallMedium(), Qt::AlignLeft, bar),
                        row, column);
        grid->addWidget(field, row, column + 1);
        // On a phone the field's column stretches. Otherwise the spare column behind the field
        // does, which spreads the fixed-width groups over the bar.
        grid->setColumnStretch(mobile ? column + 1 : column + 2, 1);
        ++placed;
    };
    const auto choice = [&](const QString &name) {
        auto *box = new QComboBox(bar);
        box->setObjectName(name);
        if (mobile)
            box->setFixedHeight(40);
        else
            box->setFixedSize(180, 40);
        AppTextStyle::smallRegular().applyTo(box);
        return box;
    };
    m_operator = choice(QStringLiteral("operatorChoice"));
    // The activated signal comes from the user's picks and not from changes made in code, so
    // refilling the box does not start a fetch. The value passed on is the item's data, not its
    // visible label.
    connect(m_operator, &QComboBox::activated, this,
            [this](int index) { chooseOperator(m_operator->itemData(index).toString()); });
    m_machine = choice(QStringLiteral("machineChoice"));
    connect(m_machine, &QComboBox::activated, this,
            [this](int index) { chooseMachine(m_machine->itemData(index).toString()); });
    const auto date = [&](const QString &name, const QDateTime &value,
                          std::function<void(const QDate &)> set) {
        AppDateFieldSettings settings;
        settings.value = value;
        settings.height = 40;
        settings.expand = mobile;
        // The setter is moved into the callback because the callback outlives this function. Only
        // the date is handed on; a time of day in the picked value is dropped.
        settings.onChanged = [set = std::move(set)](const QDateTime &picked) {
            set(picked.date());
        };
        auto *field = new AppDateField(settings, bar);
        field->setObjectName(name);
        return field;
    };
    m_from = date(QStringLiteral("fromDate"), m_controller->state.startDate.value(),
                  [this](const QDate &day) { chooseFrom(day); });
    m_to = date(QStringLiteral("toDate"), m_controller->state.endDate.value(),
                [this](const QDate &day) { chooseTo(day); });
    // The order of these calls decides the position, as group counts its own calls.
    group(QStringLiteral("operator"), m_operator);
    group(QStringLiteral("general.machineId"), m_machine);
    group(QStringLiteral("general.from"), m_from);
    group(QStringLiteral("general.to"), m_to);
    return bar;
}

// Replaces the entries of a choice and selects the one whose value equals the current filter. Each
// entry shows its label and carries its value as data, which is what findData searches.
void HistoryScreenWidget::refill(QComboBox *box, const QList<TakingsChoice> &items,
                                 const QString &current)
{
    // Clearing and adding entries changes the current index; the blocker keeps those passing
    // states from being signalled until the function ends.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const TakingsChoice &item : items)
        box->addItem(item.label, item.value);
    // findData returns -1 when the filter's value is not among the items, and the box then shows
    // no choice.
    box->setCurrentIndex(box->findData(current));
}

// The filter goes into the state before the fetch starts, since fetchRecordList gets no arguments.
// The table follows through the records notifier. The three setters below work the same way.
void HistoryScreenWidget::chooseOperator(const QString &value)
{
    m_controller->state.operatorFilter = value;
    GuardedZone::start(m_controller->fetchRecordList());
}

void HistoryScreenWidget::chooseMachine(const QString &value)
{
    m_controller->state.machineFilter = value;
    GuardedZone::start(m_controller->fetchRecordList());
}

// Stores the day at 00:00, the form the state prescribes for both ends. A changed value also runs
// the startDate notifier, which writes it back to the field.
void HistoryScreenWidget::chooseFrom(const QDate &day)
{
    m_controller->state.startDate = TimeText::localDateTime(day, QTime(0, 0));
    GuardedZone::start(m_controller->fetchRecordList());
}

// The end is stored at 00:00 as well and not at the day's last moment; the state's rule that the
// last day counts whole covers the rest.
void HistoryScreenWidget::chooseTo(const QDate &day)
{
    m_controller->state.endDate = TimeText::localDateTime(day, QTime(0, 0));
    GuardedZone::start(m_controller->fetchRecordList());
}

// Throws away all record rows and builds them from the state's list. Row i in m_rows belongs to
// record i, which showSelection relies on.
void HistoryScreenWidget::rebuildRows()
{
    // Cleared first, so that no pointers to the discarded rows remain.
    m_rows.clear();
    // The rows and their lines; the stretch at the end stays.
    while (m_rowColumn->count() > 1) {
        // takeAt hands the layout item to the caller, and deleting the item does not delete its
        // widget; the two are disposed of separately.
        QLayoutItem *item = m_rowColumn->takeAt(0);
        if (QWidget *widget = item->widget()) {
            // The widget leaves the box at once but is destroyed later from the event loop. A
            // rebuild set off by a row's own tap would otherwise destroy the row while its handler
            // is still running.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const QList<FinaliseTakingBillBrief> records = m_controller->state.records.value();
    // The summary row appears from two records on; with none or one it is hidden.
    m_summary->setVisible(records.size() > 1);
    QWidget *box = m_rowColumn->parentWidget();
    // Counts layout positions, not records. Each record adds a row and a line, so the rows are
    // named recordRow_0, recordRow_2, recordRow_4 and so on.
    int at = 0;
    for (const FinaliseTakingBillBrief &record : records) {
        auto *row = new TakingsHistoryRow(
            {rowTime(record.localEndTime, QStringLiteral("yyyy-MM-dd HH:mm")),
             record.createByName.value_or(QString()), record.machineID.value_or(QString()),
             Texts::lookup(QStringLiteral("taking.finalised"))},
            kRowHeight, AppTextStyle::smallRegular(), box);
        row->setObjectName(QStringLiteral("recordRow_%1").arg(at));
        // The handler keeps its own copy of the record, so it does not depend on the local list,
        // which is gone by the time of a tap.
        row->onTap = [this, record] { m_controller->selectRecord(record); };
        m_rowColumn->insertWidget(at++, row);
        m_rowColumn->insertWidget(at++, line(false, box));
        m_rows.append(row);
    }
    // The new rows have not been told about the selection yet.
    showSelection();
}

// Highlights by clientID and not by position, so the selection survives a reload that moves the
// record. The loop stops at the shorter of the two lists.
void HistoryScreenWidget::showSelection()
{
    const QString selected =
        m_controller->state.selectedRecord.value().clientID.value_or(QString());
    const QList<FinaliseTakingBillBrief> records = m_controller->state.records.value();
    // The test for an empty id matters: without it, having nothing selected would match each
    // record that lacks a clientID.
    for (int i = 0; i < m_rows.size() && i < records.size(); ++i)
        m_rows[i]->setSelected(!selected.isEmpty() &&
                               records[i].clientID.value_or(QString()) == selected);
}

// Builds the panel's content from scratch for the selected record, or hides panel and divider when
// the record has no clientID. In that case the old content stays in the scroller, so m_detail and
// m_print still point to living widgets.
void HistoryScreenWidget::rebuildDetail()
{
    const FinaliseTakingBillBrief record = m_controller->state.selectedRecord.value();
    const bool shown = !record.clientID.value_or(QString()).isEmpty();
    m_panel->setVisible(shown);
    m_panelLine->setVisible(shown);
    if (!shown)
        return;
    // Has no parent until the scroller takes it over at the end, after the content is complete.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    m_detail = new QVBoxLayout(content);
    m_detail->setContentsMargins(16, 12, 16, 16);
    m_detail->setSpacing(2);
    const TextStyle &normal = AppTextStyle::smallRegular();
    const TextStyle &bold = AppTextStyle::smallSemibold();
    const TextStyle &small = AppTextStyle::miniRegular();
    // The summary spans several records and so gets no time, machine or operator lines.
    if (!FinaliseTakingsHistoryController::isSummary(record)) {
        m_detail->addWidget(
            textCell(Texts::lookup(QStringLiteral("general.time")),
                     rowTime(record.localEndTime, QStringLiteral("dd/MM/yyyy HH:mm")), normal,
                     small, content));
        m_detail->addWidget(textCell(Texts::lookup(QStringLiteral("general.machineId")),
                                     record.machineID.value_or(QString()), normal, small, content));
        m_detail->addWidget(textCell(Texts::lookup(QStringLiteral("general.operator")),
                                     record.createByName.value_or(QString()), normal, small,
                                     content));
        m_detail->addWidget(separator(content));
    }
    m_detail->addWidget(sectionTitle(QStringLiteral("taking.summary"), bold, content));
    m_detail->addWidget(
        summaryCell({QStringLiteral("taking.payment_type"), QStringLiteral("taking.counted"),
                     QStringLiteral("taking.recorded"), QStringLiteral("taking.diff")},
                    true, content));
    // Without items the table consists of its header and the total, and the breakdown of its total
    // alone.
    const QList<FinaliseTakingBillSubBrief> items =
        record.items.value_or(QList<FinaliseTakingBillSubBrief>());
    // Recorded minus counted, so a shortage is positive: 100.00 recorded and 98.50 counted differ
    // by 1.50. Mind the argument order, which is the reverse of the table's columns.
    const auto difference = [](const std::optional<JsonNumber> &recorded,
                               const std::optional<JsonNumber> &counted) {
        return TakingsAmounts::moneyText(
            TakingsAmounts::money(TakingsAmounts::of(recorded) - TakingsAmounts::of(counted)));
    };
    for (const FinaliseTakingBillSubBrief &item : items)
        m_detail->addWidget(summaryCell(
            {item.ssName.value_or(QString()), TakingsAmounts::moneyText(item.countedAmount),
             TakingsAmounts::moneyText(item.recordedAmount),
             difference(item.recordedAmount, item.countedAmount)},
            false, content));
    // The total comes from the record's own fields and is not added up from the items above.
    m_detail->addWidget(summaryCell({QStringLiteral("general.total"),
                                     TakingsAmounts::moneyText(record.totalCountedAmount),
                                     TakingsAmounts::moneyText(record.totalRecordedAmount),
                                     difference(record.totalRecordedAmount,
                                                record.totalCountedAmount)},
                                    true, content));
    m_detail->addWidget(separator(content));
    m_detail->addWidget(
        sectionTitle(QStringLiteral("taking.breakdown_by_payment_means"), bold, content));
    for (const FinaliseTakingBillSubBrief &item : items) {
        // Counts arrive as general numbers and are rounded to whole ones before the tests, so 0.4
        // counts as none.
        const qint64 payments = qRound64(JsonNumbers::orZero(item.paymentCount));
        const qint64 refunds = qRound64(JsonNumbers::orZero(item.refundCount));
        // A payment type without payments or refunds gets no heading. One with 3 payments and no
        // refunds gets its name and a single line.
        if (payments <= 0 && refunds <= 0)
            continue;
        QLabel *name = text(item.ssName.value_or(QString()), bold, Qt::AlignLeft, content);
        name->setObjectName(QStringLiteral("breakdownName"));
        m_detail->addWidget(name);
        if (payments > 0)
            m_detail->addWidget(textCell(
                QString::number(payments) + u' ' + Texts::lookup(QStringLiteral("payments")),
                TakingsAmounts::moneyText(TakingsAmounts::paidInFull(item)), normal, normal,
                content));
        if (refunds > 0)
            m_detail->addWidget(
                textCell(QString::number(refunds) + u' ' + Texts::lookup(QStringLiteral("refund")),
                         TakingsAmounts::moneyText(item.refundAmount), normal, normal, content));
    }
    // Repeats the recorded total; the counted amounts play no part in the breakdown.
    m_detail->addWidget(textCell(Texts::lookup(QStringLiteral("general.total")),
                                 TakingsAmounts::moneyText(record.totalRecordedAmount), bold, bold,
                                 content));
    m_detail->addSpacing(8);
    m_detail->addWidget(separator(content));
    m_detail->addWidget(sectionTitle(QStringLiteral("taking.sales_summary"),
                                     AppTextStyle::h2().withColor(AppColorStyle::onBackground()),
                                     content));
    // A missing number of sales or refunds is shown as 0.
    m_detail->addWidget(textCell(Texts::lookup(QStringLiteral("taking.number_of_sales")),
                                 QString::number(record.numberOfSales.value_or(0)), normal, normal,
                                 content));
    m_detail->addWidget(textCell(Texts::lookup(QStringLiteral("taking.refund_number")),
                                 QString::number(record.refundNumber.value_or(0)), normal, normal,
                                 content));
    // The table holds pointers into the local copy of the record, which lives until the function
    // returns, so no amounts are copied.
    const std::pair<const char *, const std::optional<JsonNumber> *> amounts[] = {
        {"taking.refund_amount", &record.refundAmount},
        {"taking.discount", &record.discountAmount},
        {"taking.sales_amount", &record.salesAmount},
        {"taking.sales_average", &record.salesAverage}};
    for (const auto &[key, amount] : amounts)
        m_detail->addWidget(textCell(Texts::lookup(QString::fromLatin1(key)),
                                     TakingsAmounts::moneyText(*amount), normal, normal, content));
    m_detail->addSpacing(8);
    m_detail->addWidget(separator(content));
    m_detail->addSpacing(8);
    m_detail->addWidget(sectionTitle(QStringLiteral("taking.tax_summary"), bold, content));
    m_detail->addWidget(textCell(Texts::lookup(QStringLiteral("gst")),
                                 TakingsAmounts::moneyText(record.gst), normal, normal, content));
    m_detail->addSpacing(12);
    AppButtonSettings print;
    print.text = Texts::lookup(QStringLiteral("print"));
    print.width = 120;
    print.height = 48;
    print.radius = 8;
    // The button's callback holds the controller itself and not this widget, so it keeps the
    // controller alive as long as the button exists.
    const std::shared_ptr<FinaliseTakingsHistoryController> controller = m_controller;
    print.onPressed = [controller] { GuardedZone::start(controller->doPrintAction()); };
    m_print = new AppButton(Buttons::primary, print, content);
    m_print->setObjectName(QStringLiteral("print"));
    m_detail->addWidget(m_print, 0, Qt::AlignHCenter);
    // Takes up the spare height, so that short content stays at the top of the panel.
    m_detail->addStretch(1);
    // The old content goes with the replaced scroller widget.
    m_panelScroller->setWidget(content);
}

// Reads the panel back as text, one line for each direct child that shows any, in the order of
// creation. A summary row gives name, counted, recorded and difference, joined by bars.
QStringList HistoryScreenWidget::detailLines() const
{
    QStringList lines;
    QWidget *content = m_panelScroller->widget();
    // isVisible also needs all parents to be shown, so the result is empty before the screen
    // appears as well as when nothing is selected.
    if (!content || !m_panel->isVisible())
        return lines;
    for (QObject *child : content->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // The content's layout is among its children too, but is not a widget.
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            lines.append(label->text());
            continue;
        }
        QStringList cells;
        // The search goes down into nested boxes, which is how the name and counted amount of a
        // summary row are found ahead of its other two cells.
        for (QLabel *label : widget->findChildren<QLabel *>())
            cells.append(label->text());
        // Separators hold no labels and add no line.
        if (!cells.isEmpty())
            lines.append(cells.join(QStringLiteral(" | ")));
    }
    return lines;
}
