/*
 * Answers the simulator's routes for terminals, app versions, daily sales summaries, departments,
 * display images and product SKUs out of the rows in the store. A handler reads the JSON body or a
 * path part, fetches or queries rows, reshapes them and answers through success; a refusal is an
 * error reply with its message. Lists are filtered first and paged last, so the counts cover the
 * filtered rows. The lambdas hold the CloudSim instance, directly or through a copied helper, so
 * that instance must live as long as its routes can be called.
 */
#include "cloud_sim.h"

#include "api_server/base_api_handler.h"
#include "common/pos_error.h"
#include "sim_daily_summary.h"
#include "sim_http.h"
#include "sim_pub_data.h"

#include <QUrl>

#include <algorithm>

using SimHttp::bodyOf;
using SimHttp::success;

namespace {

// True only for JSON true or the number 1. A missing key, a null and the text "1" count as false.
bool truth(const Json &json, const char *key)
{
    const Json value = json.value(key, Json());
    return value == Json(true) || value == Json(1);
}

// The fallback covers a missing key and a value toInt64 gets no number from. A number out of
// range, such as 0 or -3, passes through; page() raises it.
qint64 whole(const Json &json, const char *key, qint64 fallback)
{
    return PosJson::toInt64(json.value(key, Json())).value_or(fallback);
}

// Each row is parsed anew from its stored text, so callers may edit or move the answered rows
// without changing the store.
Json rowsOf(const SimStore &store, RowQuery query)
{
    Json list = Json::array();
    for (const QByteArray &row : store.query(query))
        list.push_back(PosJson::parse(row));
    return list;
}

// A page record of the rows: "pageIndex" counts from 1.
Json page(const Json &rows, qint64 pageIndex, qint64 pageSize)
{
    // Raising both to at least 1 keeps the start offset below from going negative: a query for
    // page 0 gets page 1.
    const qint64 index = std::max<qint64>(pageIndex, 1);
    const qint64 size = std::max<qint64>(pageSize, 1);
    const qint64 count = qint64(rows.size());
    Json records = Json::array();
    // With 120 rows, page 3 of size 50 runs from 100 up to 120 and holds 20 records. Page 4 starts
    // at 150, so its list is empty while "itemCount" stays 120.
    for (qint64 i = (index - 1) * size; i < std::min(count, index * size); ++i)
        records.push_back(rows[size_t(i)]);
    Json data = Json::object();
    data["itemCount"] = count;
    data["currentPage"] = index;
    data["recordList"] = records;
    return data;
}

} // namespace

