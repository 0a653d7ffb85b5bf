/*
 * Makes receivable bills and books payments on them, for two POST routes and for payment documents
 * that arrive as uploads. The SimArPay functions only compute: they read JSON and a const store
 * and hand back a bill, while the route handlers do the writing through putRow. Adding a bill runs
 * from the request through billOf to the stored row; paying one runs from findNeed through
 * paidBill to the same collection. Each route looks the payment's requestID up before it writes,
 * so a repeat of a stored request books nothing again.
 */
#include "sim_ar_pay.h"

#include "api_server/base_api_handler.h"
#include "cloud_sim.h"
#include "common/pos_error.h"
#include "sim_http.h"
#include "sim_numbering.h"
#include "utils/time/time_text.h"

using SimHttp::bodyOf;
using SimHttp::number;
using SimHttp::success;

namespace {

// A missing key or a value that is not an array becomes an empty array, so callers can loop over
// the result or test it with empty() without checking the type first.
Json itemsOf(const Json &json, const char *key)
{
    const Json items = json.value(key, Json());
    return items.is_array() ? items : Json::array();
}

// Reads the id and number from the bill itself, so a new bill and one found again by its request
// id give the same reply.
Json saveResult(const Json &bill)
{
    return Json{{"message", nullptr},
                {"isSuccessful", true},
                {"billId", bill.value("needBillID", Json())},
                {"billNumberCode", bill.value("needBillCode", Json())}};
}

} // namespace

