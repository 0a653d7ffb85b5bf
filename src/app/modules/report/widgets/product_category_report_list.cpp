#include "product_category_report_list.h"

#include "core/theme/app_styles.h"
#include "modules/report/report_controller.h"
#include "modules/report/widgets/payment_report_list.h"
#include "modules/report/widgets/report_rows_model.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

ProductCategoryReportList::ProductCategoryReportList(std::shared_ptr<ReportController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("productCategoryReportList"));
    ReportController *reports = m_controller.get();
    m_model = new ReportRowsModel(
        3,
        [reports](int row) {
            const QList<MaterialSorts> sorts = reports->state.categories.value();
            if (row >= sorts.size())
                return QStringList{QString(), QString(), QString()};
            const MaterialSorts &sort = sorts.at(row);
            return QStringList{sort.materialSortName.value_or(QString()),
                               sort.quantity ? NumberDisplay::toQuantityString(sort.quantity->toDouble()) : QString(),
                               NumberDisplay::toMoneyString(JsonNumbers::toDouble(sort.amount))};
        },
        this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("categoryMode"));
    m_mode->setFrame(false);
    for (const char *key : {ReportState::productCategory, ReportState::primaryCategory})
        m_mode->addItem(Texts::lookup(QString::fromLatin1(key)), QString::fromLatin1(key));
    m_mode->setStyleSheet(QStringLiteral("QComboBox { color: %1; font-weight: 600; background: transparent; }")
                              .arg(AppColorStyle::highlight().name()));
    auto *header = reportListHeader(m_mode, {Texts::lookup(QStringLiteral("qty")), Texts::lookup(QStringLiteral("amount"))});
    header->setContentsMargins(0, 4, 6, 4);
    column->addLayout(header);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    column->addWidget(rule);
    m_view = makeReportTable(m_model, this);
    m_view->setObjectName(QStringLiteral("categoryRows"));
    column->addWidget(m_view, 1);

    const auto showMode = [this, reports] {
        const int index = m_mode->findData(reports->state.categoryMode.value());
        if (index >= 0 && index != m_mode->currentIndex()) {
            const QSignalBlocker quiet(m_mode);
            m_mode->setCurrentIndex(index);
        }
    };
    showMode();
    m_modeShown = reports->state.categoryMode.addNotifier(showMode);
    connect(m_mode, &QComboBox::activated, this, [this, reports](int index) {
        const QString mode = m_mode->itemData(index).toString();
        if (mode.isEmpty())
            return;
        reports->state.categoryMode = mode;
        reports->switchCategoryData();
    });
    m_count = reports->state.categoryCount.addNotifier([this, reports] { m_model->reset(reports->state.categoryCount.value()); });
    m_model->reset(reports->state.categoryCount.value());
}
