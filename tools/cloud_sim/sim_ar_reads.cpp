/*
 * Answers read requests on the receivable bills: lists, single bills, a customer's credit total
 * and the sales history of one material. Each route fetches the rows of the caller's department
 * through one shared lambda and passes them to a SimArReads function, which parses, filters and
 * shapes them. Those functions take the raw rows as an argument and touch neither the store nor
 * the request, and no route here writes anything. Filtering and paging happen in memory, over the
 * department's whole set of bills on each request.
 */
#include "sim_ar_reads.h"

#include "api_server/base_api_handler.h"
#include "cloud_sim.h"
#include "common/pos_error.h"
#include "sim_http.h"

#include <QUrl>

#include <algorithm>

using SimHttp::bodyOf;
using SimHttp::number;
using SimHttp::segmentsBelow;
using SimHttp::success;

namespace {

// Fixed for every history request; the query can choose the page but not its size.
constexpr qint64 s_historyPageSize = 20;

} // namespace

namespace SimArReads {

// A client id, when given, decides alone and needBillId is ignored: with "12" and "abc" the bill
// whose clientNeedBillID is "abc" is returned, whatever its needBillID.
std::optional<Json> findBill(const std::vector<QByteArray> &bills, const QString &needBillId,
                             const QString &clientNeedBillId)
{
    for (Json &bill : SimHttp::parsedRows(bills)) {
        const bool match = clientNeedBillId.isEmpty()
                               ? SimHttp::text(bill, "needBillID") == needBillId
                               : SimHttp::text(bill, "clientNeedBillID") == clientNeedBillId;
        if (match)
            return bill;
    }
    return std::nullopt;
}

// An empty filter lets every bill through, and the filters that are set must all match. The result
// keeps the order of the rows passed in.
Json queryBills(const std::vector<QByteArray> &bills, const Json &query)
{
    const QString start = SimHttp::text(query, "billDateStart");
    const QString end = SimHttp::text(query, "billDateEnd");
    const QString customer = SimHttp::text(query, "cusCode");
    const QString code = SimHttp::text(query, "needBillCode");
    Json list = Json::array();
    for (Json &bill : SimHttp::parsedRows(bills)) {
        const QString billDate = SimHttp::text(bill, "billDate");
        // The start is included and the end is not, so ranges that share a boundary never list a
        // bill twice. Dates are compared as text, which gives time order only while the bills and
        // the query write them in the same year-first form.
        if ((!start.isEmpty() && billDate < start) || (!end.isEmpty() && billDate >= end))
            continue;
        if (!customer.isEmpty() && SimHttp::text(bill, "cusCode") != customer)
            continue;
        if (!code.isEmpty() && SimHttp::text(bill, "needBillCode") != code)
            continue;
        list.push_back(std::move(bill));
    }
    return list;
}

// Sums the open balances, not the bill amounts, with the sign they are stored with. Credit notes
// with balances of 20 and 5.5 give 25.5; a customer without any gets 0.
Json totalCredit(const std::vector<QByteArray> &bills, const QString &cusCode)
{
    double total = 0;
    for (const Json &bill : SimHttp::parsedRows(bills))
        if (SimHttp::text(bill, "needType") == u"3" && SimHttp::text(bill, "cusCode") == cusCode)
            total += number(bill, "balance");
    return Json{{"totalAmount", total}};
}

// Turns invoices into one flat list of their lines for the wanted material, newest invoice first,
// and cuts the page from that list. Pages therefore count lines, not invoices: an invoice with the
// material on two lines adds two records.
Json salesHistoryPage(const std::vector<QByteArray> &bills, const Json &query)
{
    const QString matInCode = SimHttp::text(query, "matInCode");
    std::vector<Json> invoices;
    for (Json &bill : SimHttp::parsedRows(bills))
        if (SimHttp::text(bill, "needType") == u"1")
            invoices.push_back(std::move(bill));
    // A stable sort keeps invoices of equal date in the order they were read, so lines do not move
    // between pages while the rows come back in the same order.
    std::stable_sort(invoices.begin(), invoices.end(), [](const Json &a, const Json &b) {
        return SimHttp::text(a, "billDate") > SimHttp::text(b, "billDate");
    });
    static const char *const s_lineKeys[] = {"quantity",     "normalPrice",  "billPrice",
                                             "fAmount",      "billAmount",   "deductAmount",
                                             "gstAmount",    "gstRate",      "remarkSub",
                                             "matInCode",    "materialCode", "materialIdentityCode",
                                             "materialName", "model",        "unitCode",
                                             "unitName",     "colorName",    "subModel"};
    static const char *const s_billKeys[] = {"billDate",   "cusCode",  "cusName",  "personCode",
                                             "personName", "makeTime", "checkTime"};
    Json lines = Json::array();
    for (const Json &bill : invoices) {
        const Json items = bill.value("items", Json::array());
        if (!items.is_array())
            continue;
        for (const Json &line : items) {
            if (!line.is_object() || SimHttp::text(line, "matInCode") != matInCode)
                continue;
            Json item = Json::object();
            item["orderCode"] = bill.value("needBillCode", Json());
            for (const char *key : s_billKeys)
                item[key] = bill.value(key, Json());
            // "billAmount" is taken from the line, so a record shows the amount of that line and
            // not the invoice total. Keys the line lacks are written as null, which gives every
            // record the same set of fields.
            for (const char *key : s_lineKeys)
                item[key] = line.value(key, Json());
            lines.push_back(std::move(item));
        }
    }
    // A missing or unreadable page index, zero and negative numbers all mean page 1, which keeps
    // the start of the loop below from going negative.
    const qint64 index =
        std::max<qint64>(PosJson::toInt64(query.value("pageIndex", Json())).value_or(1), 1);
    const qint64 count = qint64(lines.size());
    Json records = Json::array();
    // With 45 lines, page 3 runs from 40 up to 45 and returns five records. Page 4 would start at
    // 60, so it comes back empty while itemCount still says 45.
    for (qint64 i = (index - 1) * s_historyPageSize; i < std::min(count, index * s_historyPageSize);
         ++i)
        records.push_back(lines[size_t(i)]);
    return Json{{"itemCount", count}, {"currentPage", index}, {"recordList", records}};
}

} // namespace SimArReads

