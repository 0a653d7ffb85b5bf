/*
 * Shows the closings as a filterable table beside, or on a phone above, the detail of the one
 * clicked. Filter fields write straight into the controller's state and start a list load; a click
 * on a row starts a detail load. The controller answers through two signals: the list signal
 * resets the model and refills the choices, the detail signal rebuilds the detail pane from
 * scratch. The free functions turn records into display texts, whose order has to match the column
 * tables at the top.
 */
#include "arclose_history_screen_widget.h"

#include "core/column_shares.h"
#include "core/guarded_zone.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/date_field/date_field.h"
#include "modules/ar/arclose/history/arclose_history_controller.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/date_time.h"
#include "utils/time/time_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace arclose_history_screen {

// The order is that of rowTexts(). Column positions are also used as numbers elsewhere: from 3 on
// the cells are right-aligned, and 2 and 4 are hidden on a phone. Moving a column means changing
// all of these and the shares.
constexpr const char *s_columns[] = {"time", "operator", "machine_id", "total_pay_amount", "deduction_amount",
                                     "closed_balance"};
// The headings' relative widths.
const QList<int> s_columnShares{50, 42, 33, 40, 40, 33};
// Headings, shares and the texts of itemTexts() run in parallel, six each. The phone layout uses
// the same positions for its captions.
constexpr const char *s_itemColumns[] = {"date", "detail_activity", "due_date", "amount", "paid", "closed_balance"};
constexpr int s_itemShares[] = {42, 60, 42, 36, 36, 36};

QString money(const std::optional<JsonNumber> &value)
{
    return NumberDisplay::toMoneyString(JsonNumbers::orZero(value));
}

// Missing or empty text gives an empty cell, and text that cannot be parsed is shown as it came. A
// time without a zone is read as local; the others are converted to local time before formatting.
QString formatted(const std::optional<QString> &text, const QString &pattern)
{
    if (!text || text->isEmpty())
        return {};
    const std::optional<QDateTime> read = TimeText::tryParse(*text, TimeText::Zoneless::Local);
    return read ? BrannixDateTime::formatString(read->toLocalTime(), pattern) : *text;
}

QLabel *cell(const QString &text, const TextStyle &style, QWidget *parent, Qt::Alignment align = Qt::AlignLeft)
{
    auto *label = new QLabel(text, parent);
    style.applyTo(label);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

QWidget *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColour(AppColorStyle::line())));
    return line;
}

} // namespace arclose_history_screen
} // namespace

using namespace arclose_history_screen;

namespace ArCloseHistoryRules {

QStringList rowTexts(const ArCloseBillDTO &record)
{
    return {formatted(record.localBillTime, QStringLiteral("yyyy-MM-dd HH:mm")), record.personName.value_or(QString()),
            record.machineID.value_or(QString()), money(record.billAmount), money(record.totalDeductAmount),
            NumberDisplay::toMoneyString(ArCloseHistoryController::closedBalance(record))};
}

QStringList itemTexts(const ArCloseItemDTO &item, const QString &datePattern)
{
    return {formatted(item.needBillDate, datePattern), item.needBillCode.value_or(QString()),
            formatted(item.needDueDate, datePattern), money(item.needAmount), money(item.payAmount),
            money(item.closeBalance)};
}

// The order matters to the detail pane, which draws the first line in a heavier style.
QList<ArHistoryLine> totals(const ArCloseBillDTO &record)
{
    QList<ArHistoryLine> lines;
    lines.append({Texts::lookup(QStringLiteral("payment_amount")),
                  NumberDisplay::toMoneyString(record.totalNeedDueAmt().value_or(0.0))});
    const std::optional<double> overpaid = record.totalOverpayAmt();
    // The overpaid line is left out only when the amount is known and counts as zero; an unknown
    // amount is shown as zero.
    if (!overpaid || !consideredAsZero(*overpaid))
        lines.append({Texts::lookup(QStringLiteral("total_overpay_amt")), NumberDisplay::toMoneyString(overpaid.value_or(0.0))});
    lines.append({Texts::lookup(QStringLiteral("total_credit")),
                  NumberDisplay::toMoneyString(record.deductedCreditAmount().value_or(0.0))});
    const double balance = JsonNumbers::orZero(record.totalBalance);
    // A negative balance is shown as zero: 12.5 stays 12.5, while -3 becomes 0.
    lines.append({Texts::lookup(QStringLiteral("closed_balance")),
                  NumberDisplay::toMoneyString(NumberCompare::greaterThan(balance, 0.0) ? balance : 0.0)});
    return lines;
}

} // namespace ArCloseHistoryRules

