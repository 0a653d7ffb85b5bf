/*
 * Holds the table model behind the report's lists and builds the view around it. The model copies
 * every row's texts from a callback during reset, so painting reads the copies and never the
 * report's state. The builder puts a header made of plain widgets over a table whose own headers
 * are hidden, and both use the same number width to keep the titles over their columns.
 */
#include "report_rows_model.h"

#include "core/theme/app_styles.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>

ReportRowsModel::ReportRowsModel(int columns, RowTexts texts, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_texts(std::move(texts))
{
}

// Calls the callback once for each row from 0 to count - 1 and keeps the results. A negative count
// is taken as 0, which empties the table. Changed data behind an unchanged count needs another
// reset to show.
void ReportRowsModel::reset(int count)
{
    beginResetModel();
    m_count = qMax(0, count);
    m_rows.clear();
    m_rows.reserve(m_count);
    for (int row = 0; row < m_count; ++row)
        m_rows.append(m_texts(row));
    endResetModel();
}

int ReportRowsModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_count;
}

int ReportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ReportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // A callback that returns fewer texts than there are columns leaves the remaining cells empty.
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    return {};
}

namespace {
namespace report_rows_model {
// Room for "$99,999.99" while a phone keeps room for the name.
constexpr int numberColumnWidth = 84;
} // namespace report_rows_model
} // namespace

QFrame *reportRule(QWidget *parent)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorStyle::line().name()));
    return rule;
}

QTableView *buildReportList(QWidget *owner, QWidget *leading, const QStringList &titles, ReportRowsModel *model)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 6, 6, 6);
    header->setSpacing(0);
    header->addWidget(leading, 1);
    for (const QString &title : titles) {
        auto *label = new QLabel(title);
        label->setFixedWidth(report_rows_model::numberColumnWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AppTextStyle::normalSemibold().withColor(AppColorStyle::highlight()).applyTo(label);
        header->addWidget(label);
    }
    column->addLayout(header);
    column->addWidget(reportRule(owner));
    auto *view = new QTableView(owner);
    column->addWidget(view, 1);
    // The model goes in before the column widths are set, because the header has no sections to
    // size until then.
    view->setModel(model);
    view->setShowGrid(false);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->setDefaultSectionSize(40);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // With three columns the numbers take 2 x 84 = 168 pixels and the name stretches over the
    // rest, cut with an ellipsis when too long.
    for (int column = 1; column < model->columnCount(); ++column) {
        view->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        view->horizontalHeader()->resizeSection(column, report_rows_model::numberColumnWidth);
    }
    view->setStyleSheet(QStringLiteral("QTableView { background: transparent; color: %1; }"
                                       "QTableView::item { border-bottom: 1px solid %2; padding: 0 6px; }")
                            .arg(AppColorStyle::onBackground().name(), AppColorStyle::line().name()));
    // Lets a press and drag on the rows scroll them.
    QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
    return view;
}
