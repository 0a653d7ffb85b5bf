/*
 * Gives the purge tests a real database file, a clock set to a chosen moment and short helpers
 * around both. A test seeds rows with insert(), may change the options, calls purge() and then
 * checks what is left, for instance with count(). Seeding goes through the data provider, while
 * count() reads the database file through sqliteCli.
 */
#pragma once

#include "data/application/data_sync/sync_business_data_service.h"
#include "data/basic/acc_information_setting.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/attendance_brief.h"
#include "data/business/cash_declaration_req.h"
#include "data/business/cash_float_req.h"
#include "data/business/channel_payment_activity.h"
#include "data/business/channel_payment_transaction.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/log/login_log_brief.h"
#include "data/log/print_log_brief.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"

// Every table the purge visits, on a real database file, under the fake clock.
class LocalDataRetentionFixture : public DataServiceFixture {
protected:
    explicit LocalDataRetentionFixture(QDateTime nowUtc)
        : m_clock(std::move(nowUtc))
    {
        // Filled in the constructor, which GoogleTest runs before SetUp(). The status test loops
        // over this list and expects one seeded row per table, so a table added here needs a row
        // there too.
        moreTableDefines = {
            AttendanceBrief::tableDefine(),
            PrintLogBrief::tableDefine(),
            CashFloatReq::tableDefine(),
            CashDeclarationReq::tableDefine(),
            LoginLogBrief::tableDefine(),
            ArNeedBillLocal::tableDefine(),
            SalesOrderLocal::tableDefine(),
            SalesPaymentLocal::tableDefine(),
            ChannelPaymentActivity::tableDefine(),
            ChannelPaymentTransaction::tableDefine(),
            FinaliseTakingBillBrief::tableDefine(),
        };
    }

    void setDaysKept(std::optional<qint64> days)
    {
        // The lambda copies days because it outlives this call. A null days still yields settings,
        // only without a number of days, which differs from never calling this function.
        options().parameterSettings.accInformation =
            [days]() -> std::optional<AccInformationSetting> {
            AccInformationSetting setting;
            setting.syncDaysOfDataToPos = days;
            return setting;
        };
    }

    // A row of `define`'s table with the given columns; key columns not
    // given get a fresh value.
    void insert(const TableDefine &define, Json values)
    {
        // A key passed by the caller wins. The others become k1, k2 and so on from one counter
        // shared by all tables, so repeated calls get different keys.
        for (const TableColumnDefine &column : define.columns) {
            if ((column.isId || column.isParentId) &&
                !values.contains(column.columnId.toStdString()))
                values[column.columnId.toStdString()] = QStringLiteral("k%1").arg(++m_nextKey);
        }
        QStringList columns;
        QStringList marks;
        SqlArgs args;
        // Names, marks and arguments grow in the same pass, so each ? lines up with its column.
        for (auto it = values.begin(); it != values.end(); ++it) {
            columns.append(QString::fromStdString(it.key()));
            marks.append(QStringLiteral("?"));
            args.append(it.value());
        }
        awaitTask(dbDataProvider().executeSql(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(define.tableName, columns.join(','), marks.join(',')),
            args));
    }

    qint64 count(const TableDefine &define, const QString &where = QStringLiteral("1=1")) const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT count(*) AS n FROM %1 WHERE %2")
                                       .arg(define.tableName, where))
            .at(0)
            .at("n")
            .get<qint64>();
    }

    // The temporary service lives until the whole expression ends, so it still exists while
    // awaitTask runs.
    void purge() { awaitTask(SyncBusinessDataService(dbDataProvider()).clearLocalBusinessData()); }

    ScopedFakeClock m_clock;
    int m_nextKey = 0;
};
