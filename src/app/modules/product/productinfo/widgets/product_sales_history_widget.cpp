/*
 * Shows the sales history as a six-column table that reads its rows straight from the controller's
 * state. When the history list changes, a notifier tells the model the new row count, and the view
 * then asks for the cells it needs. Scrolling and pulling down go back to the controller as
 * loadMore and refresh, whose results return through the same list.
 */
#include "product_sales_history_widget.h"

#include "core/theme/app_styles.h"
#include "modules/product/product_table.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/date_time.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {
namespace product_sales_history_widget {

// Keeps an absent number absent rather than turning it into 0.
std::optional<double> number(const std::optional<JsonNumber> &value)
{
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

} // namespace product_sales_history_widget
} // namespace

SalesHistoryModel::SalesHistoryModel(std::shared_ptr<ProductInfoController> controller, QObject *parent)
    : PagedRowsModel(parent)
    , m_controller(std::move(controller))
{
    // Only the count is handed on; the cells are read from the state on demand. The first call
    // covers rows loaded before this model existed, since addNotifier reports later changes only.
    const auto show = [this] { showRows(int(m_controller->state.salesHistoryList.value().size())); };
    show();
    // The subscription lasts as long as the returned notifier, so it has to be kept in a member.
    m_rows = m_controller->state.salesHistoryList.addNotifier(show);
}

int SalesHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant SalesHistoryModel::data(const QModelIndex &index, int role) const
{
    // The list is read afresh for each cell, so the row is checked against its present size and
    // not against the count last given to the view.
    const QList<SalesProductHistoryItemDTO> rows = m_controller->state.salesHistoryList.value();
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 5 ? Qt::AlignLeft : Qt::AlignHCenter));
    if (role == Qt::ForegroundRole && index.column() == 4)
        return AppColorStyle::primary();
    if (role != Qt::DisplayRole)
        return {};
    using namespace product_sales_history_widget;
    const SalesProductHistoryItemDTO &line = rows.at(index.row());
    switch (index.column()) {
    case 0: return line.orderCode.value_or(QString());
    case 1: return line.billDate ? dateString(*line.billDate) : QString();
    // An absent quantity or price leaves the cell empty, so it can be told from a real 0.
    case 2: return line.quantity ? DoubleDisplay::toPrecisionString(line.quantity->toDouble()) : QString();
    case 3: return line.unitName.value_or(QString());
    case 4: return line.billPrice ? NumberDisplay::toMoneyString(number(line.billPrice)) : QString();
    case 5: return line.cusName.value_or(QString());
    default: return {};
    }
}

QVariant SalesHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles stand in the same order as the cases in data() and the widths below; a moved
    // column has to move in all three.
    static const char *const s_titles[] = {"sales_order_no", "sales_date", "qty", "uom", "price", "customer"};
    return Texts::lookup(s_titles[qBound(0, section, 5)]);
}

ProductSalesHistoryWidget::ProductSalesHistoryWidget(std::shared_ptr<ProductInfoController> controller,
                                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salesHistory"));
    m_model = new SalesHistoryModel(controller, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setModel(m_model);
    ProductTable::style(m_table, 32);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The first entry is a filler, as column 0 stretches and the loop starts at 1. The other five
    // take 550 together, and the order number gets the rest.
    const int widths[] = {0, 100, 100, 100, 100, 150};
    for (int column = 1; column < 6; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, widths[column]);
    }
    // The callbacks hold a plain pointer; the model, a child of this widget, shares ownership of
    // the controller.
    ProductInfoController *products = controller.get();
    m_pull = ProductTable::pageBy(
        m_table, this, [products] { return products->loadMore(); }, [products] { return products->refresh(); });

    // A fixed text, not looked up.
    m_footer = ProductTable::loadingFooter(QStringLiteral("Loading..."), controller->state.loadingMore, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->addWidget(m_table);
    column->addWidget(m_footer);
}
