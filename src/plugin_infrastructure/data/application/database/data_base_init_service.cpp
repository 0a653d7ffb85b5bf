/*
 * Brings the local SQLite database to the registered table definitions at start, and later returns
 * its free pages to the file system. The definitions are registered first, then the file is
 * opened, its auto-vacuum mode set, the layout version read and the tables made or upgraded one by
 * one. Rows of the version table, one for the layout and one for a table, decide what is rebuilt
 * and from when data is pulled again. A table that cannot be made is logged and passed over. The
 * mode set at start is what the later incremental vacuum depends on.
 */
#include "data_base_init_service.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/database/table_upgrade.h"
#include "data/basic/acc_information_brief.h"
#include "data/basic/customer_brief.h"
#include "data/basic/customer_person_relation_brief.h"
#include "data/basic/custype_brief.h"
#include "data/basic/dept_brief.h"
#include "data/basic/dept_user_brief.h"
#include "data/basic/pay_con_brief.h"
#include "data/basic/person_brief.h"
#include "data/basic/return_reason_brief.h"
#include "data/basic/settlement_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/text_template_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_item_local.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"
#include "data/printer/printer_device_brief.h"
#include "data/printer/printer_location_brief.h"
#include "data/printer/printer_location_category_brief.h"
#include "data/printer/printer_location_product_brief.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_among_dto.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "provider/db_data_provider.h"
#include "services/sequence/model/bill_number_brief.h"

namespace {

// Shared by all instances. It stays set while incrementalVacuum is suspended, so a second call in
// that time finds it and returns.
bool s_vacuumRunning = false;

// SQLite's value of "PRAGMA auto_vacuum" for INCREMENTAL.
constexpr qint64 s_incrementalMode = 2;

// A version row that cannot be read counts as missing: the table is then
// handled as never recorded, instead of the whole start failing.
std::optional<DbVersion> readVersionRow(const Json &row)
{
    try {
        return DbVersion::fromJson(row);
    } catch (const std::exception &e) {
        logE(QStringLiteral("an unreadable row of %1 is ignored").arg(DbVersion::tableName()), e);
        return std::nullopt;
    }
}

// Version 1.0 is the starting point for anything unrecorded. A table defined at 1.2 is then due
// for a rebuild, while one defined at 1.0 is not.
DbVersion newVersionRow(const QString &id)
{
    DbVersion row;
    row.id = id;
    row.version = 1.0;
    return row;
}

// Answers -1 when the mode cannot be read. SQLite itself uses 0, 1 and 2, so -1 never equals the
// incremental mode and the caller goes on to try the switch.
QCoro::Task<qint64> autoVacuumMode(DbDataProvider &db)
{
    auto read = db.rawQuery(QStringLiteral("PRAGMA auto_vacuum"));
    const QList<Json> rows = co_await read;
    if (rows.isEmpty() || rows.first().empty())
        co_return -1;
    const Json &value = rows.first().begin().value();
    co_return value.is_number_integer() ? value.get<qint64>() : -1;
}

} // namespace

DataBaseInitService::DataBaseInitService(DbDataProvider &db)
    : m_db(db)
{
}

