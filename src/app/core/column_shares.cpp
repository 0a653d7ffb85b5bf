/*
 * Divides a table's viewport width among its visible columns, once when applied and again at each
 * viewport resize. The event filter doing this is a child of the table, so it is deleted with it
 * and callers keep nothing.
 */
#include "column_shares.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {

class Sharer : public QObject {
public:
    Sharer(QTableView *table, QList<int> shares)
        : QObject(table)
        , m_table(table)
        , m_shares(std::move(shares))
    {
        table->viewport()->installEventFilter(this);
        share();
    }

    void share()
    {
        QHeaderView *header = m_table->horizontalHeader();
        const int width = m_table->viewport()->width();
        int sum = 0;
        int last = -1;
        for (int column = 0; column < m_shares.size() && column < header->count(); ++column)
            if (!header->isSectionHidden(column)) {
                sum += m_shares.at(column);
                last = column;
            }
        // With no visible column the sum is 0, and dividing by it must be avoided.
        if (sum <= 0 || width <= 0)
            return;
        int given = 0;
        // Shares 50 and 25 in 100 pixels give 100 * 50 / 75 = 66, then 100 - 66 = 34.
        for (int column = 0; column <= last; ++column) {
            if (header->isSectionHidden(column))
                continue;
            // The last column takes what rounding left over.
            const int size = column == last ? width - given : width * m_shares.at(column) / sum;
            header->resizeSection(column, size);
            given += size;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_table->viewport())
            share();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_table;
    QList<int> m_shares;
};

} // namespace

void ColumnShares::apply(QTableView *table, QList<int> shares)
{
    QHeaderView *header = table->horizontalHeader();
    // Stretching or dragging by the user would override the shares, and a larger minimum size
    // would widen narrow columns past the total.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(1);
    new Sharer(table, std::move(shares));
}
