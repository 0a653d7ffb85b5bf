/*
 * Plays the cloud in card and QR payments: a command becomes a stored attempt, a person approves
 * or declines it on a small web page, and the status query reads the outcome. The functions in
 * SimChannelPay work only on the rows and JSON handed to them, while the routes of CloudSim fetch
 * those rows, call the functions and store the results. Attempts are kept under their "buzTrxID",
 * which is what makes a repeated command harmless. The grouping of uploaded activities serves both
 * the refund list and the check on new refunds, so the two agree on what is left.
 */
#include "sim_channel_pay.h"

#include "api_server/base_api_handler.h"
#include "cloud_sim.h"
#include "sim_http.h"
#include "utils/decimal.h"

#include <QUrl>
#include <QUrlQuery>

#include <map>
#include <set>
#include <tuple>

using SimHttp::bodyOf;
using SimHttp::number;
using SimHttp::success;

namespace {

// A missing key and one set to null both count as not given.
bool hasValue(const Json &json, const char *key)
{
    const auto it = json.find(key);
    return it != json.end() && !it->is_null();
}

// Order and machine are compared even when the query leaves them out. Version, channels, link type
// and business transaction id narrow the result only when given.
bool matchesStatusQuery(const Json &row, const Json &query)
{
    if (SimHttp::text(row, "orderNo") != SimHttp::text(query, "orderNo") ||
        SimHttp::text(row, "machineID") != SimHttp::text(query, "machineID"))
        return false;
    const QString version = SimHttp::text(query, "orderVersion");
    if (!version.isEmpty() && SimHttp::text(row, "orderVersion") != version)
        return false;
    // The names are split as sent: "Tyro, eftpos" names no "eftpos".
    const QString channels = SimHttp::text(query, "channel");
    if (!channels.isEmpty() &&
        !channels.split(QLatin1Char(',')).contains(SimHttp::text(row, "channel")))
        return false;
    // Presence decides here, not content: an empty text that was sent still filters, unlike an
    // empty version or id above and below.
    if (hasValue(query, "linkToDevice") &&
        SimHttp::text(row, "linkToDevice") != SimHttp::text(query, "linkToDevice"))
        return false;
    const QString id = SimHttp::text(query, "buzTrxID");
    return id.isEmpty() || SimHttp::text(row, "buzTrxID") == id;
}

// The key of the amount is a parameter because attempts and activities keep the tender under
// different names. Fields the row lacks come out as null, so the answer has the same keys for
// every row.
Json statusOf(const Json &row, const char *amountKey)
{
    Json status = Json::object();
    status["linkToDevice"] = row.value("linkToDevice", Json());
    status["status"] = row.value("status", Json());
    status["channelTrxId"] = row.value("channelTrxId", Json());
    status["buzTrxID"] = row.value("buzTrxID", Json());
    status["amount"] = row.value(amountKey, Json());
    for (const char *key : {"surcharge", "tips", "cashOut", "specialCharge"})
        status[key] = row.value(key, Json());
    return status;
}

// Text "2" marks success both in an activity's "status" and in a transaction's "payStatus", so the
// caller names the key.
bool succeeded(const Json &row, const char *statusKey)
{
    return SimHttp::text(row, statusKey) == u"2";
}

} // namespace