// The order counts, because the tables are made in it. The version table stands first, so it
// exists, or has been rebuilt, before the rows of the other tables are written to it.
std::vector<TableDefine> DataBaseInitService::ownTableDefines()
{
    return {
        DbVersion::tableDefine(),
        DeptBrief::tableDefine(),
        DeptUserBrief::tableDefine(),
        WareHouseBrief::tableDefine(),
        SettlementBrief::tableDefine(),
        PayConBrief::tableDefine(),
        CustomerBrief::tableDefine(),
        SupplierBrief::tableDefine(),
        PersonBrief::tableDefine(),
        AttendanceBrief::tableDefine(),
        PrintLogBrief::tableDefine(),
        MaterialSortBrief::tableDefine(),
        MaterialInfoBrief::tableDefine(),
        MaterialBrief::tableDefine(),
        MaterialUnitBrief::tableDefine(),
        MaterialDimensionsBrief::tableDefine(),
        MaterialUnitPriceBrief::tableDefine(),
        MaterialInfoAuxSortBrief::tableDefine(),
        SellPriceMainBrief::tableDefine(),
        SellPriceItemBrief::tableDefine(),
        SellPriceItemMaterialBrief::tableDefine(),
        TextTemplateBrief::tableDefine(),
        ArNeedBillLocal::tableDefine(),
        CashFloatReq::tableDefine(),
        CashDeclarationReq::tableDefine(),
        SalesOrderLocal::tableDefine(),
        SalesPaymentLocal::tableDefine(),
        // After its source, so that it is filled from the source as made now.
        SalesPaymentItemLocal::tableDefine(),
        FamilyPromotionMainBrief::tableDefine(),
        EncodingRelationBrief::tableDefine(),
        AccInformationBrief::tableDefine(),
        CustypeBrief::tableDefine(),
        DeptProductSalesChannelBrief::tableDefine(),
        ReturnReasonBrief::tableDefine(),
        LoginLogBrief::tableDefine(),
        ChannelPaymentActivity::tableDefine(),
        ChannelPaymentTransaction::tableDefine(),
        SellPromotionDTO::tableDefine(),
        SellPromotionConditionRuleDTO::tableDefine(),
        SellPromotionRewardDTO::tableDefine(),
        SellPromotionAmongItemDTO::tableDefine(),
        ProductPromotionMainDTO::tableDefine(),
        ProductPromotionItemDTO::tableDefine(),
        PrinterDeviceBrief::tableDefine(),
        PrinterLocationBrief::tableDefine(),
        PrinterLocationCategoryBrief::tableDefine(),
        PrinterLocationProductBrief::tableDefine(),
        CustomerPersonRelationBrief::tableDefine(),
    };
}

// True makes a rebuild carry over all rows, whatever their upload state. The table is not among
// ownTableDefines, so it is recognised by its name alone.
bool DataBaseInitService::keepsAllRowsOnRebuild(const QString &tableName)
{
    // Bill-number counters: one lost in status 0 or 2 would hand out its
    // numbers again before the next counter pull restores it. (The table
    // name's spelling is the cloud's.)
    return tableName == BillNumberBrief::tableName();
}

// Null for a table that is not derived, which is the usual case. A further derived table needs an
// entry in this array and a place after its source in ownTableDefines.
const DerivedRows *DataBaseInitService::derivedRowsOf(const QString &tableName)
{
    static const DerivedRows *const derived[] = {&SalesPaymentItemLocal::derivation()};
    for (const DerivedRows *rows : derived)
        if (rows->tableName == tableName)
            return rows;
    return nullptr;
}

// Turns true before the monitor is stopped and false again before it is resumed.
bool DataBaseInitService::isVacuumRunning()
{
    return s_vacuumRunning;
}

// The own tables go in before the caller's, which keeps the version table at the front.
// _createTables and validateDb both work from the list built here.
void DataBaseInitService::_initTableDefine(const std::vector<TableDefine> &defines)
{
    for (const TableDefine &define : ownTableDefines())
        m_db.addDefine(define);
    for (const TableDefine &define : defines)
        m_db.addDefine(define);
}

QCoro::Task<> DataBaseInitService::initDatabase(bool force, std::vector<TableDefine> defines)
{
    _initTableDefine(defines);

    auto open = m_db.openDb();
    co_await open;
    // The provider logs why it could not open; the caller must still learn it.
    if (!m_db.isOpen())
        throw PosError(
            QStringLiteral("the local database %1 could not be opened").arg(m_db.dbName()));

    auto switchMode = _switchAutoVacuumMode();
    co_await switchMode;

    auto readLayout = _getDataBaseVersion();
    // Read before _createTables, which may drop the table that holds this row. A new file has no
    // row and counts as layout 1.0.
    DbVersion layout = (co_await readLayout).value_or(newVersionRow(s_layoutRowId));
    // If s_layoutVersion is 2.0, a recorded 1.0 or a missing row rebuilds everything, and a
    // recorded 2.0 rebuilds nothing unless force is set.
    const bool rebuild = layout.version.value_or(1.0) < s_layoutVersion;

    auto create = _createTables(force || rebuild);
    co_await create;

    // Also after a forced run: rebuilding the version table lost the "db" row, and
    // without it the next start would rebuild every table once more.
    if (force || rebuild) {
        // Recorded only after the tables are done. Should the process end before this, the old or
        // missing row makes the next start rebuild again. A failure of this write is not caught
        // here and reaches the caller.
        layout.version = s_layoutVersion;
        layout.lastEditAt = QString();
        auto write = _changeNowDbVersion(layout);
        co_await write;
    }
}

