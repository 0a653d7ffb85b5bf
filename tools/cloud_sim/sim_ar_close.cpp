/*
 * Handles the closing of a customer's bills: it lists what is open, stores closes and payment
 * notes, and reads closes back. The SimArClose functions only read the store and compute JSON; the
 * routes at the end do the writing. A close and its payment note are separate rows joined by a
 * shared requestID. A close is applied to its bills only when its requestID is new, and a repeat
 * just rewrites the close itself. Payments are added when a close is read, not when it is stored.
 */
#include "sim_ar_close.h"

#include "api_server/base_api_handler.h"
#include "cloud_sim.h"
#include "common/pos_error.h"
#include "sim_http.h"

#include <QUrl>

#include <cmath>

using SimHttp::bodyOf;
using SimHttp::success;

namespace SimArClose {

namespace {

// Anything but a JSON number counts as 0: a missing field, null, and also a string such as
// "12.50". The argument has to be an object, because value() throws on other kinds; that is why
// lines from a request or a note are tested with is_object() first.
double amount(const Json &json, const char *key)
{
    const Json value = json.value(key, Json());
    return value.is_number() ? value.get<double>() : 0.0;
}

Json parsedRow(const QByteArray &row)
{
    return PosJson::parse(row);
}

// An empty dept puts no department condition on the query, which billWithId uses to look beyond
// the caller's department. The rows are freshly parsed copies, so callers may change them or move
// from them without touching the store.
std::vector<Json> rows(const SimStore &store, const QString &collection, const QString &dept)
{
    RowQuery query;
    query.collection = collection;
    if (!dept.isEmpty()) {
        query.deptRule = DeptRule::exact;
        query.dept = dept;
    }
    std::vector<Json> list;
    for (const QByteArray &row : store.query(query))
        list.push_back(parsedRow(row));
    return list;
}

// What is still open on a bill: its own balance, or else what payments and
// discount leave of its amount.
double openBalance(const Json &bill)
{
    // A stored balance wins even when it is 0; only a missing or non-numeric one leads to the
    // calculation. An amount of 100 with 30 paid and a discount of 5 leaves 65.
    if (bill.value("balance", Json()).is_number())
        return amount(bill, "balance");
    return amount(bill, "billAmount") - amount(bill, "ePayAmount") - amount(bill, "orderDiscount");
}

// needBillID is not the row key of "ar-needs", so the bills are read and compared one by one.
// Without the integer test, a line with a null id would match the first bill that has no
// needBillID, since null equals null.
std::optional<Json> billWithId(const SimStore &store, const Json &needBillID)
{
    if (!needBillID.is_number_integer())
        return std::nullopt;
    for (Json &bill : rows(store, QStringLiteral("ar-needs"), QString()))
        if (bill.value("needBillID", Json()) == needBillID)
            return std::move(bill);
    return std::nullopt;
}

// Gives an item with its full set of keys even for an empty object, with kind 1 and amounts of 0.
// activeNeeds and closeBillOf use that as the blank for entries with no bill behind them and
// overwrite the fields they know.
Json closeItemOf(const Json &bill)
{
    // Type 3 is a credit; any other type, or none, is handled as an invoice.
    const qint64 kind = bill.value("needType", Json()) == Json(3) ? 3 : 1;
    Json item = Json::object();
    item["closeBillID"] = nullptr;
    item["closeBillSubID"] = nullptr;
    item["needBillID"] = bill.value("needBillID", Json());
    // A credit is owed to the customer whichever sign its bill is stored with.
    item["needAmount"] = kind == 3 ? -std::abs(amount(bill, "billAmount")) : amount(bill, "billAmount");
    // The balance follows the same sign rule: an open credit of 40 and one of -40 both become -40.
    item["needBalance"] = kind == 3 ? -std::abs(openBalance(bill)) : openBalance(bill);
    item["payAmount"] = nullptr;
    item["closeBalance"] = nullptr;
    item["remarkSub"] = nullptr;
    item["cancelFlag"] = false;
    item["needBillDate"] = bill.value("billDate", Json());
    item["needBillDateStr"] = SimHttp::text(bill, "billDate").left(10);
    item["needDueDate"] = bill.value("dueDate", Json());
    item["needDueDateStr"] = SimHttp::text(bill, "dueDate").left(10);
    item["needBillCode"] = bill.value("needBillCode", Json());
    item["needDeptCode"] = bill.value("deptCode", Json());
    item["needCusCode"] = bill.value("cusCode", Json());
    item["needCusName"] = bill.value("cusName", Json());
    item["needPersonName"] = bill.value("makerName", Json());
    item["itemType"] = kind;
    item["coreMainID"] = bill.value("coreMainID", Json());
    item["coreBillCode"] = bill.value("coreBillCode", Json());
    item["coreMainCode"] = bill.value("coreMainCode", Json());
    item["creditPaidAmount"] = nullptr;
    return item;
}

} // namespace

// Collects the customer's bills of type 1 or 3 that still have something open, then the payment
// notes whose money is not used up. A dept that is not empty limits both to that department.
Json activeNeeds(const SimStore &store, const Json &query, const QString &dept)
{
    const QString customer = SimHttp::text(query, "cusCode");
    // Need type 0 asks for every kind, as no type does.
    Json needType = query.value("needType", Json());
    // From here on null is the one value that means "no filter", so the tests below need only one
    // check.
    if (needType == Json(0))
        needType = nullptr;
    Json items = Json::array();
    for (const Json &bill : rows(store, QStringLiteral("ar-needs"), dept)) {
        const Json type = bill.value("needType", Json());
        if (SimHttp::text(bill, "cusCode") != customer || (type != Json(1) && type != Json(3)))
            continue;
        if (!needType.is_null() && type != needType)
            continue;
        // Sums of doubles can leave a tiny remainder on a fully paid bill, so less than 0.005 in
        // either direction counts as nothing open. The absolute value keeps credits in the list,
        // whose balance may be negative.
        if (std::abs(openBalance(bill)) < 0.005)
            continue;
        items.push_back(closeItemOf(bill));
    }
    // A payment note stands open as a credit until a close carrying its
    // request id uses it; what that close leaves stays as an overpayment.
    for (const Json &note : rows(store, paymentNotes, dept)) {
        if (SimHttp::text(note, "cusCode") != customer)
            continue;
        double paid = 0;
        // value() falls back to the empty array only when the key is absent. A null or other value
        // comes through as it is, hence the is_array() test before the loop.
        const Json lines = note.value("paymentItems", Json::array());
        for (const Json &line : lines.is_array() ? lines : Json::array())
            paid += line.is_object() ? amount(line, "payAmount") : 0.0;
        // The row key of a close is its requestID, so the note's own id finds the close that used
        // it.
        const auto close = store.get(closeBills, SimHttp::text(note, "requestID"));
        qint64 kind = 100;
        if (close) {
            const Json used = parsedRow(close->json);
            double applied = 0;
            const Json closed = used.value("items", Json::array());
            for (const Json &line : closed.is_array() ? closed : Json::array())
                applied += line.is_object() ? amount(line, "payAmount") : 0.0;
            // A note of 100 without a close is listed as -100 with item type 100. After a close
            // whose lines add up to 80 it is listed as -20 with item type 6, and after one of 100
            // nothing remains and it is dropped below.
            paid -= applied;
            kind = 6;
        }
        // Notes count as credits for the filter: they appear for type 3 and when no type is asked
        // for, and are left out for type 1.
        if (std::abs(paid) < 0.005 || (!needType.is_null() && needType != Json(3)))
            continue;
        Json item = closeItemOf(Json::object());
        // A note has no bill of its own, so -1 stands in for the id. When a close line sends it
        // back and no stored bill has that id, settledBills passes over the line and closeBillOf
        // takes its figures from the request.
        item["needBillID"] = -1;
        item["needAmount"] = -paid;
        item["needBalance"] = -paid;
        item["needBillCode"] = note.value("billCode", Json());
        item["itemType"] = kind;
        items.push_back(std::move(item));
    }
    return items;
}

// Builds the close from the request and from the bills as they stand in the store. On a first post
// the route has already written the settled bills, so needBalance shows what is left after this
// close. When earlier is given, its id and code are kept and newId is ignored, so a repeated post
// does not renumber the close.
Json closeBillOf(const SimStore &store, const Json &request, const QString &dept,
                 const std::optional<Json> &earlier, qint64 newId)
{
    const Json closeBillID = earlier ? earlier->value("closeBillID", Json()) : Json(newId);
    const QString billDate = SimHttp::text(request, "billDate");
    double invoices = 0;
    double credits = 0;
    double total = 0;
    Json items = Json::array();
    QString cusName;
    const Json requested = request.value("items", Json::array());
    for (const Json &line : requested.is_array() ? requested : Json::array()) {
        if (!line.is_object())
            continue;
        const std::optional<Json> bill = billWithId(store, line.value("needBillID", Json()));
        Json item = bill ? closeItemOf(*bill) : closeItemOf(Json::object());
        if (bill && cusName.isEmpty())
            cusName = SimHttp::text(*bill, "cusName");
        item["closeBillID"] = closeBillID;
        // Counts the items kept so far, so a skipped line leaves no gap in the numbers.
        item["closeBillSubID"] = qint64(items.size()) + 1;
        item["needBillID"] = line.value("needBillID", Json());
        // The blank item's amounts of 0 would read as real figures. Without a bill the amount
        // becomes null and the balance is the one the client sent.
        if (!bill) {
            item["needAmount"] = nullptr;
            item["needBalance"] = line.value("needBalance", Json());
        }
        item["payAmount"] = line.value("payAmount", Json());
        item["closeBalance"] = line.value("payAmount", Json());
        item["remarkSub"] = line.value("remarkSub", Json());
        item["itemType"] = line.value("itemType", Json());
        const double closed = amount(line, "payAmount");
        // The line's own itemType chooses the sum, not the bill's type, and other types go into
        // the total alone. Lines of 100 (type 1), -30 (type 3) and -20 (type 100) give invoices
        // 100, credits -30 and total 50. The close then has a billAmount of 100, a
        // totalDeductAmount of 30, a balanceAmount of 70 and a totalBalance of 50.
        if (item["itemType"] == Json(1))
            invoices += closed;
        else if (item["itemType"] == Json(3))
            credits += closed;
        total += closed;
        items.push_back(std::move(item));
    }
    Json bill = Json::object();
    bill["requestID"] = request.value("requestID", Json());
    bill["closeBillID"] = closeBillID;
    // Both numbers come from fixed positions in a date written year first: "2024-07-05" gives 2024
    // and 7. Text that is not a number there gives 0.
    bill["kJYear"] = billDate.left(4).toLongLong();
    bill["period"] = billDate.mid(5, 2).toLongLong();
    bill["billAmount"] = invoices;
    bill["totalDeductAmount"] = std::abs(credits);
    bill["balanceAmount"] = invoices - std::abs(credits);
    bill["totalRoundingAmount"] = 0.0;
    bill["totalBalance"] = total;
    // The id is padded with zeros to six digits, so 5001 becomes "CB005001"; a longer id is
    // written in full.
    bill["closeBillCode"] =
        earlier ? earlier->value("closeBillCode", Json())
                : Json(QStringLiteral("CB%1").arg(newId, 6, 10, QLatin1Char('0')).toStdString());
    bill["billDate"] = request.value("billDate", Json());
    bill["cusCode"] = request.value("cusCode", Json());
    // The name is that of the first matched bill that has one, and null if there is none.
    bill["cusName"] = cusName.isEmpty() ? Json() : Json(cusName);
    bill["deptCode"] = dept;
    bill["deptName"] = nullptr;
    bill["personCode"] = nullptr;
    bill["personName"] = nullptr;
    bill["remark"] = nullptr;
    bill["closeType"] = request.value("closeType", Json());
    bill["needType"] = nullptr;
    bill["machineID"] = request.value("machineID", Json());
    bill["localBillTime"] = nullptr;
    bill["cctvID"] = request.value("cctvID", Json());
    bill["refundCredit"] = request.value("refundCredit", Json());
    bill["operateUserCode"] = request.value("operateUserCode", Json());
    bill["items"] = items;
    return bill;
}

// Finds the payment note by the close's requestID and turns its lines into payActivityList.
// Because this happens at each read, a note saved after the close still shows up. Without a note
// the list is empty but present.
Json withPayments(const SimStore &store, Json bill)
{
    Json payments = Json::array();
    const auto note = store.get(paymentNotes, SimHttp::text(bill, "requestID"));
    const Json noteJson = note ? parsedRow(note->json) : Json::object();
    const Json lines = noteJson.value("paymentItems", Json::array());
    qint64 index = 0;
    for (const Json &line : lines.is_array() ? lines : Json::array()) {
        // Counted before the skip, so the substitute id is the line's position in the note: of the
        // amounts 20, 0 and 5, the first and third remain, with ids 1 and 3. A line with an
        // integer id of its own keeps that instead.
        ++index;
        if (!line.is_object() || amount(line, "payAmount") == 0)
            continue;
        Json payment = Json::object();
        const Json id = line.value("payActivityID", Json());
        payment["payActivityID"] = id.is_number_integer() ? id : Json(index);
        payment["payActivityCode"] = nullptr;
        payment["billDate"] = noteJson.value("billDate", Json());
        for (const char *key : {"ssCode", "payAmount", "tips", "surcharge", "specialCharge",
                                "cashOut", "paymentFlag", "ssName"})
            payment[key] = line.value(key, Json());
        payments.push_back(std::move(payment));
    }
    bill["payActivityList"] = payments;
    return bill;
}

// Returns changed copies and leaves storing them to the caller. The payment is added to what the
// bill already has, so running this again for a close whose bills were stored would pay them
// twice. Lines that match no bill, such as payment notes, are passed over.
std::vector<Json> settledBills(const SimStore &store, const Json &request)
{
    std::vector<Json> settled;
    const Json requested = request.value("items", Json::array());
    for (const Json &line : requested.is_array() ? requested : Json::array()) {
        if (!line.is_object())
            continue;
        std::optional<Json> bill = billWithId(store, line.value("needBillID", Json()));
        if (!bill)
            continue;
        // The close moves the bill's open amount toward 0 on its own side.
        const double billAmount = amount(*bill, "billAmount");
        // The line's sign is dropped and the bill's is put in its place. An invoice of 100 with 30
        // paid and a line of 40 gets 70 paid and, without discount, a balance of 30. A credit
        // closed by -50 ends at balance 0 whether its bill is stored as -50 (paid -50) or as 50
        // (paid 50).
        const double side = billAmount < 0 ? -1.0 : 1.0;
        const double paid = amount(*bill, "ePayAmount") + side * std::abs(amount(line, "payAmount"));
        (*bill)["ePayAmount"] = paid;
        (*bill)["balance"] = billAmount - paid - amount(*bill, "orderDiscount");
        settled.push_back(std::move(*bill));
    }
    return settled;
}

// A filter that the query leaves empty lets every bill pass; those that are given must all match.
Json closeBillsOf(const SimStore &store, const Json &query, const QString &dept)
{
    const QString from = SimHttp::text(query, "billDateStart").left(10);
    const QString to = SimHttp::text(query, "billDateEnd").left(10);
    Json bills = Json::array();
    for (Json &bill : rows(store, closeBills, dept)) {
        bool kept = true;
        for (const char *key : {"cusCode", "machineID", "personCode"}) {
            const QString wanted = SimHttp::text(query, key);
            kept = kept && (wanted.isEmpty() || SimHttp::text(bill, key) == wanted);
        }
        // Dates written year first sort as text in calendar order. Cutting both sides to ten
        // characters makes the end day inclusive: "2024-05-31T18:00:00" is still within an end of
        // "2024-05-31".
        const QString date = SimHttp::text(bill, "billDate").left(10);
        kept = kept && (from.isEmpty() || date >= from) && (to.isEmpty() || date <= to);
        // Adding the payments means another store lookup, so it is done only for bills that passed
        // the filters.
        if (kept)
            bills.push_back(withPayments(store, std::move(bill)));
    }
    return bills;
}

} // namespace SimArClose

