#pragma once

#include <QSizeF>
#include <QtGlobal>

class QPainter;

// The editor's dashed cell lines, whole-pixel cells from the top-left.
class GridPainter {
public:
    GridPainter(qint64 columns, qint64 rows);

    void paint(QPainter &painter, QSizeF size) const;

private:
    qint64 m_columns;
    qint64 m_rows;
};