// A failure is logged and not passed on: the start continues with the file in its old mode.
QCoro::Task<> DataBaseInitService::_switchAutoVacuumMode()
{
    try {
        auto readMode = autoVacuumMode(m_db);
        const qint64 mode = co_await readMode;
        if (mode == s_incrementalMode)
            co_return;
        // The count only decides whether the switch is logged. A file without tables is switched
        // as well, but silently.
        auto countTables = m_db.rawQuery(
            QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table'"));
        const QList<Json> tables = co_await countTables;
        const bool hasTables = !tables.isEmpty() && tables.first().value("n", 0) > 0;
        if (hasTables)
            logI(QStringLiteral("auto_vacuum is %1, not INCREMENTAL: the database file is "
                                "switched once with a full VACUUM")
                     .arg(mode));

        // A new file takes the mode before its first table. It needs the
        // VACUUM as well: the WAL journal set at opening has already written
        // the file's header, and the mode then only changes with a rebuild.
        auto enable = enableAutoVacuumIncremental();
        // This call logs its own failures, so the catch below serves the reads above.
        co_await enable;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the database file could not be switched to incremental "
                            "auto-vacuum"),
             e);
    }
}

QCoro::Task<> DataBaseInitService::enableAutoVacuumIncremental()
{
    try {
        auto setMode = m_db.executeSql(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
        co_await setMode;
        // SQLite refuses VACUUM inside a transaction, so it is run as a plain statement. It copies
        // the whole database and needs free disk space to match.
        auto vacuum = m_db.executeSql(QStringLiteral("VACUUM"));
        co_await vacuum;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the database file could not be switched to incremental "
                            "auto-vacuum"),
             e);
    }
}

QCoro::Task<std::optional<DbVersion>> DataBaseInitService::_getDataBaseVersion()
{
    // In a new file the table does not exist yet and the SELECT below would fail.
    auto exists = m_db.tableExists(DbVersion::tableName());
    const bool found = co_await exists;
    if (!found)
        co_return std::nullopt;
    // A table name cannot be a bound parameter, so it is put into the text, while the id is bound.
    auto read =
        m_db.rawQuery(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(DbVersion::tableName()),
                      {Json(s_layoutRowId)});
    const QList<Json> rows = co_await read;
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return readVersionRow(rows.first());
}

// The list also holds the layout row. _createTables looks rows up by table name and so passes over
// it.
QCoro::Task<QList<DbVersion>> DataBaseInitService::_listNowDbVersions()
{
    auto exists = m_db.tableExists(DbVersion::tableName());
    const bool found = co_await exists;
    if (!found)
        co_return QList<DbVersion>{};
    auto read = m_db.rawQuery(QStringLiteral("SELECT * FROM ") + DbVersion::tableName());
    const QList<Json> rows = co_await read;
    QList<DbVersion> versions;
    for (const Json &row : rows) {
        if (auto version = readVersionRow(row))
            versions.append(std::move(*version));
    }
    co_return versions;
}

