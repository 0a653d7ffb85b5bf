#include "sync_basic_data_service.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/secret_store.h"
#include "config/infrastructure_options.h"
#include "data/application/service/customer_sync_data_service.h"
#include "data/application/service/generic_pull.h"
#include "data/application/service/printer_sync_data_service.h"
#include "data/basic/acc_information_brief.h"
#include "data/basic/customer_brief.h"
#include "data/basic/customer_person_relation_brief.h"
#include "data/basic/customer_person_relation_search.h"
#include "data/basic/custype_brief.h"
#include "data/basic/dept_brief.h"
#include "data/basic/dept_brief_dto.h"
#include "data/basic/dept_secrets.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/person_secrets.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/log/print_log_brief.h"
#include "data/printer/printer_location_brief.h"
#include "data/printer/printer_location_category_brief.h"
#include "data/printer/printer_location_product_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/purchase_price_item_brief.h"
#include "event_bus/event_bus_util.h"
#include "data/application/data_sync/master_sync_events.h"
#include "event_bus/infrastructure_events.h"
#include "services/sequence/data/bill_number_sync_data_service.h"
#include "services/sequence/data/bill_sync_data_service.h"
#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"
#include "startup/infra_global.h"

SyncBasicDataService::SyncBasicDataService(DbDataProvider &db)
    : BasePullService(db)
{
}

namespace {

using GenericPull::Entry;

constexpr qint64 s_customerPageSize = 1000;

Json basicTextKey(const std::optional<QString> &value)
{
    return value ? Json(*value) : Json();
}

// The branch token goes to the secret store before the row is made, so no
// form of the row ever carries it.
QCoro::Task<QList<DeptBrief>> deptRows(QList<DeptBriefDTO> received)
{
    const QString current = infraOptions().deptCode.value_or(QString());
    QList<DeptBrief> rows;
    rows.reserve(received.size());
    for (const DeptBriefDTO &dto : received) {
        DeptSecrets::keepBranchToken(dto);
        if (!current.isEmpty() && dto.deptCode.value_or(QString()) == current)
            EventBusUtil::fire(CurrentDeptSyncEvent(dto));
        DeptBrief row;
        row.fromDTO(dto);
        rows.append(std::move(row));
    }
    // The rows are written only once the store holds their tokens.
    auto kept = SecretStore::instance().flush();
    co_await kept;
    co_return rows;
}

QCoro::Task<QList<CustomerBrief>> customerRows(DbDataProvider &db, QList<CustomerBrief> received)
{
    CustomerSyncDataService customers(db);
    auto assign = customers.assignClientCusIDs(std::move(received));
    QList<CustomerBrief> rows = co_await assign;
    for (const CustomerBrief &customer : rows) {
        const QString identity = customer.identityCode.value_or(QString()).trimmed();
        if (identity == QLatin1String("POS-DEFAULT-USER"))
            EventBusUtil::fire(DefaultCustomerSyncEvent(identity, customer));
    }
    co_return rows;
}

QCoro::Task<> nothing()
{
    co_return;
}

QCoro::Task<> fireAccInformationSynced(QList<AccInformationBrief>)
{
    EventBusUtil::fire(AccInformationSyncEvent());
    co_return;
}

QCoro::Task<> pullCusPersonRelations(std::weak_ptr<int> alive, DbDataProvider &db, QString deptCode,
                                     QStringList cusCodes)
{
    try {
        CustomerPersonRelationSearch search;
        search.deptCode = deptCode;
        search.cusCodes = cusCodes;
        auto ask = CustomerSyncDataService::cloudListSyncCusPersonRelation(std::move(search));
        auto reply = co_await ask;
        if (alive.expired() || !reply.isSuccess() || !reply.data)
            co_return;
        QList<CustomerPersonRelationBrief> rows = std::move(reply.data->items);
        for (CustomerPersonRelationBrief &row : rows)
            row.clientCusPersonRelationID = IdGenerator::instance().uuidV4();
        // The page's old relations go in the same batch as the new ones.
        auto write = GenericPull::writeRows<CustomerPersonRelationBrief>(
            db, std::move(rows),
            {.deleteBy = QStringLiteral("cusCode"), .deleteKeys = Json(cusCodes)});
        co_await write;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the staff relations were not pulled: ") + exceptionText(e));
    }
}

} // namespace

QList<SyncDataDefine> SyncBasicDataService::listSyncDataDefines()
{
    QList<SyncDataDefine> defines{
        {BillBrief::tableName(), std::nullopt,
         [this](DbVersion version) { return _syncBillsData(std::move(version)); }},
        {BillNumberBrief::tableName(), std::nullopt,
         [this](DbVersion version) { return _syncBillNumberData(std::move(version)); }},
        {AttendanceBrief::tableName(), std::nullopt,
         [this](DbVersion version) { return _syncAttendanceData(std::move(version)); }},
    };
    defines.append(basicHeadDefines());
    defines.append(listSyncProductDataDefines());
    defines.append(basicTailDefines());
    defines.append(documentDefines());
    defines.append(paymentActivityDefine());
    return defines;
}

