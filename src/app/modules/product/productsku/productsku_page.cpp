#include "productsku_page.h"

#include "core/leave_page.h"
#include "core/paged_list.h"
#include "core/guarded_zone.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/qiv_scaffold.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/framework/login/login_icons.h"
#include "modules/product/productsku/productsku_controller.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>

namespace {
namespace productsku_page {

QString moneyCell(const std::optional<double> &value)
{
    return value ? NumberDisplay::toMoneyString(*value) : QString();
}

QString quantityCell(const std::optional<double> &value)
{
    return value ? DoubleDisplay::toPrecisionString(*value) : QString();
}

constexpr int widths[] = {100, 180, 120, 100, 100, 100, 100, 100, 100, 100, 100, 100};

} // namespace productsku_page
} // namespace

ProductSkuModel::ProductSkuModel(std::shared_ptr<ProductSkuController> controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(std::move(controller))
{
    m_count = int(m_controller->state.skuInfoList.value().size());
    m_rows = m_controller->state.skuInfoList.addNotifier([this] {
        const int count = int(m_controller->state.skuInfoList.value().size());
        if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
        } else {
            beginResetModel();
            m_count = count;
            endResetModel();
        }
    });
}

QStringList ProductSkuModel::titles()
{
    return {QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("产品分类"),
            QStringLiteral("Moren单位"), QStringLiteral("建议采购价"), QStringLiteral("建议销售价"),
            QStringLiteral("批发价"),   QStringLiteral("成本价"),   QStringLiteral("现存量"),
            QStringLiteral("在途"),     QStringLiteral("承诺"),     QStringLiteral("可用库存")};
}

int ProductSkuModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int ProductSkuModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 12;
}

QVariant ProductSkuModel::data(const QModelIndex &index, int role) const
{
    const QList<MaterialSkuInfoDTO> rows = m_controller->state.skuInfoList.value();
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignHCenter));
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
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("productSkuBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, AppColorStyle::primary());
    bar->setPalette(palette);
    bar->setMinimumHeight(52);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    auto *back = new LoginIconButton(LoginIcon::back, 22, AppColorStyle::onPrimary(), bar);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [self] {
        if (self)
            leavePage(self);
    });
    row->addWidget(back);
    // A fixed text, not a key of the tables.
    auto *title = new QLabel(QStringLiteral("product_sku"), bar);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    AppTextStyle::largeSemibold().withColor(AppColorStyle::onPrimary()).applyTo(title);
    row->addWidget(title, 1);
    row->addSpacing(44);

    m_model = new ProductSkuModel(m_controller, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("skuTable"));
    m_table->setModel(m_model);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(48);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setMinimumHeight(48);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    for (int column = 0; column < 12; ++column)
        m_table->setColumnWidth(column, productsku_page::widths[column]);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: %3; border: none; }"
                                          "QHeaderView::section { color: %1; font-weight: 600; background: %3;"
                                          " border: none; border-bottom: 1px solid %2; }")
                               .arg(AppColorStyle::highlight().name(), AppColorStyle::line().name(),
                                    AppColorStyle::backgroundNormal().name()));
    QScroller::grabGesture(m_table->viewport(), QScroller::LeftMouseButtonGesture);
    ProductSkuController *skus = m_controller.get();
    PagedList::onScrollEnd(m_table, this, [skus] { GuardedZone::start(skus->loadMore()); });
    m_pull = new PullToRefresh(m_table, [skus] { return skus->refresh(); });
    m_pull->setParent(this);

    QivScaffoldSettings frame;
    frame.appBar = bar;
    frame.backgroundColor = AppColorStyle::backgroundNormal();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_table);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new QivScaffold(body, frame, this));
}
