/*
 * Shows the controller's lines in a read-only table and sends clicks back to it. The model keeps
 * no rows of its own: it reads the controller's state on each request and turns the state's two
 * signals into a reset or a row update. The page starts reloads from the refresh button or the
 * pull gesture, and leaving it passes the controller's result to the navigator.
 */
#include "aroutstanding_page.h"

#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/ar/ar_app_bar.h"
#include "modules/ar/aroutstanding/aroutstanding_controller.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>

namespace {
namespace aroutstanding_page {

// Text keys of the headers. The position is the column number that data() switches on, so a change
// of order has to be made there and in s_widths too.
constexpr const char *s_columns[] = {"select", "number", "due_date", "amount", "balance", "matched_amount", "need_type",
                                     "remark"};
// One width per column, used as it stands on mobile and scaled elsewhere.
constexpr int s_widths[] = {80, 160, 140, 100, 100, 140, 100, 160};

// A missing amount leaves the cell blank instead of showing zero.
QString moneyOf(const std::optional<JsonNumber> &value)
{
    return value ? NumberDisplay::toMoneyString(value->toDouble()) : QString();
}

} // namespace aroutstanding_page
} // namespace

using namespace aroutstanding_page;

ArOutstandingModel::ArOutstandingModel(std::shared_ptr<ArOutstandingController> controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(std::move(controller))
{
    // A reload can change the number of rows, so the whole model is reset; a tick only refreshes
    // its own row, across all columns because the background changes too.
    connect(&m_controller->state, &ArOutstandingState::listReloaded, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&m_controller->state, &ArOutstandingState::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, int(std::size(s_columns)) - 1)); });
}

int ArOutstandingModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_controller->state.outstandingList.size());
}

int ArOutstandingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(s_columns));
}

QVariant ArOutstandingModel::data(const QModelIndex &index, int role) const
{
    // Guards the list access below against an index whose row is no longer in the list.
    if (!index.isValid() || index.row() >= m_controller->state.outstandingList.size())
        return {};
    const ArCloseItemDTO &line = m_controller->state.outstandingList.at(index.row());
    const bool ticked = m_controller->isTicked(index.row());
    // An id of -1 marks a line that has no bill behind it: it shows the account balance text and
    // no date. A missing id reads as 0 and counts as a bill.
    const bool ownBill = line.needBillID.value_or(0) != -1;
    if (role == Qt::BackgroundRole)
        return ticked ? QVariant(AppColorStyle::backgroundHighlight()) : QVariant();
    // The box only mirrors the tick; the change itself goes through the table's clicked signal to
    // onItemToggle.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return ticked ? Qt::Checked : Qt::Unchecked;
    // Columns 4 and 5 get the primary colour, and column 1 is highlighted only for lines without a
    // bill.
    if (role == Qt::ForegroundRole && (index.column() == 4 || index.column() == 5 || (index.column() == 1 && !ownBill)))
        return index.column() == 1 ? AppColorStyle::highlight() : AppColorStyle::primary();
    // The number column is left-aligned, the three amounts right-aligned, the rest centred.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 1 ? Qt::AlignLeft : index.column() >= 3 && index.column() <= 5 ? Qt::AlignRight
                                                                                                      : Qt::AlignHCenter)
                   | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 1:
        return ownBill ? line.needBillCode.value_or(QString()) : Texts::lookup(QStringLiteral("account_balance"));
    case 2:
        // The bill date stands in only when the due date is missing, not when it is empty. Ten
        // characters keep the day: "2024-03-05T00:00:00" shows as "2024-03-05".
        return ownBill ? line.needDueDate.value_or(line.needBillDate.value_or(QString())).left(10) : QString();
    case 3:
        // This is the balance that onItemToggle matches against.
        return moneyOf(line.needBalance);
    case 4:
        return moneyOf(line.closeBalance);
    case 5:
        // Shown with its stored sign, so a matched 30 appears as a negative amount.
        return moneyOf(line.payAmount);
    case 6:
        return ArCloseItemTypes::msg(line.itemType.value_or(0));
    case 7:
        return line.remarkSub.value_or(QString());
    // Column 0 ends here, as it has a check state but no text.
    default:
        return {};
    }
}

QVariant ArOutstandingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(std::size(s_columns)))
        return {};
    return Texts::lookup(QString::fromLatin1(s_columns[section]));
}

ArOutstandingPage::ArOutstandingPage(std::shared_ptr<ArOutstandingController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("arOutstandingPage"));
    // The callbacks below can fire after the page is gone, so they hold a guarded pointer and test
    // it.
    QPointer<ArOutstandingPage> self(this);
    // The title is read once here, so the controller's start() must have run before the page is
    // built.
    const ArAppBar top = ArAppBar::make(this, m_controller->state.title.value(), [self] {
        if (self)
            self->leave();
    });
    m_refresh = qobject_cast<QAbstractButton *>(top.addRefresh([self] {
        if (self)
            GuardedZone::start(self->m_controller->fetchOutstandingList());
    }));

    auto *model = new ArOutstandingModel(m_controller, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("outstandingItems"));
    // The model is set before the widths, because the header has no sections to resize until then.
    m_table->setModel(model);
    m_table->verticalHeader()->hide();
    // Selection and focus are off so that the only highlight is the one the model gives ticked
    // rows.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->verticalHeader()->setDefaultSectionSize(48);
    const bool mobile = ScreenUnits::instance()->isMobile();
    QHeaderView *header = m_table->horizontalHeader();
    header->setMinimumHeight(mobile ? 40 : qRound(ScreenUnits::h(48)));
    for (int column = 0; column < int(std::size(s_widths)); ++column)
        header->resizeSection(column, mobile ? s_widths[column] : qRound(ScreenUnits::w(s_widths[column])));
    // The remark column takes the width that is left over.
    header->setStretchLastSection(true);
    // A click in any column toggles the row, not just one on the box.
    connect(m_table, &QTableView::clicked, this, [self](const QModelIndex &index) {
        if (self)
            self->m_controller->onItemToggle(index.row());
    });
    new PullToRefresh(m_table, [self]() -> QCoro::Task<> {
        if (self)
            co_await self->m_controller->fetchOutstandingList();
    });
    top.frame(this, m_table);
}

// Without a MainWindow around it the page does nothing here and stays open.
void ArOutstandingPage::leave()
{
    auto *window = qobject_cast<MainWindow *>(this->window());
    if (window)
        window->navigator()->removePage(this, m_controller->result());
}