QCoro::Task<> DataBaseInitService::_createTables(bool dropAll)
{
    // Read once, before the loop: with dropAll the version table is itself rebuilt, and the
    // recorded versions could not be read from it afterwards.
    auto list = _listNowDbVersions();
    const QList<DbVersion> versions = co_await list;

    for (const TableDefine &define : m_db.defines()) {
        const QString &table = define.tableName;
        std::optional<DbVersion> found;
        for (const DbVersion &version : versions) {
            if (version.id == table) {
                found = version;
                break;
            }
        }
        const DbVersion row = found.value_or(newVersionRow(table));
        // Recorded 1.2 against a definition at 1.3 means a rebuild; 1.3 against 1.3 does not. A
        // recorded version above the defined one is left alone too. A row without a version counts
        // as 1.0.
        const bool rebuild = dropAll || row.version.value_or(1.0) < define.version;
        // lastEditAt is the lower bound of the next pull: a table made anew
        // is pulled whole.
        DbVersion madeRow = row;
        madeRow.version = define.version;
        madeRow.lastEditAt = QString();

        TableUpgrade::TableResult result;
        try {
            // The version row goes into the same transaction as the table, so the two are
            // committed or rolled back together. The lambda holds copies and does not depend on
            // this loop's variables.
            auto step = m_db.runInTransaction<TableUpgrade::TableResult>(
                [define, rebuild, keepAll = keepsAllRowsOnRebuild(table),
                 madeRow](SqliteConnection &connection) {
                    return TableUpgrade::createTable(connection, define, rebuild, keepAll, madeRow);
                });
            result = co_await step;
        } catch (const std::exception &e) {
            logE(QStringLiteral("table %1 could not be made; it is left as it was").arg(table), e);
            // Skips the columns, indexes and derived rows of this table as well; the remaining
            // tables are still handled.
            continue;
        }

        switch (result.outcome) {
        case TableUpgrade::Outcome::refused:
            logE(result.refusal);
            // A rebuilt version table no longer holds the row this table had.
            if (found && dropAll) {
                // Puts back the row as it was found, with its old version and lastEditAt, so that
                // the next start sees the same state and the next pull goes on from the same
                // point. Without dropAll the row is still in place.
                auto keepRow = _changeNowDbVersion(*found);
                co_await keepRow;
            }
            break;
        case TableUpgrade::Outcome::rebuilt:
            if (result.carriedRows > 0)
                logI(QStringLiteral("table %1 rebuilt at version %2 with the %3 rows that were "
                                    "kept")
                         .arg(table)
                         .arg(define.version)
                         .arg(result.carriedRows));
            break;
        case TableUpgrade::Outcome::created:
            break;
        case TableUpgrade::Outcome::kept: {
            // Keeps the recorded version but empties lastEditAt, the lower bound of the next pull.
            // Rows already here can then be pulled again and fill a column that was just added.
            DbVersion columnRow = row;
            columnRow.lastEditAt = QString();
            try {
                auto step = m_db.runInTransaction<QStringList>(
                    [define, columnRow](SqliteConnection &connection) {
                        return TableUpgrade::addMissingColumns(connection, define, columnRow);
                    });
                const QStringList added = co_await step;
                if (!added.isEmpty())
                    logI(QStringLiteral("table %1: added %2")
                             .arg(table, added.join(QStringLiteral(", "))));
            } catch (const std::exception &e) {
                // Not fatal: the loop goes on, and an index naming a column that is missing fails
                // and is logged in _executeAttachSql.
                logE(QStringLiteral("table %1: its new columns could not be added").arg(table), e);
            }
            break;
        }
        }

        // After the columns, so that an index may name a column added just now.
        auto attach = _executeAttachSql(define);
        co_await attach;
        auto index = _ensureSyncStatusIndex(define);
        co_await index;
        if (const DerivedRows *derived = derivedRowsOf(table)) {
            // A table just made holds no complete set of derived rows, so it is to be filled
            // again. After kept or refused the old table is still there and no refill is asked
            // for.
            const bool made = result.outcome == TableUpgrade::Outcome::created ||
                              result.outcome == TableUpgrade::Outcome::rebuilt;
            auto derive = _keepDerivedRows(*derived, made);
            co_await derive;
        }
    }
}

QCoro::Task<> DataBaseInitService::_keepDerivedRows(DerivedRows derived, bool refill)
{
    try {
        // One transaction covers the whole derivation, so a failure leaves the table with the rows
        // it had before.
        auto step = m_db.runInTransaction<qint64>([derived, refill](SqliteConnection &connection) {
            return TableUpgrade::keepDerivedRows(connection, derived, refill);
        });
        const qint64 rows = co_await step;
        // A negative result is not a row count and is not logged; 0 is logged as a count.
        if (rows >= 0)
            logI(QStringLiteral("table %1: %2 rows derived from %3")
                     .arg(derived.tableName)
                     .arg(rows)
                     .arg(derived.sourceTable));
    } catch (const std::exception &e) {
        logE(QStringLiteral("table %1 could not be derived from %2")
                 .arg(derived.tableName, derived.sourceTable),
             e);
    }
}

