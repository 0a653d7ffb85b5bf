/*
 * Lists the summary's categories with quantity and amount, under a combo box that picks the kind
 * of category. A choice in the box goes to the controller's state and then asks the controller to
 * switch the data. The table refills when categoryCount changes, and the box follows categoryMode
 * when that is set elsewhere.
 */
#include "product_category_report_list.h"

#include "core/theme/app_styles.h"
#include "modules/report/report_controller.h"
#include "modules/report/widgets/report_rows_model.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QComboBox>
#include <QTableView>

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
            // An absent quantity leaves its cell blank, so it can be told from a real zero.
            return QStringList{sort.materialSortName.value_or(QString()),
                               sort.quantity ? NumberDisplay::toQuantityString(sort.quantity->toDouble()) : QString(),
                               NumberDisplay::toMoneyString(JsonNumbers::toDouble(sort.amount))};
        },
        this);
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("categoryMode"));
    m_mode->setFrame(false);
    m_mode->setMinimumContentsLength(6);
    m_mode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The translated text is only shown; the raw key travels as item data and is what categoryMode
    // holds.
    for (const char *key : {ReportState::productCategory, ReportState::primaryCategory})
        m_mode->addItem(Texts::lookup(QString::fromLatin1(key)), QString::fromLatin1(key));
    m_mode->setStyleSheet(QStringLiteral("QComboBox { color: %1; font-weight: 600; background: transparent; }")
                              .arg(AppColorStyle::highlight().name()));
    m_view = buildReportList(this, m_mode,
                             {Texts::lookup(QStringLiteral("qty")), Texts::lookup(QStringLiteral("amount"))}, m_model);
    m_view->setObjectName(QStringLiteral("categoryRows"));

    const auto showMode = [this, reports] {
        const int index = m_mode->findData(reports->state.categoryMode.value());
        if (index >= 0 && index != m_mode->currentIndex()) {
            // Moving the box to match the state is no user choice, so its index signals are held
            // back.
            const QSignalBlocker quiet(m_mode);
            m_mode->setCurrentIndex(index);
        }
    };
    showMode();
    m_modeShown = reports->state.categoryMode.addNotifier(showMode);
    // activated comes only from the user, so showMode cannot start another switch through it.
    connect(m_mode, &QComboBox::activated, this, [this, reports](int index) {
        const QString mode = m_mode->itemData(index).toString();
        if (mode.isEmpty())
            return;
        // The mode is stored first because switchCategoryData takes no argument. The write also
        // runs showMode, which finds the box already at this index and does nothing.
        reports->state.categoryMode = mode;
        reports->switchCategoryData();
    });
    m_count = reports->state.categoryCount.addNotifier([this, reports] { m_model->reset(reports->state.categoryCount.value()); });
    m_model->reset(reports->state.categoryCount.value());
}