void CloudSim::addArReadRoutes(HttpRouter &api)
{
    // The department is always the caller's; one named in the request body is not looked at. The
    // handlers copy this lambda because it is a local that ends with this function, but it holds a
    // bare this pointer, so the CloudSim object has to outlive the routes.
    const auto billsOf = [this](const ServerRequest &request) {
        RowQuery query;
        query.collection = QStringLiteral("ar-needs");
        query.deptRule = DeptRule::exact;
        query.dept = callerOf(request).dept;
        return m_store->query(query);
    };
    api.addRoute("POST", QStringLiteral("/arneed/query-list"),
                 [billsOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return success(SimArReads::queryBills(billsOf(r), bodyOf(r)));
                 });
    // "arneed/{needBillID}", "arneed/{needBillID}/{clientNeedBillID}" and
    // "arneed/request/one/{clientNeedBillID}", read from the path as sent.
    api.addRoute(
        "GET", QStringLiteral("/arneed/<ids|.+>"),
        [billsOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
            const std::optional<QStringList> ids = segmentsBelow(r, QStringLiteral("/api/arneed/"));
            // The route pattern matches any depth of path, so the shape is checked here: more than
            // three segments, or an empty one as in "12//", is not found.
            if (!ids || ids->size() > 3 || ids->contains(QString()))
                co_return notFound(r);
            QString needBillId;
            QString clientId;
            if (ids->size() == 3) {
                if (ids->at(0) != u"request" || ids->at(1) != u"one")
                    co_return notFound(r);
                clientId = ids->at(2);
            } else {
                needBillId = ids->at(0);
                // value() gives an empty string when there is no second segment, which makes
                // findBill search by needBillID; at() would be out of range.
                clientId = ids->value(1);
            }
            const std::optional<Json> bill = SimArReads::findBill(billsOf(r), needBillId, clientId);
            if (!bill)
                co_return buildApiErrorResponse(
                    QStringLiteral("No bill %1.").arg(clientId.isEmpty() ? needBillId : clientId));
            co_return success(*bill);
        });
    api.addRoute("GET", QStringLiteral("/aroutstanding/total-credit/<code|.+>"),
                 [billsOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const std::optional<QStringList> code =
                         segmentsBelow(r, QStringLiteral("/api/aroutstanding/total-credit/"));
                     // The pattern also matches slashes, so a path with further segments after the
                     // code gets this far and is turned away here.
                     if (!code || code->size() != 1)
                         co_return notFound(r);
                     co_return success(SimArReads::totalCredit(billsOf(r), code->first()));
                 });
    api.addRoute("POST", QStringLiteral("/data/material/sales-invoices/query-pager"),
                 [billsOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     co_return success(SimArReads::salesHistoryPage(billsOf(r), bodyOf(r)));
                 });
}