namespace {

// The two saving routes answer with this alone. The number and totals of a new close are not in
// it, so a client has to query the close to learn them.
ServerReply actionResult()
{
    return success(Json{{"message", "success"}, {"isSuccessful", true}});
}

} // namespace

// The paths are registered without "/api", although the path as sent, which the GET route reads,
// has it. The GET pattern takes anything below "/arclose/" but does not compete with the query
// paths there, because those are POST.
void CloudSim::addArCloseRoutes(HttpRouter &api)
{
    // The body's department, else the caller's.
    const auto deptOf = [](const Json &body, const ServerRequest &request) {
        const QString dept = SimHttp::text(body, "deptCode");
        return dept.isEmpty() ? callerOf(request).dept : dept;
    };
    api.addRoute("POST", QStringLiteral("/arclose/active-need/query-list"),
                 [this, deptOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     // activeNeeds compares customer codes as text, so an empty one would select
                     // the bills whose own code is empty.
                     if (SimHttp::text(body, "cusCode").isEmpty())
                         co_return buildApiErrorResponse(
                             QStringLiteral("cusCode can not be empty"));
                     co_return success(SimArClose::activeNeeds(*m_store, body, deptOf(body, r)));
                 });
    api.addRoute("POST", QStringLiteral("/arclose/query-pager"),
                 [this, deptOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const Json bills = SimArClose::closeBillsOf(*m_store, body, deptOf(body, r));
                     // One page holds every bill: the query names no page.
                     co_return success(Json{{"itemCount", qint64(bills.size())},
                                            {"currentPage", 1},
                                            {"recordList", bills}});
                 });
    api.addRoute("POST", QStringLiteral("/arclose"),
                 [this, deptOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const QString requestID = SimHttp::text(body, "requestID");
                     // The requestID is the row key and joins the close to its note, so a blank
                     // one is refused. Only this test trims it; the lookup uses the text as it was
                     // sent.
                     if (requestID.trimmed().isEmpty())
                         co_return buildApiErrorResponse(
                             QStringLiteral("The close bill has no requestID."));
                     // Nothing is awaited between this lookup and the last write, so the coroutine
                     // is not suspended between finding that the close is new and storing it.
                     std::optional<Json> earlier;
                     if (const auto stored = m_store->get(SimArClose::closeBills, requestID))
                         earlier = PosJson::parse(stored->json);
                     const QString dept = deptOf(body, r);
                     // A repeat draws no new number. The 0 it passes on is not used, because
                     // closeBillOf then keeps the earlier id and code.
                     const qint64 id = earlier ? 0 : nextNumber(SimArClose::closeBills, 5001);
                     // Applied to the bills once per request id.
                     if (!earlier)
                         for (Json bill : SimArClose::settledBills(*m_store, body)) {
                             // The bill may belong to another department than the close, since
                             // billWithId searches them all, so it is written back under its own.
                             // The department has to be read before the bill is moved away.
                             const QString billDept = SimHttp::text(bill, "deptCode");
                             putRow(*ResourceTable::collection(QStringLiteral("ar-needs")), std::move(bill),
                                    billDept.isEmpty() ? dept : billDept);
                         }
                     // This comes after the bills are written because closeBillOf reads them again
                     // for its items. It runs for a repeat too, so the stored close follows the
                     // latest request.
                     putRow(*ResourceTable::collection(SimArClose::closeBills),
                            SimArClose::closeBillOf(*m_store, body, dept, earlier, id), dept);
                     m_store->addReceipt(QStringLiteral("arclose"), requestID);
                     co_return actionResult();
                 });
    // The request id is one segment of the path as sent: an unencoded "/" in
    // it names a resource the cloud does not have.
    api.addRoute("GET", QStringLiteral("/arclose/<rest|.+>"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     static const QString s_prefix = QStringLiteral("/api/arclose/");
                     const QString sent = QString::fromUtf8(r.header(encodedPathHeader));
                     if (!sent.startsWith(s_prefix))
                         co_return notFound(r);
                     // The path is split before it is decoded, so an encoded slash stays inside
                     // the request id: "5001/A%2FB" gives the id 5001 and the request id "A/B".
                     const QStringList segments = sent.mid(s_prefix.size()).split(QLatin1Char('/'));
                     bool isNumber = false;
                     const qint64 id = segments.value(0).toLongLong(&isNumber);
                     // A first segment that is not a number, or a third segment, makes the path
                     // one that does not exist. A well-formed path to an unknown close gets an
                     // error envelope further down instead.
                     if (!isNumber || segments.size() > 2)
                         co_return notFound(r);
                     // A trailing slash, as in "5001/", leaves the second segment empty and is
                     // handled like "5001" alone.
                     const QString requestID = segments.size() == 2
                                                   ? QUrl::fromPercentEncoding(segments[1].toUtf8())
                                                   : QString();
                     std::optional<Json> bill;
                     // The request id is the row key and finds its close directly. An id of 0
                     // beside it skips the comparison, so a client that knows only the request id
                     // can send 0.
                     if (!requestID.isEmpty()) {
                         if (const auto stored = m_store->get(SimArClose::closeBills, requestID))
                             bill = PosJson::parse(stored->json);
                         // A request id with a close bill id must name the same bill.
                         if (bill && id != 0 && bill->value("closeBillID", Json()) != Json(id))
                             bill.reset();
                     } else {
                         // closeBillID is not a key, so the stored closes are read through,
                         // without a department condition.
                         RowQuery query;
                         query.collection = SimArClose::closeBills;
                         for (const QByteArray &row : m_store->query(query)) {
                             Json json = PosJson::parse(row);
                             if (json.value("closeBillID", Json()) == Json(id))
                                 bill = std::move(json);
                         }
                     }
                     if (!bill)
                         co_return buildApiErrorResponse(
                             QStringLiteral("No close bill %1.")
                                 .arg(requestID.isEmpty() ? QString::number(id) : requestID));
                     co_return success(SimArClose::withPayments(*m_store, std::move(*bill)));
                 });
    api.addRoute("POST", QStringLiteral("/arpaymentnote/batch-save"),
                 [this, deptOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const QString requestID = SimHttp::text(body, "requestID");
                     if (requestID.trimmed().isEmpty())
                         co_return buildApiErrorResponse(
                             QStringLiteral("The payment note has no requestID."));
                     // The note is stored as sent and changes no bill; only a close does that.
                     // Until a close with the same requestID exists, activeNeeds lists the note's
                     // amount as open credit.
                     putRow(*ResourceTable::collection(SimArClose::paymentNotes), body,
                            deptOf(body, r));
                     m_store->addReceipt(QStringLiteral("arpaymentnote/batch-save"), requestID);
                     co_return actionResult();
                 });
}