void CloudSim::addPubRoutes(HttpRouter &api)
{
    // Copied into both machine routes, because this function has returned by the time they run.
    const auto machinesOf = [this](const QString &dept) {
        RowQuery query;
        query.collection = SimPubData::machines;
        query.deptRule = DeptRule::exact;
        query.dept = dept;
        return rowsOf(*m_store, query);
    };
    api.addRoute("POST", QStringLiteral("/machine/query-pager"),
                 [machinesOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const QString dept = SimHttp::text(body, "deptCode");
                     if (dept.isEmpty())
                         co_return buildApiErrorResponse(
                             QStringLiteral("deptCode can not be empty"));
                     Json rows = Json::array();
                     // The temporary list lives until the loop ends, so its rows can be taken by
                     // reference and moved out.
                     for (Json &row : machinesOf(dept))
                         if (!truth(body, "asServerNode") || truth(row, "asServerNode"))
                             rows.push_back(std::move(row));
                     co_return success(
                         page(rows, whole(body, "pageIndex", 1), whole(body, "pageItems", 10000)));
                 });
    api.addRoute("POST", QStringLiteral("/machine/available-machines/query-list"),
                 [machinesOf](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const QString device = SimHttp::text(body, "deviceID");
                     Json free = Json::array();
                     for (Json &row : machinesOf(SimHttp::text(body, "deptCode"))) {
                         const QString bound = SimHttp::text(row, "deviceID");
                         // A terminal bound to the asking device still counts as available to it.
                         // For rows bound to nothing, "A" and "B", device "A" gets the first two;
                         // a body without "deviceID" gets just the first.
                         if (bound.isEmpty() || (!device.isEmpty() && bound == device))
                             free.push_back(std::move(row));
                     }
                     co_return success(free);
                 });
    api.addRoute("POST", QStringLiteral("/machine/bind"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     // Trimming serves this check alone: the body is put as it was sent, with its
                     // other fields and any spaces around the ids.
                     if (SimHttp::text(body, "machineID").trimmed().isEmpty() ||
                         SimHttp::text(body, "deptCode").trimmed().isEmpty())
                         co_return buildApiErrorResponse(
                             QStringLiteral("The bind needs \"machineID\" and \"deptCode\"."));
                     co_return success(
                         putRow(*ResourceTable::collection(SimPubData::machines), body));
                 });
    // Only the device id of a terminal the cloud already keeps changes.
    api.addRoute("POST", QStringLiteral("/machine/auto-fix-deviceid"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     const QString machine = SimHttp::text(body, "machineID");
                     const QString dept = SimHttp::text(body, "deptCode");
                     const QString device = SimHttp::text(body, "deviceID");
                     // The key is the machine id, a bar and the department, in that order, so the
                     // same id in another department is another terminal.
                     const auto stored = m_store->get(SimPubData::machines,
                                                      machine + QLatin1Char('|') + dept);
                     if (!stored || device.trimmed().isEmpty())
                         co_return buildApiErrorResponse(
                             QStringLiteral("No terminal %1 of %2 to fix.").arg(machine, dept));
                     // The change is made on the stored row and not on the body, so other fields
                     // sent with the request are ignored.
                     Json row = PosJson::parse(stored->json);
                     row["deviceID"] = device;
                     co_return success(
                         putRow(*ResourceTable::collection(SimPubData::machines), row));
                 });
    // The record put for the id, without its key.
    api.addRoute("GET", QStringLiteral("/pub/app-info/<appId>"),
                 [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                     // value(0) gives an empty text instead of failing when the route passes no
                     // parameter.
                     const auto stored = m_store->get(QStringLiteral("app-info"), p.value(0));
                     if (!stored)
                         co_return buildApiErrorResponse(
                             QStringLiteral("No version published for %1.").arg(p.value(0)));
                     Json info = PosJson::parse(stored->json);
                     info.erase("appId");
                     co_return success(info);
                 });
    // A "daily-summary" row put for the department wins while set; otherwise
    // the summary is worked out from the uploaded documents.
    api.addRoute("POST", QStringLiteral("/sales-report/daily-summary/query-one"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     Json body = bodyOf(r);
                     QString dept = SimHttp::text(body, "deptCode");
                     if (dept.isEmpty()) {
                         // The caller's department stands in for a missing one. It is written back
                         // into the body because compute receives the body, not this variable.
                         dept = callerOf(r).dept;
                         body["deptCode"] = dept;
                     }
                     if (const auto stored = m_store->get(QStringLiteral("daily-summary"), dept)) {
                         Json summary = PosJson::parse(stored->json);
                         summary.erase("deptCode");
                         co_return success(summary);
                     }
                     // The query names no department, so rows of all shops are fetched; the
                     // department reaches the calculation through the body.
                     const auto rowsIn = [this](const char *collection) {
                         RowQuery query;
                         query.collection = QString::fromLatin1(collection);
                         return m_store->query(query);
                     };
                     // The lists are matched to the fields by position and share one type, so the
                     // compiler would not notice two of them swapped.
                     SimDailySummary::Documents documents{rowsIn("sales-orders"), rowsIn("local-payments"),
                                                          rowsIn("cash-floats"), rowsIn("materialsorts"),
                                                          rowsIn("settlements"), rowsIn("material-infos")};
                     QString failure;
                     try {
                         Json summary = SimDailySummary::compute(documents, body);
                         co_return success(std::move(summary));
                     } catch (const std::exception &error) {
                         // The text is copied here because what() belongs to the exception, which
                         // is gone once the catch block ends.
                         failure = QString::fromUtf8(error.what());
                     }
                     co_return buildApiErrorResponse(failure);
                 });
    api.addRoute("GET", QStringLiteral("/pub/all-org-depts"),
                 [this](ServerRequest, QStringList) -> QCoro::Task<ServerReply> {
                     RowQuery query;
                     query.collection = QStringLiteral("all-org-depts");
                     co_return success(rowsOf(*m_store, query));
                 });
    api.addRoute("GET", QStringLiteral("/customfile-relation/tag/<tag>/images"),
                 [this](ServerRequest, QStringList p) -> QCoro::Task<ServerReply> {
                     RowQuery query;
                     query.collection = SimPubData::displayImages;
                     query.relations = QStringList{p.value(0)};
                     Json images = Json::array();
                     // Only these two fields of a row are answered; one that is missing becomes
                     // null.
                     for (const Json &row : rowsOf(*m_store, query))
                         images.push_back(Json{{"metaId", row.value("metaId", Json())},
                                               {"metaType", row.value("metaType", Json())}});
                     co_return success(images);
                 });
    // The code is one segment of the path as sent: an unencoded "/" in it
    // names another resource, which the cloud does not have.
    api.addRoute("GET", QStringLiteral("/data/material-sku/<code|.+>"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     // The route's pattern also matches slashes, so such paths arrive here and the
                     // handler refuses them itself, working from the path as sent and not from the
                     // matched parameter.
                     static const QString s_prefix = QStringLiteral("/api/data/material-sku/");
                     const QString sent = QString::fromUtf8(r.header(encodedPathHeader));
                     const QString segment =
                         sent.startsWith(s_prefix) ? sent.mid(s_prefix.size()) : sent;
                     if (!sent.startsWith(s_prefix) || segment.contains(QLatin1Char('/')))
                         co_return notFound(r);
                     // Decoding has to come after the slash check. "AB%2F12" passes it and becomes
                     // the code "AB/12", while a path sent as "AB/12" has already been answered
                     // with notFound.
                     const QString code = QUrl::fromPercentEncoding(segment.toUtf8());
                     const std::optional<Json> sku =
                         SimPubData::sku(*m_store, code, callerOf(r).dept);
                     // A well-formed code without a SKU is an error reply with a message, unlike
                     // the notFound above for a path of the wrong shape.
                     if (!sku)
                         co_return buildApiErrorResponse(QStringLiteral("No SKU %1.").arg(code));
                     co_return success(*sku);
                 });
    api.addRoute("POST", QStringLiteral("/material/sku/query-pager"),
                 [this](ServerRequest r, QStringList) -> QCoro::Task<ServerReply> {
                     const Json body = bodyOf(r);
                     QString dept = SimHttp::text(body, "deptCode");
                     if (dept.isEmpty())
                         dept = callerOf(r).dept;
                     Json rows = Json::array();
                     for (Json &sku : SimPubData::skus(*m_store, dept))
                         rows.push_back(std::move(sku));
                     // Pages of 50 when the query sets no size.
                     co_return success(
                         page(rows, whole(body, "pageIndex", 1), whole(body, "pageSize", 50)));
                 });
}
