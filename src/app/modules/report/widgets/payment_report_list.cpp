#include "payment_report_list.h"

#include "core/theme/app_styles.h"
#include "modules/report/report_controller.h"
#include "modules/report/widgets/report_rows_model.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

QHBoxLayout *reportListHeader(QWidget *leading, const QStringList &titles)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(0);
    row->addWidget(leading, 1);
    for (const QString &title : titles) {
        auto *label = new QLabel(title);
        label->setFixedWidth(96);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AppTextStyle::normalSemibold().withColor(AppColorStyle::highlight()).applyTo(label);
        row->addWidget(label);
    }
    return row;
}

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
            if (row >= payments.size())
                return QStringList{QString(), QString(), QString()};
            const Payments &payment = payments.at(row);
            return QStringList{payment.displayName(), QString::number(payment.orderCount.value_or(0)),
                               NumberDisplay::toMoneyString(JsonNumbers::toDouble(payment.payAmount))};
        },
        this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QLabel(Texts::lookup(QStringLiteral("payment_method_title")));
    title->setMinimumWidth(40);
    AppTextStyle::normalSemibold().withColor(AppColorStyle::highlight()).applyTo(title);
    auto *header = reportListHeader(
        title, {Texts::lookup(QStringLiteral("order_count")), Texts::lookup(QStringLiteral("amount"))});
    header->setContentsMargins(6, 8, 6, 8);
    column->addLayout(header);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    column->addWidget(rule);
    m_view = makeReportTable(m_model, this);
    m_view->setObjectName(QStringLiteral("paymentRows"));
    column->addWidget(m_view, 1);
    m_count = reports->state.paymentCount.addNotifier([this, reports] { m_model->reset(reports->state.paymentCount.value()); });
    m_model->reset(reports->state.paymentCount.value());
}