namespace SimChannelPay {

Json attemptOf(const Json &command)
{
    const QString id = SimHttp::text(command, "buzTrxID");
    // The id is encoded for the two addresses but stays plain in the QR text: "A/1" gives
    // "/pay/channel/A%2F1" and "SIMPAY:A/1". Without the encoding the slash would split the path
    // and the page route would not find its id.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(id));
    // The whole command is kept, not just the fields needed now, because samePayment later
    // compares a repeat with it and the status query reads its order, machine and channel. The
    // lines below overwrite any "status" or "channelTrxId" the command itself carried.
    Json attempt = command;
    attempt["status"] = 1;
    attempt["channelTrxId"] = nullptr;
    attempt["redirectUrl"] = QStringLiteral("/pay/channel/") + encoded;
    attempt["codeUrl"] = QStringLiteral("simpay://channel/") + encoded;
    attempt["qrCode"] = QStringLiteral("SIMPAY:") + id;
    return attempt;
}

// The amounts are compared as numbers, so 10 and 10.0 are the same payment, and the other four
// fields as text. Fields outside this list, such as "isNewRequest", may differ in a repeat.
bool samePayment(const Json &attempt, const Json &command)
{
    for (const char *key : {"orderNo", "orderVersion", "channel", "machineID"})
        if (SimHttp::text(attempt, key) != SimHttp::text(command, key))
            return false;
    return number(attempt, "payAmount") == number(command, "payAmount") &&
           number(attempt, "amount") == number(command, "amount");
}

// Both a new and a repeated command are answered from the attempt, so the caller gets the same
// codes and addresses each time. Only "isNewRequest" tells the two cases apart.
Json respOf(const Json &attempt, bool isNewRequest)
{
    Json resp = Json::object();
    for (const char *key :
         {"buzTrxID", "orderNo", "orderVersion", "codeUrl", "qrCode", "redirectUrl"})
        resp[key] = attempt.value(key, Json());
    resp["isNewRequest"] = isNewRequest;
    return resp;
}

Json statusesOf(const std::vector<QByteArray> &attemptRows,
                const std::vector<QByteArray> &activityRows, const Json &query)
{
    Json list = Json::array();
    // Ids already reported from an attempt, so that the activity a terminal uploaded for the same
    // payment is not listed a second time. Only attempts that match the query get in, so one that
    // fails it does not hide a matching activity.
    std::set<QString> listed;
    // A cloud attempt's amount is the command's, surcharge and tips included;
    // its status names the tender alone, as an activity's does.
    for (const Json &attempt : SimHttp::parsedRows(attemptRows)) {
        if (!matchesStatusQuery(attempt, query))
            continue;
        listed.insert(SimHttp::text(attempt, "buzTrxID"));
        list.push_back(statusOf(attempt, "payAmount"));
    }
    for (const Json &activity : SimHttp::parsedRows(activityRows))
        if (matchesStatusQuery(activity, query) &&
            !listed.count(SimHttp::text(activity, "buzTrxID")))
            list.push_back(statusOf(activity, "amount"));
    return list;
}

Json refundGroupsOf(const std::vector<QByteArray> &activityRows,
                    const std::vector<QByteArray> &transactionRows, const Json &query)
{
    // Under "orderNo" the query carries the business transaction id of the payment to refund. The
    // order number itself is read from the activity found with it.
    const QString paid = SimHttp::text(query, "orderNo");
    const QString channel = SimHttp::text(query, "channel");
    const std::vector<Json> all = SimHttp::parsedRows(activityRows);
    // Points into the vector above, which is const and so stays in place as long as the pointer is
    // used.
    const Json *payment = nullptr;
    for (const Json &activity : all)
        if (SimHttp::text(activity, "buzTrxID") == paid &&
            SimHttp::text(activity, "channel") == channel && succeeded(activity, "status")) {
            payment = &activity;
            break;
        }
    if (!payment)
        return Json::array();
    const QString order = SimHttp::text(*payment, "orderNo");

    // The first activity supplies the descriptive fields of the answer, and the four amounts are
    // sums over all members.
    struct Group {
        Json first;
        Decimal surcharge, tips, amount, realAmount;
    };
    using GroupKey = std::tuple<QString, QString, QString, QString>;
    // Maps a key to its index in the vector, so the groups come out in the order their first
    // activity was uploaded and not in the sorted order of the map.
    std::map<GroupKey, size_t> places;
    std::vector<Group> groups;
    for (const Json &activity : all) {
        if (SimHttp::text(activity, "orderNo") != order ||
            SimHttp::text(activity, "channel") != channel || !succeeded(activity, "status"))
            continue;
        const GroupKey key{SimHttp::text(activity, "deptCode"),
                           SimHttp::text(activity, "channelTrxId"),
                           SimHttp::text(activity, "currency"), channel};
        // A new key is given the index its group is about to take, so the push_back must follow
        // before anything else is appended. For a known key the place is left alone and the
        // existing index is used.
        auto [it, added] = places.try_emplace(key, groups.size());
        if (added)
            groups.push_back(Group{activity, {}, {}, {}, {}});
        // The reference is taken after the push_back, because growing the vector would leave an
        // earlier one dangling.
        Group &group = groups[it->second];
        group.surcharge += SimHttp::decimal(activity, "surcharge");
        group.tips += SimHttp::decimal(activity, "tips");
        group.amount += SimHttp::decimal(activity, "amount");
        group.realAmount += SimHttp::decimal(activity, "realAmount");
    }

    // The uploaded refunds that succeeded against each paid transaction.
    std::map<QString, Decimal> refunded;
    // Refunds carry negative amounts, so subtracting them builds a positive total: uploads of -30
    // and -20 against one transaction give 50. They are found by the transaction they name and not
    // by order, so a refund under another order number counts too.
    for (const Json &activity : all)
        if (SimHttp::text(activity, "channel") == channel && succeeded(activity, "status") &&
            SimHttp::decimal(activity, "amount").sign() < 0 &&
            !SimHttp::text(activity, "originalChannelTrxId").isEmpty())
            refunded[SimHttp::text(activity, "originalChannelTrxId")] -= SimHttp::decimal(activity, "amount");

    const std::vector<Json> transactions = SimHttp::parsedRows(transactionRows);
    Json list = Json::array();
    for (Group &group : groups) {
        const auto back = refunded.find(SimHttp::text(group.first, "channelTrxId"));
        if (back != refunded.end()) {
            // The larger of the two sums is what can be given back, and both then take the
            // remainder. With an amount of 100, a real amount of 102 and 50 refunded, both become
            // 52. More refunded than paid gives zero, not a negative balance. Surcharge and tips
            // stay as summed.
            const Decimal paidBack = group.amount > group.realAmount ? group.amount : group.realAmount;
            Decimal left = paidBack - back->second;
            if (left.sign() < 0)
                left = Decimal();
            group.amount = left;
            group.realAmount = left;
        }
        const QString channelTrxId = SimHttp::text(group.first, "channelTrxId");
        Json resultText;
        // The first matching transaction wins, and without one "resultText" stays null. The test
        // for an empty id keeps a group without a channel transaction from pairing with
        // transactions that lack one as well.
        for (const Json &transaction : transactions)
            if (!channelTrxId.isEmpty() &&
                SimHttp::text(transaction, "channelTrxId") == channelTrxId &&
                succeeded(transaction, "payStatus") &&
                !SimHttp::text(transaction, "transactionId").isEmpty() &&
                SimHttp::text(transaction, "channel") == channel) {
                resultText = transaction.value("resultText", Json());
                break;
            }
        const QString original = SimHttp::text(group.first, "originalOrderNo");
        Json dto = Json::object();
        dto["deptCode"] = group.first.value("deptCode", Json());
        // An activity that names no original order is reported under the order of the payment
        // found above.
        dto["originalOrderNo"] = original.isEmpty() ? Json(order) : Json(original);
        dto["channelTrxId"] = group.first.value("channelTrxId", Json());
        dto["resultText"] = resultText;
        dto["amount"] = group.amount.toDouble();
        dto["surcharge"] = group.surcharge.toDouble();
        dto["tips"] = group.tips.toDouble();
        dto["realAmount"] = group.realAmount.toDouble();
        dto["channel"] = channel;
        dto["currency"] = group.first.value("currency", Json());
        list.push_back(std::move(dto));
    }
    return list;
}

std::optional<QString> refundRefusal(const std::vector<QByteArray> &activityRows,
                                     const std::vector<QByteArray> &transactionRows, const Json &command)
{
    const QString original = SimHttp::text(command, "originalBuzTrxID");
    // A refund asks for a negative amount. A zero or positive amount, or a command without an
    // original id, is let through here as not being a refund to check.
    const Decimal asked = SimHttp::decimal(command, "payAmount");
    if (original.isEmpty() || asked.sign() >= 0)
        return std::nullopt;
    // The same groups as the refund list are built, under the command's channel, so the limit
    // applied here is the balance that list shows, with earlier uploaded refunds already taken
    // off.
    Json query = Json::object();
    query["orderNo"] = original;
    query["channel"] = command.value("channel", Json());
    const Json groups = refundGroupsOf(activityRows, transactionRows, query);
    if (groups.empty())
        return std::nullopt;
    // The named transaction, else the one with the most left.
    const QString named = SimHttp::text(command, "originalChannelTrxId");
    // Stays empty when a transaction is named but no group has it, and the refund is then not
    // refused. The first group always fills it when none is named.
    std::optional<Decimal> left;
    for (const Json &group : groups) {
        const Decimal amount = SimHttp::decimal(group, "amount");
        const Decimal real = SimHttp::decimal(group, "realAmount");
        const Decimal most = amount > real ? amount : real;
        if (!named.isEmpty() && SimHttp::text(group, "channelTrxId") == named) {
            left = most;
            break;
        }
        if (named.isEmpty() && (!left || most > *left))
            left = most;
    }
    // The request is negative, so its sign is turned for the comparison. With 25 left, -25 passes
    // and -30 is refused with "balance:25.00".
    if (!left || -asked <= *left)
        return std::nullopt;
    return QStringLiteral("Refund balance insufficient,balance:%1").arg(left->toDouble(), 0, 'f', 2);
}

Json orderTransactionsOf(const std::vector<QByteArray> &transactionRows, const Json &query)
{
    const QString id = SimHttp::text(query, "buzTrxID");
    const QString machine = SimHttp::text(query, "machineID");
    Json list = Json::array();
    // Without this an empty id would match transactions that have no "transactionId".
    if (id.isEmpty())
        return list;
    for (Json &transaction : SimHttp::parsedRows(transactionRows))
        if (SimHttp::text(transaction, "transactionId") == id &&
            (machine.isEmpty() || SimHttp::text(transaction, "machineID") == machine))
            list.push_back(std::move(transaction));
    return list;
}

} // namespace SimChannelPay