ArCloseHistoryModel::ArCloseHistoryModel(std::shared_ptr<ArCloseHistoryController> controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(std::move(controller))
{
    // The controller swaps the whole list before it signals, so there are no single row changes to
    // report and the view reads everything again.
    connect(&m_controller->state, &ArCloseHistoryState::recordListReloaded, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int ArCloseHistoryModel::recordCount() const
{
    return int(m_controller->state.recordList.size());
}

int ArCloseHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The filler rows follow the last record and have no data. With 5 records, rows 0 to 4 are
    // closings and the rows from 5 on stay blank.
    return parent.isValid() ? 0 : recordCount() + fillerRows;
}

int ArCloseHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(s_columns));
}

QVariant ArCloseHistoryModel::data(const QModelIndex &index, int role) const
{
    // This must come before the list access, since a filler row's number lies beyond the end of
    // the record list.
    if (!index.isValid() || index.row() >= recordCount())
        return {};
    const ArCloseBillDTO &record = m_controller->state.recordList.at(index.row());
    if (role == Qt::BackgroundRole) {
        const qint64 id = record.closeBillID ? qint64(record.closeBillID->toDouble()) : 0;
        // The selected id starts at 0, so without the first test each closing that has no id would
        // be highlighted before anything was clicked.
        return id != 0 && id == m_controller->state.selectedCloseBillID.value()
                   ? QVariant(AppColorStyle::backgroundHighlight())
                   : QVariant();
    }
    // Columns from 3 on hold amounts, which line up on the right.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return ArCloseHistoryRules::rowTexts(record).value(index.column());
}

QVariant ArCloseHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(std::size(s_columns)))
        return {};
    return Texts::lookup(QString::fromLatin1(s_columns[section]));
}

ArCloseHistoryScreenWidget::ArCloseHistoryScreenWidget(std::shared_ptr<ArCloseHistoryController> controller,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arCloseHistoryScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildFilterBar());
    column->addWidget(rule(this));
    // A phone stacks the table over the detail.
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *panes = new QBoxLayout(mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    panes->setSpacing(0);
    m_model = new ArCloseHistoryModel(m_controller, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("closings"));
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);
    m_table->verticalHeader()->setDefaultSectionSize(44);
    QHeaderView *header = m_table->horizontalHeader();
    if (mobile) {
        // The phone's width holds four columns: the machine and the
        // deduction are in the detail below.
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->setColumnHidden(2, true);
        m_table->setColumnHidden(4, true);
        header->setSectionResizeMode(QHeaderView::Stretch);
        // The time column keeps the width of its text, and the remaining visible columns share
        // what is left.
        header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    } else {
        ColumnShares::apply(m_table, s_columnShares);
    }
    // A long heading takes two lines rather than losing its ends.
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // Room for two text lines plus 12 pixels of padding: with a line spacing of 16 the header is
    // 44 high.
    header->setFixedHeight(2 * header->fontMetrics().lineSpacing() + 12);
    QPointer<ArCloseHistoryScreenWidget> self(this);
    connect(m_table, &QTableView::clicked, this, [self](const QModelIndex &index) {
        // Clicks on filler rows are ignored, as no record stands behind them.
        if (!self || index.row() >= self->m_model->recordCount())
            return;
        GuardedZone::start(self->m_controller->selectRow(index.row()));
    });
    // The notifier has to be kept, because destroying it ends the subscription. A repaint is
    // enough here: the highlight is worked out in data() from the selected id, and no row content
    // changes.
    m_watches.push_back(m_controller->state.selectedCloseBillID.addNotifier([self] {
        if (self)
            self->m_table->viewport()->update();
    }));
    // The stretch factors give table and detail 4 to 3 of the space, in width or, on a phone, in
    // height.
    panes->addWidget(m_table, 4);
    m_detail = new QScrollArea(this);
    m_detail->setObjectName(QStringLiteral("closingDetail"));
    m_detail->setWidgetResizable(true);
    m_detail->setFrameShape(QFrame::NoFrame);
    m_detail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_detail->setStyleSheet(QStringLiteral("#closingDetail { border-left: 1px solid %1; }").arg(cssColour(AppColorStyle::line())));
    panes->addWidget(m_detail, 3);
    column->addLayout(panes, 1);
    connect(&m_controller->state, &ArCloseHistoryState::recordListReloaded, this, &ArCloseHistoryScreenWidget::refillChoices);
    connect(&m_controller->state, &ArCloseHistoryState::recordDetailReloaded, this, &ArCloseHistoryScreenWidget::rebuildDetail);
    // Both run once by hand, as the signals only report later loads. They need the combo boxes and
    // the scroll area made above, so they stay at the end.
    refillChoices();
    rebuildDetail();
}

