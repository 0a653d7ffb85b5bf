/*
 * Shows the SKU list held by the controller as a table that loads further pages and can be
 * refreshed. The model reads its cells straight from the controller's state and adjusts its row
 * count when the list changes. The page joins table, model and paging callbacks, and places them
 * under a title bar with a way back.
 */
#include "productsku_page.h"

#include "core/leave_page.h"
#include "core/theme/app_styles.h"
#include "modules/product/product_table.h"
#include "modules/product/productsku/productsku_controller.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace {
namespace productsku_page {

// A missing value leaves the cell blank, while a 0 is still formatted as an amount.
QString moneyCell(const std::optional<double> &value)
{
    return value ? NumberDisplay::toMoneyString(*value) : QString();
}

QString quantityCell(const std::optional<double> &value)
{
    return value ? DoubleDisplay::toPrecisionString(*value) : QString();
}

// One width for each of the twelve columns, in the order of titles() and of the cases in data();
// together 1300 pixels.
constexpr int widths[] = {100, 180, 120, 100, 100, 100, 100, 100, 100, 100, 100, 100};

} // namespace productsku_page
} // namespace

ProductSkuModel::ProductSkuModel(std::shared_ptr<ProductSkuController> controller, QObject *parent)
    : PagedRowsModel(parent)
    , m_controller(std::move(controller))
{
    // Run once by hand for rows loaded before the model existed, since a notifier reports later
    // changes only. Held in m_rows, the subscription ends with the model.
    const auto show = [this] { showRows(int(m_controller->state.skuInfoList.value().size())); };
    show();
    m_rows = m_controller->state.skuInfoList.addNotifier(show);
}

QStringList ProductSkuModel::titles()
{
    return {QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("产品分类"),
            QStringLiteral("Moren单位"), QStringLiteral("建议采购价"), QStringLiteral("建议销售价"),
            QStringLiteral("批发价"),   QStringLiteral("成本价"),   QStringLiteral("现存量"),
            QStringLiteral("在途"),     QStringLiteral("承诺"),     QStringLiteral("可用库存")};
}

// A valid parent means a cell, and cells of a flat table have no children.
int ProductSkuModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 12;
}

QVariant ProductSkuModel::data(const QModelIndex &index, int role) const
{
    // A shared copy of the list, which keeps the row reference taken further down valid until the
    // return.
    const QList<MaterialSkuInfoDTO> rows = m_controller->state.skuInfoList.value();
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignHCenter));
    // Columns 4 to 11, the prices and quantities, get the primary colour; columns 0 to 3 fall
    // through to the empty answer and keep the default.
    if (role == Qt::ForegroundRole && index.column() >= 4)
        return AppColorStyle::primary();
    if (role != Qt::DisplayRole)
        return {};
    using namespace productsku_page;
    const MaterialSkuInfoDTO &sku = rows.at(index.row());
    switch (index.column()) {
    case 0: return sku.identityCode.value_or(QString());
    case 1: return sku.simpleMaterialDescription.value_or(QString());
    case 2: return sku.materialSortName.value_or(QString());
    case 3: return sku.hsUnitName.value_or(QString());
    case 4: return moneyCell(sku.consultPurchasePrice);
    case 5: return moneyCell(sku.consultSalePrice);
    case 6: return moneyCell(sku.wholeSalePrice);
    case 7: return moneyCell(sku.costPrice);
    case 8: return quantityCell(sku.onHandQuantity);
    case 9: return quantityCell(sku.incomingQuantity);
    case 10: return quantityCell(sku.committedQuantity);
    case 11: return quantityCell(sku.availableQuantity);
    default: return {};
    }
}

QVariant ProductSkuModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row numbers and other roles, such as fonts, are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Passed through the lookup, which has no entry for them.
    return Texts::lookup(titles().value(section));
}

ProductSkuPage::ProductSkuPage(std::shared_ptr<ProductSkuController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("productSkuPage"));
    QPointer<ProductSkuPage> self(this);
    // A fixed text, not a key of the tables.
    QWidget *bar = TakingsPageFrame::appBar(QStringLiteral("product_sku"), [self] {
        if (self)
            leavePage(self);
    });

    m_model = new ProductSkuModel(m_controller, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("skuTable"));
    m_table->setModel(m_model);
    ProductTable::style(m_table, 48);
    for (int column = 0; column < 12; ++column)
        m_table->setColumnWidth(column, productsku_page::widths[column]);
    // A plain pointer is enough for the callbacks: the page holds the shared pointer that keeps
    // the controller alive.
    ProductSkuController *skus = m_controller.get();
    m_pull = ProductTable::pageBy(
        m_table, this, [skus] { return skus->loadMore(); }, [skus] { return skus->refresh(); });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_table);
    TakingsPageFrame::install(this, bar, body);
}
