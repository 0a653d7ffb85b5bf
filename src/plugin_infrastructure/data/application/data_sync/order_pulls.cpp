#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/application/service/ar_need_bill_sync_data_service.h"
#include "data/application/service/generic_pull.h"
#include "data/application/service/sales_order_sync_data_service.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/sales_order_local.h"
#include "utils/time/time_text.h"

#include <QHash>

#include <cstdlib>
#include <memory>

// The pulls of sales orders and receivable bills. Each page is merged in one
// step: one read of the local copies (by id and by code), the choice of the
// rows to write, and one batch. A local copy waiting for upload (1) or held
// back (3) is never replaced: it goes up and comes back with a later pull.
namespace {

using GenericPull::Entry;
using GenericPull::WriteResult;

constexpr qint64 s_documentPageSize = 300;

bool waitsForUpload(const std::optional<qint64> &syncStatus)
{
    return syncStatus == 1 || syncStatus == 3;
}

// The two document kinds, as the merge sees them.
struct Orders {
    using Doc = SalesOrderMainDTO;
    using Row = SalesOrderLocal;
    static constexpr const char *what = "sales order";

    static QString id(const Doc &order) { return order.clientOrderMainID.value_or(QString()); }
    static QString code(const Doc &order) { return order.orderCode.value_or(QString()); }
    static QString rowId(const Row &row) { return row.clientOrderMainID.value_or(QString()); }
    static QString rowCode(const Row &row) { return row.orderCode.value_or(QString()); }

    static QCoro::Task<ApiResponse<QList<Row>>> readLocal(DbDataProvider &db, QStringList ids,
                                                          QStringList codes)
    {
        SalesOrderSyncDataService service(db);
        auto task = service.listLocalOrderByClientMainIDs(std::move(ids), std::move(codes));
        co_return co_await task;
    }

    // The local copy is the same order.
    static bool passOver(const Doc &received, const Row &local)
    {
        const RecordResult<Doc> copy = local.toDTO();
        return copy.isSuccess() && copy.value().simpleDataVersion() == received.simpleDataVersion();
    }

    static Row row(Doc order, const QString &id)
    {
        order.clientOrderMainID = id;
        Row row = Row::fromDTO(order);
        row.syncStatus = 2;
        return row;
    }
};

// The difference of two time texts in whole minutes, truncated toward zero;
// empty when either is missing or unreadable.
std::optional<qint64> minutesApart(const std::optional<QDateTime> &a,
                                   const std::optional<QDateTime> &b)
{
    if (!a || !b)
        return std::nullopt;
    return std::llabs(a->msecsTo(*b)) / 60000;
}

std::optional<QDateTime> readTime(const std::optional<QString> &text, TimeText::Zoneless zoneless)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return TimeText::tryParse(text->trimmed(), zoneless);
}

struct Bills {
    using Doc = ArNeedBillDTO;
    using Row = ArNeedBillLocal;
    static constexpr const char *what = "receivable bill";
    static constexpr qint64 s_sameVersionMinutes = 5;
    static constexpr qint64 s_recentBillMinutes = 3;

    static QString id(const Doc &bill) { return bill.clientNeedBillID.value_or(QString()); }
    static QString code(const Doc &bill) { return bill.needBillCode.value_or(QString()); }
    static QString rowId(const Row &row) { return row.clientNeedBillID.value_or(QString()); }
    static QString rowCode(const Row &row) { return row.needBillCode.value_or(QString()); }

    static QCoro::Task<ApiResponse<QList<Row>>> readLocal(DbDataProvider &db, QStringList ids,
                                                          QStringList codes)
    {
        ArNeedBillSyncDataService service(db);
        auto task = service.listPushedLocalNeedByClientNeedIDs(std::move(ids), std::move(codes));
        co_return co_await task;
    }

    // The same bill changed within a few minutes, or a bill the terminal
    // billed just now: the local copy stands. Unreadable times never match.
    static bool passOver(const Doc &received, const Row &local)
    {
        const RecordResult<Doc> copy = local.toDTO();
        if (copy.isSuccess() && copy.value().simpleDataVersion() == received.simpleDataVersion()) {
            const std::optional<qint64> apart =
                minutesApart(readTime(copy.value().updateTimestamp, TimeText::Zoneless::Utc),
                             readTime(received.updateTimestamp, TimeText::Zoneless::Utc));
            if (apart && *apart <= s_sameVersionMinutes)
                return true;
        }
        const std::optional<qint64> sinceBilled =
            minutesApart(readTime(received.localBillTime, TimeText::Zoneless::Local),
                         Clock::instance().nowUtc());
        return sinceBilled && *sinceBilled <= s_recentBillMinutes;
    }

    static Row row(Doc bill, const QString &id)
    {
        if (!bill.paymentMethods || bill.paymentMethods->isEmpty()) {
            QString methods;
            for (const ArPayActivityBrief &activity :
                 bill.payActivities.value_or(QList<ArPayActivityBrief>())) {
                if (activity.ssCode && !activity.ssCode->isEmpty())
                    methods += *activity.ssCode + QLatin1Char(';');
            }
            bill.paymentMethods = methods;
        }
        bill.clientNeedBillID = id;
        // A pulled bill has no status of its own.
        return Row::fromDTO(bill);
    }
};