namespace SimArPay {

// Starts from a copy of the need request, so fields not set here pass through unchanged, while the
// ids, totals and paid amounts below overwrite whatever the client sent under those names.
Json billOf(const Json &needReq, const Json &paymentReq, const QString &needBillCode,
            qint64 needBillID)
{
    const QString requestID = SimHttp::text(paymentReq, "requestID");
    Json bill = needReq;
    bill.erase("items");
    // The insert route finds an earlier bill by this request id, so the bill has to carry it for a
    // repeat to be recognised.
    bill["clientNeedBillID"] = requestID;
    // The collection's client key, as the uploads name it.
    bill["clientArNeedMainID"] = requestID;
    bill["needBillID"] = needBillID;
    bill["needBillCode"] = needBillCode;
    // The route picks between the same two codes when it draws a bill number, so the two choices
    // have to stay in step.
    bill["billCode"] = needReq.value("needType", Json()) == Json(3) ? "0220" : "0210";
    bill["maker"] = needReq.value("operateUserCode", Json());
    bill["makerName"] = needReq.value("operateUserName", Json());
    bill["orderDiscount"] = 0;
    double amount = 0, gst = 0, deduct = 0;
    Json lines = Json::array();
    for (Json line : itemsOf(needReq, "items")) {
        if (!line.is_object())
            continue;
        // The index is the count of lines kept so far, not the position in the request: if the
        // second of three entries is not an object, the other two get 0 and 1 with no gap.
        line["needBillSubID"] = qint64(lines.size());
        line["billPrice"] = line.value("price", Json());
        line["billAmount"] = line.value("fAmount", Json());
        amount += number(line, "fAmount");
        gst += number(line, "gstAmount");
        deduct += number(line, "deductAmount");
        lines.push_back(std::move(line));
    }
    bill["items"] = std::move(lines);
    // Only the fAmount values make up the bill amount; tax and deductions are summed beside it and
    // do not change it.
    bill["billAmount"] = amount;
    bill["totalGSTAmount"] = gst;
    bill["totalDeductAmount"] = deduct;
    double paid = 0, surcharge = 0;
    QString methods;
    for (const Json &item : itemsOf(paymentReq, "paymentItems")) {
        paid += number(item, "payAmount");
        surcharge += number(item, "surcharge");
        // Every code is followed by a semicolon, the last one too: items with codes A and B give
        // "A;B;".
        methods += SimHttp::text(item, "ssCode") + QLatin1Char(';');
    }
    bill["ePayAmount"] = paid;
    bill["eSurcharge"] = surcharge;
    bill["paymentMethods"] = methods;
    // Lines of 60 and 50 with a payment of 80 leave a balance of 30. The surcharge is not part of
    // this, and orderDiscount was just set to 0, so the result agrees with the formula in
    // paidBill.
    bill["balance"] = amount - paid;
    return bill;
}

// Adds to what was paid before and keeps no record of which payments it has seen, so applying one
// payment twice counts it twice. Callers have to rule out repeats and store the returned bill
// themselves.
Json paidBill(Json bill, const Json &payment)
{
    double paid = 0, surcharge = 0;
    for (const Json &item : itemsOf(payment, "paymentItems")) {
        paid += number(item, "payAmount");
        surcharge += number(item, "surcharge");
    }
    bill["ePayAmount"] = number(bill, "ePayAmount") + paid;
    bill["eSurcharge"] = number(bill, "eSurcharge") + surcharge;
    // Worked out from the totals, not from the old balance, so ePayAmount has to be updated first.
    // A bill of 100 with 30 paid and no discount, after a payment of 20, has 50 paid and a balance
    // of 50.
    bill["balance"] =
        number(bill, "billAmount") - number(bill, "ePayAmount") - number(bill, "orderDiscount");
    return bill;
}

std::optional<Json> findNeed(const SimStore &store, const QString &dept,
                             const QString &needBillCode)
{
    RowQuery query;
    query.collection = needs;
    query.deptRule = DeptRule::exact;
    query.dept = dept;
    // Reads and parses the department's bills one by one until the code matches, so the cost grows
    // with their number; if two bills share a code, the first one the store returns wins.
    for (const QByteArray &row : store.query(query)) {
        Json bill = PosJson::parse(row);
        if (SimHttp::text(bill, "needBillCode") == needBillCode)
            return bill;
    }
    return std::nullopt;
}

std::optional<Json> billPaidByUpload(const SimStore &store, const Json &document,
                                     const QString &dept)
{
    constexpr qint64 billPayment = 6;
    const Json payment = document.value("paymentReq", Json());
    // The type has to be the JSON number 6; the text "6" does not compare equal and the document
    // is passed over.
    if (!payment.is_object() || payment.value("buzType", Json()) != Json(billPayment))
        return std::nullopt;
    const QString code = SimHttp::text(payment, "needBillCode");
    if (code.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Json> bill = findNeed(store, dept, code);
    if (!bill)
        return std::nullopt;
    // The result is a changed copy. The stored bill stays as it was until the caller writes this
    // one.
    return paidBill(*bill, payment);
}

} // namespace SimArPay

void CloudSim::addArPayRoutes(HttpRouter &api)
{
    // One bill per payment request id; a repeat answers the stored bill.
    api.addRoute(
        "POST", QStringLiteral("/arneed/insert-and-pay"),
        [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
            const Json body = bodyOf(r);
            const Json needReq = body.value("needReq", Json());
            const Json paymentReq = body.value("paymentReq", Json());
            if (!needReq.is_object() || !paymentReq.is_object())
                co_return buildApiErrorResponse(
                    QStringLiteral("The request needs \"needReq\" and \"paymentReq\"."));
            const QString requestID = SimHttp::text(paymentReq, "requestID");
            if (requestID.trimmed().isEmpty())
                co_return buildApiErrorResponse(
                    QStringLiteral("The payment has no \"requestID\"."));
            // Comes before any number is drawn, so a repeat uses up neither a bill number nor an
            // id.
            if (const auto stored = m_store->get(SimArPay::needs, requestID))
                co_return success(saveResult(PosJson::parse(stored->json)));
            QString dept = SimHttp::text(needReq, "deptCode");
            if (dept.isEmpty())
                dept = callerOf(r).dept;
            // A number the client already gave the bill is kept; one is drawn only when the
            // request has none.
            QString code = SimHttp::text(needReq, "needBillCode");
            if (code.isEmpty()) {
                QString billDate = SimHttp::text(needReq, "billDate");
                // Falls back to the simulator's own clock, shown as local time, so the number
                // follows simulated time.
                if (billDate.isEmpty())
                    billDate = TimeText::localText(
                        QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).toLocalTime());
                const Json request{
                    {"billCode", needReq.value("needType", Json()) == Json(3) ? "0220" : "0210"},
                    {"billDate", billDate},
                    {"deptCode", dept},
                    {"machineSimpleFlag", ""},
                    {"option", 1}};
                code = SimHttp::text(SimNumbering::billNumber(*m_store, request), "billNumberCode");
            }
            const Json bill = SimArPay::billOf(needReq, paymentReq, code,
                                               nextNumber(QStringLiteral("ar-needs.id"), 1));
            const Json stored = putRow(*ResourceTable::collection(SimArPay::needs), bill, dept);
            // A request without payment items still makes the bill, but leaves no payment row
            // behind.
            if (!itemsOf(paymentReq, "paymentItems").empty()) {
                Json payment = paymentReq;
                // The code may have been drawn just above and be absent from the request, so it is
                // written into the payment, which would otherwise not name its bill.
                payment["needBillCode"] = code;
                putRow(*ResourceTable::collection(SimArPay::payments),
                       Json{{"requestID", requestID}, {"paymentReq", payment}}, dept);
            }
            co_return success(saveResult(stored));
        });
    // Booked once per request id on the department's bill of the code.
    api.addRoute("POST", QStringLiteral("/arneed/payment"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json payment = bodyOf(r);
                     const QString requestID = SimHttp::text(payment, "requestID");
                     const QString code = SimHttp::text(payment, "needBillCode");
                     if (requestID.trimmed().isEmpty() || code.trimmed().isEmpty())
                         co_return buildApiErrorResponse(QStringLiteral(
                             "The payment needs \"requestID\" and \"needBillCode\"."));
                     QString dept = SimHttp::text(payment, "deptCode");
                     if (dept.isEmpty())
                         dept = callerOf(r).dept;
                     // The bill is looked up before the repeat check, so a payment for an unknown
                     // bill is an error even when its request id is already stored.
                     const std::optional<Json> bill = SimArPay::findNeed(*m_store, dept, code);
                     if (!bill)
                         co_return buildApiErrorResponse(
                             QStringLiteral("The bill %1 does not exist.").arg(code));
                     const Json done{{"message", nullptr}, {"isSuccessful", true}};
                     // The insert route stores its payments in this collection under their request
                     // ids too, so an id used there counts as booked here and leaves the bill
                     // untouched.
                     if (m_store->get(SimArPay::payments, requestID))
                         co_return success(done);
                     putRow(*ResourceTable::collection(SimArPay::needs),
                            SimArPay::paidBill(*bill, payment), dept);
                     putRow(*ResourceTable::collection(SimArPay::payments),
                            Json{{"requestID", requestID}, {"paymentReq", payment}}, dept);
                     co_return success(done);
                 });
}
