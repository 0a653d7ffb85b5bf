/*
 * Pulls customers and their staff relations, and ties cloud customers to local rows by cusCode.
 * assignClientCusIDs uses localClientCusIDs so that a known customer keeps its local id.
 * customerForUpload goes the other way, from a document's clientCusID to the stored customer and
 * its code.
 */
#include "customer_sync_data_service.h"

#include "common/id_generator.h"
#include "data/application/service/generic_pull.h"

CustomerSyncDataService::CustomerSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<LenientListReader::Result<CustomerBrief>>>
CustomerSyncDataService::cloudListSync(LatestSearch search)
{
    auto task = GenericPull::fetch<CustomerBrief>(QStringLiteral("datasync/endpoint-customers"),
                                                  search.toJson());
    co_return co_await task;
}

QCoro::Task<ApiResponse<LenientListReader::Result<CustomerPersonRelationBrief>>>
CustomerSyncDataService::cloudListSyncCusPersonRelation(CustomerPersonRelationSearch search)
{
    auto task = GenericPull::fetch<CustomerPersonRelationBrief>(
        QStringLiteral("datasync/cus-person-relation"), search.toJson());
    co_return co_await task;
}

QCoro::Task<QHash<QString, QString>>
CustomerSyncDataService::localClientCusIDs(QStringList cusCodes)
{
    QHash<QString, QString> ids;
    if (cusCodes.isEmpty())
        co_return ids;
    // Only the two columns needed for the map are selected, and the codes travel as one bound JSON
    // array, so the statement stays the same for any number of codes.
    auto read = m_db.queryListAsync<CustomerBrief>(
        {.columns = QStringList{"clientCusID", "cusCode"},
         .whereArgs = {Json(PosJson::dump(Json(cusCodes)))},
         .whereSql = QStringLiteral("cusCode IN (SELECT value FROM json_each(?))")});
    const QList<CustomerBrief> rows = co_await read;
    for (const CustomerBrief &row : rows) {
        const QString id = row.clientCusID.value_or(QString());
        // A row without an id is left out, so its code counts as unknown to the caller. If two
        // rows share a code, the later one replaces the earlier.
        if (!id.isEmpty())
            ids.insert(row.cusCode.value_or(QString()), id);
    }
    co_return ids;
}

QCoro::Task<QList<CustomerBrief>>
CustomerSyncDataService::assignClientCusIDs(QList<CustomerBrief> customers)
{
    QStringList missing;
    for (const CustomerBrief &customer : customers) {
        if (customer.clientCusID.value_or(QString()).isEmpty())
            missing.append(customer.cusCode.value_or(QString()));
    }
    if (missing.isEmpty())
        co_return customers;
    // There is no try here: a failed read reaches the caller as an exception, instead of passing
    // for "no local row" and giving known customers new ids.
    auto read = localClientCusIDs(missing);
    QHash<QString, QString> ids = co_await read;
    for (CustomerBrief &customer : customers) {
        if (!customer.clientCusID.value_or(QString()).isEmpty())
            continue;
        const QString code = customer.cusCode.value_or(QString());
        auto found = ids.constFind(code);
        // A fresh id is kept in the map, so a second entry with the same code in this list takes
        // the same id rather than another one.
        if (found == ids.constEnd())
            found = ids.insert(code, IdGenerator::instance().uuidV4());
        customer.clientCusID = *found;
    }
    co_return customers;
}

QCoro::Task<ApiResponse<CustomerBrief>>
CustomerSyncDataService::getCustomerByClientCusID(QString clientCusID)
{
    try {
        auto task = m_db.getById<CustomerBrief>(std::move(clientCusID));
        std::optional<CustomerBrief> customer = co_await task;
        // An absent customer is also a success, so callers must test data as well as isSuccess.
        co_return ApiResponse<CustomerBrief>::success(std::move(customer));
    } catch (const std::exception &e) {
        co_return ApiResponse<CustomerBrief>::failure(e);
    }
}

CustomerBrief CustomerSyncDataService::withDefaults(CustomerBrief customer)
{
    if (!customer.customerType || customer.customerType->isEmpty())
        customer.customerType = QStringLiteral("03");
    // A name of blanks counts as missing: member M1 named " " becomes "M1". A name already there
    // is kept, and without a member code the name stays as it is.
    if (customer.memberCode && !customer.memberCode->isEmpty() &&
        (!customer.cusName || customer.cusName->trimmed().isEmpty()))
        customer.cusName = customer.memberCode;
    return customer;
}

QCoro::Task<CustomerForUpload> customerForUpload(DbDataProvider &db, std::optional<QString> cusCode,
                                                 std::optional<QString> clientCusID)
{
    CustomerForUpload need;
    // With a code already present, or no id to look up by, the answer is neither to wait nor a
    // customer.
    if ((cusCode && !cusCode->isEmpty()) || !clientCusID || clientCusID->isEmpty())
        co_return need;
    CustomerSyncDataService customers(db);
    auto task = customers.getCustomerByClientCusID(*clientCusID);
    const ApiResponse<CustomerBrief> found = co_await task;
    // A failed read holds the document back just like an unknown customer or one without a code.
    if (!found.isSuccess() || !found.data || !found.data->cusCode ||
        found.data->cusCode->isEmpty()) {
        need.wait = true;
        co_return need;
    }
    need.customer = found.data;
    co_return need;
}