// One page: the local copies read at once, the rows chosen, one batch
// written. Answers the rows written.
template<typename K>
QCoro::Task<WriteResult> mergePage(DbDataProvider &db, QList<typename K::Doc> received)
{
    using Row = typename K::Row;
    QStringList ids;
    QStringList codes;
    for (const typename K::Doc &doc : received) {
        if (!K::id(doc).isEmpty())
            ids.append(K::id(doc));
        if (!K::code(doc).isEmpty())
            codes.append(K::code(doc));
    }
    auto read = K::readLocal(db, ids, codes);
    const ApiResponse<QList<Row>> local = co_await read;
    // Without the local copies the protection cannot hold: the page waits
    // for the next pull.
    if (!local.isSuccess())
        co_return WriteResult::failure(local.message);
    QHash<QString, const Row *> byId;
    QHash<QString, const Row *> byCode;
    for (const Row &row : *local.data) {
        byId.insert(K::rowId(row), &row);
        if (!K::rowCode(row).isEmpty() && !byCode.contains(K::rowCode(row)))
            byCode.insert(K::rowCode(row), &row);
    }
    // Ids given in this page, so that a code received twice gets one.
    QHash<QString, QString> givenIds;
    QList<Row> rows;
    QList<std::pair<Json, Json>> kept;
    for (const typename K::Doc &doc : received) {
        QString id = K::id(doc);
        const QString code = K::code(doc);
        const Row *copy = nullptr;
        if (!id.isEmpty()) {
            const Row *holder = byId.value(id);
            if (holder && K::rowCode(*holder) == code) {
                copy = holder;
            } else if (holder && waitsForUpload(holder->syncStatus)) {
                logE(QStringLiteral("pulled %1 %2 not written: its id %3 is held by the local "
                                    "%1 %4 waiting for upload")
                         .arg(QLatin1String(K::what), code, id, K::rowCode(*holder)));
                continue;
            }
        } else if (!code.isEmpty()) {
            copy = byCode.value(code);
        }
        if (copy) {
            if (waitsForUpload(copy->syncStatus)) {
                kept.append(std::pair<Json, Json>(Json(code), doc.toJson()));
                continue;
            }
            if (K::passOver(doc, *copy))
                continue;
            id = K::rowId(*copy);
        }
        // The cloud's copy of a document uploaded from here leaves it uploaded.
        const bool uploaded = copy && copy->syncStatus == 2;
        if (id.isEmpty() && !code.isEmpty())
            id = givenIds.value(code);
        if (id.isEmpty()) {
            id = IdGenerator::instance().uuidV4();
            if (!code.isEmpty())
                givenIds.insert(code, id);
        }
        Row row = K::row(doc, id);
        if (uploaded)
            row.syncStatus = 2;
        rows.append(std::move(row));
    }
    GenericPull::logKeptRows(Row::tableName(), kept);
    // The write checks the statuses again in its transaction: a row that
    // became waiting since the read is kept too.
    auto write = GenericPull::writeRows<Row>(db, std::move(rows), {.keepStatuses = {1, 3}});
    co_return WriteResult::success(co_await write);
}

QCoro::Task<ApiResponse<LenientListReader::Result<SalesOrderMainDTO>>>
fetchSalesOrderOnePage(Json body)
{
    auto task =
        SalesOrderSyncDataService::cloudListSyncSalesOrders(BillLatestSearch::fromJson(body));
    co_return co_await task;
}

QCoro::Task<ApiResponse<LenientListReader::Result<ArNeedBillDTO>>> fetchArNeedOnePage(Json body)
{
    auto task = ArNeedBillSyncDataService::cloudListSyncArNeeds(BillLatestSearch::fromJson(body));
    co_return co_await task;
}

QCoro::Task<WriteResult> nothingWritten()
{
    co_return WriteResult::success(0);
}

// The paged pull of one document kind; answers the rows written.
template<typename K>
QCoro::Task<ApiResponse<int>> pullDocuments(BasePullService &service, DbDataProvider &db,
                                            Entry<typename K::Doc> entry, DbVersion version)
{
    entry.request = &GenericPull::billLatestSearchForm;
    entry.pageSize = s_documentPageSize;
    entry.countWritten = true;
    entry.pipelined = false;
    // A table the set-up does not create stores nothing; its version row
    // still moves.
    if (GenericPull::isRegistered(db, entry.tableName)) {
        entry.write = [&db](QList<typename K::Doc> received) {
            return mergePage<K>(db, std::move(received));
        };
    } else {
        entry.write = [](QList<typename K::Doc>) { return nothingWritten(); };
    }
    auto task = GenericPull::pullPaged(service, db, std::move(entry), std::move(version),
                                       &GenericPull::documentBatchRule);
    co_return co_await task;
}

} // namespace

QList<SyncDataDefine> SyncBasicDataService::documentDefines()
{
    return {
        {ArNeedBillLocal::tableName(), std::nullopt,
         [this](DbVersion version) { return _syncArNeedListData(std::move(version)); },
         s_documentPageSize},
        {SalesOrderLocal::tableName(), std::nullopt,
         [this](DbVersion version) { return _syncSalesOrder(std::move(version)); },
         s_documentPageSize},
    };
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncSalesOrder(DbVersion version)
{
    auto task =
        pullDocuments<Orders>(*this, m_db,
                              Entry<SalesOrderMainDTO>{
                                  .tableName = SalesOrderLocal::tableName(),
                                  .endpoint = QStringLiteral("datasync/sales-orders"),
                                  .logText = QStringLiteral("sync sales order data, dbVersion: "),
                                  .fetch = &fetchSalesOrderOnePage,
                              },
                              std::move(version));
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncArNeedListData(DbVersion version)
{
    auto task =
        pullDocuments<Bills>(*this, m_db,
                             Entry<ArNeedBillDTO>{
                                 .tableName = ArNeedBillLocal::tableName(),
                                 .endpoint = QStringLiteral("datasync/ar-needs"),
                                 .logText = QStringLiteral("sync ar need data, dbVersion: "),
                                 .fetch = &fetchArNeedOnePage,
                             },
                             std::move(version));
    co_return co_await task;
}
