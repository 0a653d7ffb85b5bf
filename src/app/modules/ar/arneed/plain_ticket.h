#pragma once

#include "data/model/print/sales_order_print_model.h"

#include <QByteArray>

class EscPosGenerator;

// The receipt and gift tickets laid out in code, for shops without a stored
// JSON template. Both are tables of rows (content, style, condition) walked
// by one function; the generator has been reset by the caller.
namespace PlainTicket {

// eftposLines: the payment terminal's receipt lines, printed after the QR
// code when the bill went through a terminal.
QByteArray receipt(const SalesOrderPrintModel &model, const EscPosGenerator &generator,
                   const QByteArray &eftposLines = {});
// No price, total or payment.
QByteArray gift(const SalesOrderPrintModel &model, const EscPosGenerator &generator);

} // namespace PlainTicket
