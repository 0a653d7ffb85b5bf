#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// A read-only table of text rows: the first column left, the others right.
// Its row count is only ever changed by a reset, as the report's counts are.
class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowTexts = std::function<QStringList(int)>;

    ReportRowsModel(int columns, RowTexts texts, QObject *parent = nullptr);

    void reset(int count);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int m_columns;
    int m_count = 0;
    RowTexts m_texts;
    QList<QStringList> m_rows;
};

class QFrame;
class QTableView;

// A report list in owner: the leading widget and the column titles over a
// rule, then the rows without grid, header or selection, a line under each.
QTableView *buildReportList(QWidget *owner, QWidget *leading, const QStringList &titles, ReportRowsModel *model);
// The thin line between a report panel's parts.
QFrame *reportRule(QWidget *parent);
