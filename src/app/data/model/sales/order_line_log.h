#pragma once

#include "common/logging/log_util.h"
#include "data/business/sales_order_dto.h"

#include <QList>
#include <QString>

#include <memory>

// The JSON text of one line, and of lines as a JSON list (order_view_model.cpp).
QString orderLineJson(const SalesOrderItemDTO &line);
QString orderLinesJson(const QList<SalesOrderItemDTO> &lines);

// Info records that show order lines in their JSON form. The lines are copied
// as they are at the call; their JSON is made on the log's own thread, so a
// scan does not wait for it. Inlined, so that the record's frames start at the
// caller as they do for logI.
[[gnu::always_inline]] inline void logOrderLine(QString before, const SalesOrderItemDTO &line,
                                                QString after = QString())
{
    logI([before = std::move(before), line, after = std::move(after)] {
        return before + orderLineJson(line) + after;
    });
}

[[gnu::always_inline]] inline void logOrderLines(QString before,
                                                 const QList<std::shared_ptr<SalesOrderItemDTO>> &lines)
{
    QList<SalesOrderItemDTO> copies;
    copies.reserve(lines.size());
    for (const std::shared_ptr<SalesOrderItemDTO> &line : lines)
        copies.append(*line);
    logI([before = std::move(before), copies = std::move(copies)] { return before + orderLinesJson(copies); });
}
