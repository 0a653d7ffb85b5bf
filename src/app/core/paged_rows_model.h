#pragma once

#include <QAbstractTableModel>

// A table whose rows arrive page by page: a longer list inserts the new rows
// at the end, so the view keeps its place; any other change resets it.
class PagedRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }

protected:
    void showRows(int count)
    {
        if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
            return;
        }
        beginResetModel();
        m_count = count;
        endResetModel();
    }

private:
    int m_count = 0;
};
