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

class QTableView;

// The view both report lists use: no grid, no header, no selection, a line
// under each row.
QTableView *makeReportTable(ReportRowsModel *model, QWidget *parent);