// The statements run one by one without a common transaction, so those before a failing one stay
// in effect. The failure does not stop the other tables.
QCoro::Task<> DataBaseInitService::_executeAttachSql(TableDefine define)
{
    for (const QString &statement : TableUpgrade::attachStatements(define)) {
        try {
            auto run = m_db.executeSql(statement);
            co_await run;
        } catch (const std::exception &e) {
            logE(QStringLiteral("table %1: an index statement failed; the rest are skipped")
                     .arg(define.tableName),
                 e);
            co_return;
        }
    }
}

QCoro::Task<> DataBaseInitService::_ensureSyncStatusIndex(TableDefine define)
{
    // The waiting rows are counted after every push run.
    if (!define.findColumnIgnoreCase(TableUpgrade::s_syncStatusColumn))
        co_return;
    try {
        auto find = m_db.rawQuery(QStringLiteral("SELECT l.name FROM pragma_index_list(?) AS l, "
                                                 "pragma_index_info(l.name) AS i "
                                                 "WHERE i.seqno = 0 AND i.name = ? COLLATE NOCASE"),
                                  {Json(define.tableName), Json(TableUpgrade::s_syncStatusColumn)});
        const auto indexes = co_await find;
        if (!indexes.isEmpty())
            co_return;
        // For a table T and a column C the index is called ix_T_C. IF NOT EXISTS makes the
        // statement harmless when that name is already taken.
        auto create =
            m_db.executeSql(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_%2 ON %1 (%2)")
                                .arg(define.tableName, TableUpgrade::s_syncStatusColumn));
        co_await create;
    } catch (const std::exception &e) {
        logE(QStringLiteral("table %1: its upload-mark index could not be made")
                 .arg(define.tableName),
             e);
    }
}

// Failures are not caught here, unlike in the index and derivation steps, so they end initDatabase
// and reach its caller.
QCoro::Task<> DataBaseInitService::_changeNowDbVersion(DbVersion row)
{
    auto write = m_db.runInTransaction<void>([row = std::move(row)](SqliteConnection &connection) {
        TableUpgrade::writeVersionRow(connection, row);
    });
    co_await write;
}

// Checks the registered definitions against the real tables without changing anything, and stops
// at the first column missing.
QCoro::Task<bool> DataBaseInitService::validateDb()
{
    for (const TableDefine &define : m_db.defines()) {
        for (const TableColumnDefine &column : define.columns) {
            // Only columns newer than their table's version are looked up. With the table at 1.0,
            // a column at 1.1 had to be added to existing tables and is checked, while a column at
            // 1.0 was made with the table and is skipped.
            if (column.version <= define.version)
                continue;
            auto exists = m_db.columnExists(define.tableName, column.columnId);
            const bool found = co_await exists;
            if (!found) {
                logE(define.tableName + QLatin1Char('.') + column.columnId +
                     QStringLiteral(" not exist"));
                co_return false;
            }
        }
    }
    co_return true;
}

QCoro::Task<> DataBaseInitService::incrementalVacuum()
{
    // No suspension lies between this test and setting the flag, so two coroutines on one thread
    // cannot both get past it.
    if (s_vacuumRunning)
        co_return;
    s_vacuumRunning = true;
    const auto monitor = ServiceLocator::find<DataSyncMonitorXService>();
    // Has to be read before stop(), which could change the answer. The monitor may be missing; the
    // vacuum then runs without stopping anything.
    const bool wasPaused = monitor && monitor->isPaused();
    if (monitor)
        monitor->stop();
    try {
        auto vacuum = m_db.rawQuery(QStringLiteral("PRAGMA incremental_vacuum"));
        co_await vacuum;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the incremental vacuum failed"), e);
    }
    // Reached after a failure too, since the exception is caught above. If it escaped, the flag
    // would stay set, later calls would return at once and the monitor would not be resumed.
    s_vacuumRunning = false;
    // A pause the user set stays.
    if (monitor && !wasPaused)
        monitor->resume();
}
