/*
 * Lists the takings by payment method as name, order count and amount. The model asks the row
 * callback for its texts at each reset, and the callback reads the payments out of the
 * controller's summary. Resets follow paymentCount, so the summary must be in place before the
 * count is set.
 */
#include "payment_report_list.h"

#include "core/theme/app_styles.h"
#include "modules/report/report_controller.h"
#include "modules/report/widgets/report_rows_model.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QTableView>

PaymentReportList::PaymentReportList(std::shared_ptr<ReportController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("paymentReportList"));
    ReportController *reports = m_controller.get();
    m_model = new ReportRowsModel(
        3,
        [reports](int row) {
            const QList<Payments> payments = reports->state.dailySummary.value().payments.value_or(QList<Payments>());
            // A count larger than the list gives blank rows here instead of an index past the end.
            if (row >= payments.size())
                return QStringList{QString(), QString(), QString()};
            const Payments &payment = payments.at(row);
            return QStringList{payment.displayName(), QString::number(payment.orderCount.value_or(0)),
                               NumberDisplay::toMoneyString(JsonNumbers::toDouble(payment.payAmount))};
        },
        this);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("payment_method_title")));
    title->setMinimumWidth(40);
    AppTextStyle::normalSemibold().withColor(AppColorStyle::highlight()).applyTo(title);
    m_view = buildReportList(
        this, title, {Texts::lookup(QStringLiteral("order_count")), Texts::lookup(QStringLiteral("amount"))}, m_model);
    m_view->setObjectName(QStringLiteral("paymentRows"));
    // The notifier runs on later changes only, so the reset below makes the first fill.
    m_count = reports->state.paymentCount.addNotifier([this, reports] { m_model->reset(reports->state.paymentCount.value()); });
    m_model->reset(reports->state.paymentCount.value());
}
