/*
 * Shows the daily summary as a column of label and value rows. The constructor builds one line of
 * widgets for each screen rule, and refresh then writes texts and visibility into them whenever
 * the summary changes. The widgets are never rebuilt, so rule order ties the two steps together.
 */
#include "summary_field_list.h"

#include "core/theme/app_styles.h"
#include "modules/report/report_controller.h"
#include "modules/report/report_rows.h"
#include "modules/report/widgets/report_rows_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SummaryFieldList::SummaryFieldList(std::shared_ptr<ReportController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("summaryFieldList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 4, 12, 12);
    column->setSpacing(0);
    for (const ReportRowRule &rule : ReportRows::screenRules()) {
        Line line;
        if (rule.isDivider()) {
            line.row = reportRule(this);
            column->addSpacing(4);
            column->addWidget(line.row);
            column->addSpacing(4);
            // A divider is stored too, with null label and value, so that line i keeps matching
            // rule i.
            m_lines.append(line);
            continue;
        }
        line.row = new QWidget(this);
        auto *row = new QHBoxLayout(line.row);
        const int inset = rule.emphasis ? 8 : 4;
        row->setContentsMargins(0, inset, 0, inset);
        line.label = new QLabel(line.row);
        line.value = new QLabel(line.row);
        line.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const TextStyle style = rule.emphasis ? AppTextStyle::normalSemibold().withColor(AppColorStyle::primary())
                                              : AppTextStyle::normalRegular().withColor(AppColorStyle::onBackground());
        style.applyTo(line.label);
        style.applyTo(line.value);
        row->addWidget(line.label, 1);
        row->addWidget(line.value);
        column->addWidget(line.row);
        m_lines.append(line);
    }
    column->addStretch(1);
    refresh();
    // The first refresh is called directly, since the notifier reports only later changes.
    m_summary = m_controller->state.dailySummary.addNotifier([this] { refresh(); });
}

void SummaryFieldList::refresh()
{
    const QList<ReportRow> rows =
        ReportRows::walk(ReportRows::screenRules(), m_controller->state.dailySummary.value(), &ReportRows::screenValue);
    // Rows and lines come from the same rules and are paired by index; the double bound covers
    // lists of different length.
    for (int i = 0; i < rows.size() && i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.label) {
            line.label->setText(rows.at(i).label);
            line.value->setText(rows.at(i).value);
        }
        // Hiding the row's container takes its label and value along.
        line.row->setVisible(rows.at(i).shown);
    }
}

QList<std::pair<QString, QString>> SummaryFieldList::shownTexts() const
{
    QList<std::pair<QString, QString>> texts;
    for (const Line &line : m_lines)
        if (line.label && !line.row->isHidden())
            texts.append({line.label->text(), line.value->text()});
    return texts;
}
