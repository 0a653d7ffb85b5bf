#pragma once

#include "common/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The cloud's reads of receivable bills, over the rows of "ar-needs" (the
// bills uploaded by terminals and those made in the cloud alike).
namespace SimArReads {

// The bill whose "clientNeedBillID" is the client id when one is given,
// else the one whose "needBillID" is the bill id.
std::optional<Json> findBill(const std::vector<QByteArray> &bills, const QString &needBillId,
                             const QString &clientNeedBillId);
// The bills of the query: "billDateStart" <= "billDate" < "billDateEnd",
// "cusCode" and "needBillCode", each when given, in upload order.
Json queryBills(const std::vector<QByteArray> &bills, const Json &query);
// {"totalAmount"}: the balances of the customer's credit notes (need type 3)
// that are still open, summed.
Json totalCredit(const std::vector<QByteArray> &bills, const QString &cusCode);
// A page of the invoice lines (need type 1) of the query's "matInCode" as
// sales-history items, newest bill first, 20 to a page, "pageIndex" from 1.
Json salesHistoryPage(const std::vector<QByteArray> &bills, const Json &query);

} // namespace SimArReads
