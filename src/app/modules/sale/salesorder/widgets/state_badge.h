#pragma once

#include <QLabel>

class QPainter;

// The "paid" / "unpaid" mark of an order row.
class SalesStateBadge : public QLabel {
    Q_OBJECT
public:
    explicit SalesStateBadge(bool paid, QWidget *parent = nullptr);

    // The same mark painted into a list row, centred in `area`.
    static void paint(QPainter &painter, const QRect &area, bool paid);
    static QString text(bool paid);
    static QColor colour(bool paid);
};