QList<SyncDataDefine> SyncBasicDataService::basicHeadDefines()
{
    BasePullService &self = *this;
    return {
        GenericPull::defineOnce(
            self, m_db, true,
            Entry<AccInformationBrief>{
                .endpoint = QStringLiteral("datasync/pos-acc-information"),
                .logText = QStringLiteral("sync acc information data, dbVersion: "),
                // The settings reload after every answered pull, an empty one too.
                .afterWrite = &fireAccInformationSynced,
            }),
        GenericPull::defineOnce(self, m_db, true,
                                Entry<DeptBriefDTO, DeptBrief>{
                                    .endpoint = QStringLiteral("datasync/all-org-depts"),
                                    .logText = QStringLiteral("sync dept data dbVersion:"),
                                    .beforeWrite = &deptRows,
                                }),
        GenericPull::defineOnce(
            self, m_db, true,
            Entry<DeptUserBrief>{.endpoint = QStringLiteral("datasync/dept-users"),
                                 .logText = QStringLiteral("sync dept user data dbVersion:")}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<WareHouseBrief>{.endpoint = QStringLiteral("datasync/dept-warehouses"),
                                  .logText = QStringLiteral("sync warehouse data dbVersion:")}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<SettlementBrief>{.endpoint = QStringLiteral("datasync/settlements"),
                                   .logText = QStringLiteral("sync settlement data dbVersion:")}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<PayConBrief>{.endpoint = QStringLiteral("datasync/paycons"),
                               .logText = QStringLiteral("sync payCon data dbVersion:")}),
        GenericPull::definePaged(
            self, m_db, std::nullopt,
            Entry<EncodingRelationBrief>{
                .endpoint = QStringLiteral("datasync/relation-codes"),
                .logText = QStringLiteral("sync encoding relation data dbVersion:"),
                .pageSize = 2000,
                .keyName = QStringLiteral("pid"),
                .keyOf =
                    [](const EncodingRelationBrief &row) {
                        return row.pid ? Json(*row.pid) : Json();
                    },
                // A page replaces the codes of its relations' pids.
                .deleteBy = QStringLiteral("pid"),
            }),
    };
}

QList<SyncDataDefine> SyncBasicDataService::basicTailDefines()
{
    BasePullService &self = *this;
    const auto fromSearch = [](const Json &body) { return LatestSearch::fromJson(body); };
    return {
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<TextTemplateBrief>{
                .endpoint = QStringLiteral("datasync/text-templates"),
                .logText = QStringLiteral("sync text template data dbVersion:"),
                .keyName = QStringLiteral("identityCode"),
                .keyOf =
                    [](const TextTemplateBrief &row) { return basicTextKey(row.identityCode); },
                // A template received for an identity held under another
                // templateCode replaces it.
                .deleteBy = QStringLiteral("identityCode"),
            }),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<SupplierBrief>{.endpoint = QStringLiteral("datasync/suppliers"),
                                 .logText = QStringLiteral("sync supplier data dbVersion:")}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<PersonBrief>{.endpoint = QStringLiteral("datasync/person"),
                               .logText = QStringLiteral("sync person data dbVersion:"),
                               // No clear PIN or password is ever stored.
                               .beforeWrite = &PersonSecrets::protectPersons}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<PrintLogBrief>{.endpoint = QStringLiteral("datasync/print-log"),
                                 .logText = QStringLiteral("sync print log data dbVersion:"),
                                 // A local print waiting for upload goes up first.
                                 .keepStatuses = {1, 3},
                                 .receivedStatus = 2}),
        {CustomerBrief::tableName(), std::nullopt,
         [this](DbVersion version) { return syncCustomerData(std::move(version)); },
         s_customerPageSize},
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<CustypeBrief>{.endpoint = QStringLiteral("datasync/cus-types"),
                                .logText = QStringLiteral("sync customer type data dbVersion:")}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<ReturnReasonBrief>{.endpoint = QStringLiteral("datasync/return-reasons"),
                                     .logText =
                                         QStringLiteral("sync return reasons data, dbVersion: ")}),
        GenericPull::defineOnce(
            self, m_db, std::nullopt,
            Entry<PurchasePriceItemBrief>{
                .endpoint = QStringLiteral("datasync/item-purchase-pricings"),
                .logText = QStringLiteral("sync purchase pricings data dbVersion:")}),
        {CashDeclarationReq::tableName(), std::nullopt,
         [this](DbVersion version) { return _syncCashDeclarationData(std::move(version)); }},
        GenericPull::defineOnce(
            self, m_db, true,
            Entry<PrinterLocationBrief>{
                .endpoint = QStringLiteral("datasync/printer-location"),
                .logText = QStringLiteral("sync PrinterLocation data, dbVersion: "),
                .fetch =
                    [fromSearch](Json body) {
                        return PrinterSyncDataService::cloudListSyncPrinterLocations(
                            fromSearch(body));
                    }}),
        GenericPull::defineOnce(
            self, m_db, true,
            Entry<PrinterLocationCategoryBrief>{
                .endpoint = QStringLiteral("datasync/printer-location-category"),
                .logText = QStringLiteral("sync PrinterLocationCategory data, dbVersion: "),
                .fetch =
                    [fromSearch](Json body) {
                        return PrinterSyncDataService::cloudListSyncPrinterLocationCategory(
                            fromSearch(body));
                    }}),
        GenericPull::defineOnce(
            self, m_db, true,
            Entry<PrinterLocationProductBrief>{
                .endpoint = QStringLiteral("datasync/printer-location-product"),
                .logText = QStringLiteral("sync PrinterLocationProduct data, dbVersion: "),
                .fetch =
                    [fromSearch](Json body) {
                        return PrinterSyncDataService::cloudListSyncPrinterLocationProduct(
                            fromSearch(body));
                    }}),
    };
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::syncCustomerData(DbVersion version)
{
    DbDataProvider &db = m_db;
    Entry<CustomerBrief> customers{
        .endpoint = QStringLiteral("datasync/endpoint-customers"),
        .logText = QStringLiteral("sync customer data dbVersion:"),
        .fetch =
            [](Json body) {
                return CustomerSyncDataService::cloudListSync(LatestSearch::fromJson(body));
            },
        .pageSize = s_customerPageSize,
        .keyName = QStringLiteral("cusCode"),
        .keyOf = [](const CustomerBrief &row) { return basicTextKey(row.cusCode); },
        // A customer changed at the till goes up first and comes back later.
        .keepStatuses = {1, 3},
        .receivedStatus = 2,
        .beforeWrite =
            [&db](QList<CustomerBrief> received) { return customerRows(db, std::move(received)); },
        .afterWrite = [this](QList<CustomerBrief> written) -> QCoro::Task<> {
            QStringList codes;
            for (const CustomerBrief &customer : written)
                codes.append(customer.cusCode.value_or(QString()));
            startCusPersonRelationPull(std::move(codes));
            return nothing();
        },
    };
    auto task = GenericPull::pullPaged(*this, m_db, std::move(customers), std::move(version));
    co_return co_await task;
}