QWidget *ArCloseHistoryScreenWidget::buildFilterBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filterBar"));
    // One row on the desktop; on a phone the dates go under the choices.
    const bool mobile = ScreenUnits::instance()->isMobile();
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setSpacing(8);
    int slot = 0;
    // Widgets fill the grid in the order they are placed. On a phone four go in a row, so slot 5,
    // the first date field, lands in row 1, column 1; on the desktop the slot is the column.
    const auto place = [&](QWidget *widget) {
        grid->addWidget(widget, mobile ? slot / 4 : 0, mobile ? slot % 4 : slot);
        ++slot;
    };
    QPointer<ArCloseHistoryScreenWidget> self(this);
    // The property is captured by reference and outlives the box's handler, since it belongs to
    // the state of the controller that this widget shares ownership of.
    const auto choice = [&](const char *label, QProperty<QString> &selected, const char *name) {
        place(cell(Texts::lookup(QString::fromLatin1(label)), AppTextStyle::normalMedium(), bar));
        auto *box = new QComboBox(bar);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumHeight(40);
        box->setMinimumWidth(mobile ? 90 : qRound(ScreenUnits::w(140)));
        // The activated signal comes only from a user's pick. Refilling the box after a load
        // changes its index too, and a signal for that would start the next load without end.
        connect(box, &QComboBox::activated, this, [self, box, &selected](int index) {
            if (!self)
                return;
            // Written before the fetch, which builds its query from the state.
            selected = box->itemData(index).toString();
            GuardedZone::start(self->m_controller->fetchRecordList());
        });
        place(box);
        return box;
    };
    ArCloseHistoryState &state = m_controller->state;
    m_operators = choice("operator", state.selectedPersonCode, "operatorChoice");
    m_machines = choice("general.machineId", state.selectedMachineID, "machineChoice");
    const auto date = [&](const char *label, QProperty<QDateTime> &value, const char *name) {
        place(cell(Texts::lookup(QString::fromLatin1(label)), AppTextStyle::normalMedium(), bar));
        AppDateFieldSettings settings;
        settings.value = value.value();
        settings.expand = mobile;
        settings.onChanged = [self, &value](const QDateTime &chosen) {
            if (!self)
                return;
            // The state takes the new date first, because the fetch reads both ends of the range
            // from there.
            value = chosen;
            GuardedZone::start(self->m_controller->fetchRecordList());
        };
        auto *field = new AppDateField(settings, bar);
        field->setObjectName(QString::fromLatin1(name));
        // Keeps the field in step when the date changes in the state. The notifier is stored with
        // the others, or it would end with this statement.
        m_watches.push_back(value.addNotifier([field, &value] { field->setValue(value.value()); }));
        place(field);
    };
    date("general.from", state.dateStart, "dateStart");
    date("general.to", state.dateEnd, "dateEnd");
    // On the desktop the eight widgets use columns 0 to 7, so the empty column 8 takes the spare
    // width and keeps them to the left. On a phone it goes to column 3, which holds the second box
    // and the second date field.
    grid->setColumnStretch(mobile ? 3 : slot, 1);
    return bar;
}

void ArCloseHistoryScreenWidget::refillChoices()
{
    const ArCloseHistoryState &state = m_controller->state;
    // The boxes are filled anew, so the selection has to be put back by its value. A value no
    // longer among the choices gives -1 from findData() and falls back to entry 0, the one for
    // all.
    const auto refill = [](QComboBox *box, const QList<ArHistoryChoice> &choices, const QString &selected) {
        box->clear();
        for (const ArHistoryChoice &entry : choices)
            box->addItem(entry.label, entry.value);
        box->setCurrentIndex(qMax(0, box->findData(selected)));
    };
    refill(m_operators, state.personItems, state.selectedPersonCode.value());
    refill(m_machines, state.machineItems, state.selectedMachineID.value());
}