// The handlers hold this object and read its store when a request comes in, so it must outlive the
// router they are added to.
void CloudSim::addChannelPayRoutes(HttpRouter &api)
{
    // The rows of a collection in the department the body names, else the caller's.
    const auto rowsOf = [this](const QString &collection, const QString &dept) {
        RowQuery query;
        query.collection = collection;
        query.deptRule = DeptRule::exact;
        query.dept = dept;
        return m_store->query(query);
    };
    const auto deptOf = [](const Json &body, const ServerRequest &request) {
        const QString dept = SimHttp::text(body, "deptCode");
        return dept.isEmpty() ? callerOf(request).dept : dept;
    };

    // One attempt per business transaction id; a repeat answers the kept one.
    api.addRoute(
        "POST", QStringLiteral("/payment/channel-pay"),
        [this, deptOf, rowsOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
            const Json command = bodyOf(r);
            const QString id = SimHttp::text(command, "buzTrxID");
            if (id.trimmed().isEmpty())
                co_return buildApiErrorResponse(QStringLiteral("The payment has no \"buzTrxID\"."));
            // The terminal writes the flag as the text "1" or "0".
            const Json flag = command.value("isNewRequest", Json());
            // Only the form of the flag is checked, and a missing one is accepted. The number 1 is
            // refused, as it does not equal the text "1". Whether the payment is new is decided by
            // the stored attempt, not by this flag.
            if (!flag.is_null() && flag != Json("1") && flag != Json("0"))
                co_return buildApiErrorResponse(
                    QStringLiteral("\"isNewRequest\" is %1, not \"1\" or \"0\".")
                        .arg(QString::fromStdString(flag.dump())));
            // The kept attempt is looked up before the refund check. A repeated refund therefore
            // gets its first answer again, instead of being measured against a balance that its
            // own upload may have lowered by then.
            if (const auto stored = m_store->get(SimChannelPay::attempts, id)) {
                const Json attempt = PosJson::parse(stored->json);
                if (!SimChannelPay::samePayment(attempt, command))
                    co_return buildApiErrorResponse(
                        QStringLiteral("The reference %1 is used by another payment.").arg(id));
                co_return success(SimChannelPay::respOf(attempt, false));
            }
            const QString dept = deptOf(command, r);
            // The refusal comes before anything is stored, so a refused id stays free and can be
            // sent again with a smaller amount.
            if (const std::optional<QString> refused = SimChannelPay::refundRefusal(
                    rowsOf(SimChannelPay::activities, dept), rowsOf(SimChannelPay::transactions, dept), command))
                co_return buildApiErrorResponse(*refused);
            // Nothing in this handler suspends between the lookup above and this write, so no
            // other coroutine on the same thread can slip in an attempt with the same id.
            const Json attempt = putRow(*ResourceTable::collection(SimChannelPay::attempts),
                                        SimChannelPay::attemptOf(command), deptOf(command, r));
            co_return success(SimChannelPay::respOf(attempt, true));
        });
    api.addRoute(
        "POST", QStringLiteral("/payment/channel-pay-status-query"),
        [rowsOf, deptOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
            const Json query = bodyOf(r);
            if (SimHttp::text(query, "orderNo").trimmed().isEmpty())
                co_return buildApiErrorResponse(QStringLiteral("The query has no \"orderNo\"."));
            const QString dept = deptOf(query, r);
            co_return success(SimChannelPay::statusesOf(rowsOf(SimChannelPay::attempts, dept),
                                                        rowsOf(SimChannelPay::activities, dept),
                                                        query));
        });
    // The till's id comes in the query string, percent-encoded.
    api.addRoute("GET", QStringLiteral("/eft/eftMachine"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     // Full decoding turns escapes back into the characters they stand for, so
                     // "till%201" is looked up as "till 1".
                     const QUrlQuery query(r.query);
                     const QString machine =
                         query.queryItemValue(QStringLiteral("machineID"), QUrl::FullyDecoded);
                     const QString type =
                         query.queryItemValue(QStringLiteral("posType"), QUrl::FullyDecoded);
                     bool isNumber = false;
                     type.toLongLong(&isNumber);
                     if (machine.isEmpty() || !isNumber)
                         co_return buildApiErrorResponse(QStringLiteral(
                             "The request needs \"machineID\" and a numeric \"posType\"."));
                     // A pairing is stored under both values joined by a bar, so till "T1" with
                     // type "2" is found as "T1|2". Each type has its own row for a till.
                     const auto stored =
                         m_store->get(SimChannelPay::machines, machine + QLatin1Char('|') + type);
                     if (!stored)
                         co_return buildApiErrorResponse(
                             QStringLiteral("No terminal of type %1 is paired with the till %2.")
                                 .arg(type, machine));
                     co_return success(PosJson::parse(stored->json));
                 });
    api.addRoute("POST", QStringLiteral("/payment/to-refund-activity/query-list"),
                 [rowsOf, deptOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json query = bodyOf(r);
                     if (SimHttp::text(query, "orderNo").trimmed().isEmpty())
                         co_return buildApiErrorResponse(QStringLiteral(
                             "The query has no \"orderNo\" (the refunded payment's id)."));
                     const QString dept = deptOf(query, r);
                     co_return success(SimChannelPay::refundGroupsOf(
                         rowsOf(SimChannelPay::activities, dept),
                         rowsOf(SimChannelPay::transactions, dept), query));
                 });
    // Unlike the other reads, this one goes by the caller's department alone and does not look at
    // a "deptCode" in the body.
    api.addRoute("POST", QStringLiteral("/payment/order-transactions/query-list"),
                 [rowsOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json query = bodyOf(r);
                     co_return success(SimChannelPay::orderTransactionsOf(
                         rowsOf(SimChannelPay::transactions, callerOf(r).dept), query));
                 });
}