void SyncBasicDataService::startCusPersonRelationPull(QStringList cusCodes)
{
    std::erase_if(m_detached, [](const QCoro::Task<> &task) { return task.isReady(); });
    m_detached.push_back(pullCusPersonRelations(
        m_alive, m_db, infraOptions().deptCode.value_or(QString()), std::move(cusCodes)));
}

QCoro::Task<> SyncBasicDataService::waitForDetachedPulls()
{
    while (!m_detached.empty()) {
        QCoro::Task<> task = std::move(m_detached.back());
        m_detached.pop_back();
        co_await task;
    }
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncBillsData(DbVersion version)
{
    const QString timeMark = getSyncStartupTime();
    logD(QStringLiteral("sync bills data, dbVersion: ") + timeMark);
    // From the table's own watermark, so rules changed while the terminal
    // was off are not missed.
    LatestSearch search;
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    BillSyncDataService bills;
    auto query = bills.cloudListSyncBills(std::move(search));
    const auto reply = co_await query;
    ApiResponse<QList<BillBrief>> received{reply.code, reply.message, std::nullopt};
    PullDealOptions<BillBrief> options;
    if (reply.data) {
        received.data = reply.data->items;
        if (reply.data->failed > 0)
            options.reason = VersionReason::of(timeMark, reply.data->failureSummary());
    }
    const int count = received.data ? int(received.data->size()) : 0;
    auto deal = dealSyncResponse<BillBrief>(std::move(received), std::move(version), timeMark,
                                            std::move(options));
    co_await deal;
    co_return ApiResponse<int>{reply.code, reply.message, count};
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncBillNumberData(DbVersion version)
{
    const QString timeMark = getSyncStartupTime();
    logD(QStringLiteral("sync bill number data, dbVersion: ") + timeMark);
    const InfrastructureOptions &options = infraOptions();
    const QString deptCode = options.deptCode.value_or(QString());
    if (deptCode.isEmpty())
        co_return ApiResponse<int>::success(0);
    BillNumberSyncDataService counters(m_db);
    auto query = counters.cloudListSyncBillNumbers(
        deptCode, options.deviceSettings.machineSimpleFlag.value_or(QString()));
    const auto reply = co_await query;
    ApiResponse<QList<BillNumberBrief>> received{reply.code, reply.message, std::nullopt};
    PullDealOptions<BillNumberBrief> deal{.ignoreDataProcess = true};
    if (reply.isSuccess() && reply.data) {
        // Every pull merges, the first one too: a counter is never lowered.
        for (const BillNumberBrief &counter : reply.data->items) {
            auto merge = counters.mergeBillLocalOne(counter);
            co_await merge;
        }
        received.data = reply.data->items;
        if (reply.data->failed > 0)
            deal.reason = VersionReason::of(timeMark, reply.data->failureSummary());
    }
    const int count = received.data ? int(received.data->size()) : 0;
    auto record = dealSyncResponse<BillNumberBrief>(std::move(received), std::move(version),
                                                    timeMark, std::move(deal));
    co_await record;
    co_return ApiResponse<int>{reply.code, reply.message, count};
}
