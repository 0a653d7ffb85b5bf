#pragma once

#include "common/api_response.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_order_qc.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QFont;
class QPainter;
class QStyleOptionViewItem;

// What the order lists share: the listing, the row of an order by its id,
// and the frame of a painted row.
namespace OrderListing {
// The orders of the query; a thrown failure becomes a failed answer.
QCoro::Task<ApiResponse<QList<SalesOrderMainDTO>>> query(SalesOrderQC query);
// The row of the order `id`; 9999 when it is not listed.
int indexOf(const QList<SalesOrderMainDTO> &orders, const QString &id);
// Paints the selection's background and the bottom line of `option`'s row
// and sets the rows' text font and colour; the caller saved the painter.
void paintRowFrame(QPainter &painter, const QStyleOptionViewItem &option, bool selected);
// A list's date field: scaled, so that the date still fits at the larger
// text of a wide window; narrow on a phone, where the row is shared.
qreal dateFieldWidth();
} // namespace OrderListing
