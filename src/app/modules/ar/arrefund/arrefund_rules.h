#pragma once

#include "data/business/ar_need_bill_dto.h"

#include <QString>

// The sums of a refund from an invoice to a credit note, apart from any
// screen, so each rule is checked on its own.
namespace ArRefundRules {

// What of the invoice line is left to refund: its quantity less what
// earlier credit notes and the note being made took.
double remainingQuantity(const ArNeedBillItemDTO &line);
// The invoice's surcharge carried by one unit of the line; 0 on an invoice
// of no amount.
double surchargeShare(const ArNeedBillDTO &invoice, const ArNeedBillItemDTO &line);
// The unit price the line was paid at, its shared discount taken off.
double netUnitPrice(const ArNeedBillItemDTO &line);
// A quantity and unit price the refund may take: 0 < q ≤ the rest, and
// 0 ≤ p ≤ the unit price paid with its surcharge share.
bool withinBounds(double quantity, double price, double remaining, double maxPrice);
// What the invoice can still give back: its amount and surcharge less
// earlier refunds.
double refundCap(const ArNeedBillDTO &invoice);
// The credit-note line for q units at p of an invoice line: negative
// quantity and amounts, the price as entered.
ArNeedBillItemDTO creditLine(const ArNeedBillItemDTO &line, double quantity, double price);
// Whether a credit-note line came from this invoice line.
bool isFromLine(const ArNeedBillItemDTO &noteLine, const ArNeedBillItemDTO &invoiceLine);

// A number typed in the edit panel: grouping commas dropped; 0 when the
// rest is no number.
double parseEntry(const QString &text);
// The amount shown for an entry: the quantity to 3 places when weighed,
// else 2, times the price to 4.
double previewAmount(double quantity, double price, bool scalable);

// The invoice total of the source panel: subtotal, surcharge and special
// charge less the discount.
double invoiceTotal(const ArNeedBillDTO &invoice);

} // namespace ArRefundRules