void ArCloseHistoryScreenWidget::rebuildDetail()
{
    const ArCloseBillDTO &record = m_controller->state.recordDetail;
    // A record without a request id means that no closing has been opened yet; the controller's
    // print action uses the same test.
    const bool shown = !record.requestID.value_or(QString()).isEmpty();
    m_detail->setVisible(shown);
    auto *content = new QWidget;
    // The scroll area takes ownership of the new content and deletes the previous one, and with it
    // the old labels and the print button.
    m_detail->setWidget(content);
    if (!shown)
        return;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    // Adds one row with the title at the left and the value at the right edge. Everything in the
    // pane but the item grid, the rules and the button is made with it.
    const auto line = [&](const QString &title, const QString &value, const TextStyle &style) {
        auto *row = new QHBoxLayout;
        row->addWidget(cell(title, style, content));
        row->addStretch(1);
        row->addWidget(cell(value, style, content, Qt::AlignRight));
        column->addLayout(row);
    };
    const TextStyle small = AppTextStyle::smallRegular();
    line(Texts::lookup(QStringLiteral("general.time")), formatted(record.localBillTime, QStringLiteral("dd/MM/yyyy HH:mm")), small);
    line(Texts::lookup(QStringLiteral("general.machineId")), record.machineID.value_or(QString()), small);
    line(Texts::lookup(QStringLiteral("general.operator")), record.personName.value_or(QString()), small);
    line(Texts::lookup(QStringLiteral("customer")), record.cusName.value_or(QString()), small);
    column->addWidget(rule(content));
    const QString pattern = ArCloseHistoryController::itemDatePattern();
    if (ScreenUnits::instance()->isMobile()) {
        // Too narrow for six columns: each item as its date and activity
        // over its amounts.
        for (const ArCloseItemDTO &item : record.items.value_or(QList<ArCloseItemDTO>())) {
            const QStringList texts = ArCloseHistoryRules::itemTexts(item, pattern);
            // Date and activity head the item without captions, so the loop below starts at column
            // 2, the due date.
            line(texts.value(0), texts.value(1), AppTextStyle::smallSemibold());
            for (int c = 2; c < texts.size(); ++c)
                line(Texts::lookup(QString::fromLatin1(s_itemColumns[c])), texts.at(c), small);
            column->addWidget(rule(content));
        }
    } else {
        auto *items = new QGridLayout;
        items->setHorizontalSpacing(8);
        for (int c = 0; c < int(std::size(s_itemShares)); ++c)
            items->setColumnStretch(c, s_itemShares[c]);
        for (int c = 0; c < int(std::size(s_itemColumns)); ++c)
            items->addWidget(cell(Texts::lookup(QString::fromLatin1(s_itemColumns[c])), AppTextStyle::smallSemibold(), content,
                                  c >= 3 ? Qt::AlignRight : Qt::AlignLeft),
                             0, c);
        // Row 0 holds the headings, so the items start at 1.
        int row = 1;
        for (const ArCloseItemDTO &item : record.items.value_or(QList<ArCloseItemDTO>())) {
            const QStringList texts = ArCloseHistoryRules::itemTexts(item, pattern);
            for (int c = 0; c < texts.size(); ++c)
                items->addWidget(cell(texts.at(c), small, content, c >= 3 ? Qt::AlignRight : Qt::AlignLeft), row, c);
            ++row;
        }
        column->addLayout(items);
        column->addWidget(rule(content));
    }
    bool first = true;
    for (const ArHistoryLine &total : ArCloseHistoryRules::totals(record)) {
        line(total.title, total.value, first ? AppTextStyle::normalSemibold() : AppTextStyle::normalRegular());
        first = false;
    }
    column->addWidget(rule(content));
    // The block of payments and its closing rule appear only if the detail brought a payment list.
    if (record.payActivityList) {
        for (const PayActivityList &paid : *record.payActivityList)
            line(paid.ssName.value_or(QString()), money(paid.payAmount), AppTextStyle::normalRegular());
        column->addWidget(rule(content));
    }
    AppButtonSettings print;
    print.text = Texts::lookup(QStringLiteral("print"));
    print.height = 44;
    print.radius = 8;
    QPointer<ArCloseHistoryScreenWidget> self(this);
    // Prints whatever detail the state holds at the press. That is the closing on show, because
    // the pane is rebuilt whenever the controller stores a new one.
    print.onPressed = [self] {
        if (self)
            GuardedZone::start(self->m_controller->doPrintAction(PrintContentTypes::printTicket));
    };
    auto *button = new AppButton(Buttons::primary, print, content);
    button->setObjectName(QStringLiteral("print"));
    column->addWidget(button);
    // Takes up the height left over, so that short details stay at the top.
    column->addStretch(1);
}