// The page and its two buttons find the attempt by the id in the path. What a button writes is
// what the status query reports next, as both work on the same stored row.
void CloudSim::addChannelPayPageRoutes(HttpRouter &root)
{
    // Undoes the percent-encoding that SimChannelPay::attemptOf put on the id, since rows are
    // stored under the plain id.
    const auto attemptOf = [this](const QString &encoded) -> std::optional<Json> {
        const QString id = QUrl::fromPercentEncoding(encoded.toUtf8());
        const auto stored = m_store->get(SimChannelPay::attempts, id);
        if (!stored)
            return std::nullopt;
        return PosJson::parse(stored->json);
    };
    const auto html = [](int status, const QString &body) {
        // The policy bars scripts, styles and images and lets forms post only to this origin. The
        // body goes in as it is, so callers must escape the texts they put into it.
        return ServerReply{status,
                           {{"content-type", "text/html; charset=utf-8"},
                            {"content-security-policy", "default-src 'none'; form-action 'self'"}},
                           (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                           "<title>Payment</title></head><body>") +
                            body + QStringLiteral("</body></html>"))
                               .toUtf8()};
    };
    // A person pays an attempt here: its amount and two plain forms, no script.
    root.addRoute("GET", QStringLiteral("/pay/channel/<id>"),
                  [attemptOf, html](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                      const std::optional<Json> attempt = attemptOf(p.value(0));
                      if (!attempt)
                          co_return html(404, QStringLiteral("<p>No such payment.</p>"));
                      const QString id = SimHttp::text(*attempt, "buzTrxID").toHtmlEscaped();
                      // Encoded afresh from the stored id. Percent-encoding leaves no quote or
                      // angle bracket, so the result can stand inside the attribute without HTML
                      // escaping.
                      const QString action =
                          QStringLiteral("/pay/channel/") +
                          QString::fromLatin1(QUrl::toPercentEncoding(SimHttp::text(*attempt, "buzTrxID")));
                      // All texts go through a single arg call, which replaces the markers in one
                      // pass. With chained calls, a "%2" inside a channel name would be taken for
                      // a marker.
                      co_return html(
                          200, QStringLiteral("<h1>%1 %2</h1><p>Order %3, status %4</p>"
                                              "<form method=\"post\" action=\"%5/approve\">"
                                              "<button type=\"submit\">Approve</button></form>"
                                              "<form method=\"post\" action=\"%5/decline\">"
                                              "<button type=\"submit\">Decline</button></form>")
                                   .arg(SimHttp::text(*attempt, "channel").toHtmlEscaped(),
                                        QString::number(number(*attempt, "amount"), 'f', 2),
                                        SimHttp::text(*attempt, "orderNo").toHtmlEscaped(),
                                        SimHttp::text(*attempt, "status").toHtmlEscaped(), action) +
                                   QStringLiteral("<p>%1</p>").arg(id));
                  });
    // Both buttons share one handler, and the flag is captured by value so that each route keeps
    // its own outcome after the loop has moved on.
    for (const char *verb : {"approve", "decline"}) {
        const bool approve = QLatin1String(verb) == QLatin1String("approve");
        root.addRoute(
            "POST", QStringLiteral("/pay/channel/<id>/") + QLatin1String(verb),
            [this, attemptOf, html, approve](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                std::optional<Json> attempt = attemptOf(p.value(0));
                if (!attempt)
                    co_return html(404, QStringLiteral("<p>No such payment.</p>"));
                const QString id = SimHttp::text(*attempt, "buzTrxID");
                // The row is read again for its department, which attemptOf does not return.
                // Writing it back with the row keeps the attempt in the department whose status
                // queries look for it.
                const auto stored = m_store->get(SimChannelPay::attempts, id);
                (*attempt)["status"] = approve ? 2 : 3;
                (*attempt)["channelTrxId"] = approve ? Json(QStringLiteral("SIM-") + id) : Json();
                // Approval leaves status 2 and a channel transaction such as "SIM-A1" for the id
                // "A1"; declining leaves status 3 and none. The former status is not consulted, so
                // the button pressed last stands.
                putRow(*ResourceTable::collection(SimChannelPay::attempts), *attempt,
                       stored ? stored->dept : QString());
                co_return html(200, approve ? QStringLiteral("<p>Payment approved. Close this page.</p>")
                                            : QStringLiteral("<p>Payment declined. Close this page.</p>"));
            });
    }
}
