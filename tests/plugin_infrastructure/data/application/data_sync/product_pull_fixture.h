#pragma once

#include "product_tables.h"

#include "data/application/data_sync/sync_basic_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

// The product, price and promotion pulls against the cloud simulator, on the
// test's own database set up as at start-up. The terminal's clock is fake and
// set from the simulator's, so that the simulator's change times and the
// pull's watermarks are ordered by the test, not by the wall clock.
class ProductPullFixture : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        options().cloudServerAddress = sim().baseUrl();
        options().merchantID = sim().merchant();
        options().deptCode = QStringLiteral("D001");
    }

    static CloudSimProcess &sim() { return CloudSimProcess::instance(); }

    // Resets the simulator ("demo", or that many uniform products) and puts
    // the terminal's clock an hour after the seeding.
    void seed(std::optional<qint64> products = std::nullopt)
    {
        if (products)
            sim().resetProducts(*products);
        else
            sim().resetDemo();
        m_seeded = TimeText::parse(PosJson::toQString(sim().admin("GET", QStringLiteral("clock"))),
                                   TimeText::Zoneless::Utc);
        at(3600);
    }

    // Empties the local product tables and their version rows, for a case
    // that starts again from a new seeding.
    void forgetLocal() const
    {
        QStringList statements{QStringLiteral("DELETE FROM gy_dbversion")};
        for (const QStringList *tables : {&productTables(), &dependentTables()}) {
            for (const QString &table : *tables)
                statements.append(QStringLiteral("DELETE FROM ") + table);
        }
        sqliteCli(dbFile(), statements.join(QStringLiteral("; ")));
    }

    // The terminal's clock that many seconds after the seeding.
    void at(qint64 seconds) { m_clock->setNow(m_seeded.addSecs(seconds)); }

    // Changes made in the simulator from now on carry this time.
    void simAt(qint64 seconds)
    {
        sim().admin("POST", QStringLiteral("clock"),
                    Json{{"set", TimeText::utcText(m_seeded.addSecs(seconds)).toStdString()}});
    }

    // The pull's time mark at that many seconds after the seeding.
    QString markAt(qint64 seconds) const
    {
        return TimeText::utcText(m_seeded.addSecs(seconds - 60));
    }

    DbVersion versionOf(const QString &table)
    {
        const std::optional<DbVersion> stored =
            awaitTask(DbDataProvider::instance().getById<DbVersion>(table));
        if (stored)
            return *stored;
        DbVersion version;
        version.id = table;
        version.version = 1.0;
        return version;
    }

    // Runs the product list's entry of the table with its version row.
    ApiResponse<int> pull(const QString &table)
    {
        for (const SyncDataDefine &define : m_pulls.listSyncProductDataDefines()) {
            if (define.tableName == table)
                return awaitTask(define.syncAction(versionOf(table)));
        }
        ADD_FAILURE() << "no product entry " << table.toStdString();
        return ApiResponse<int>::failure(QStringLiteral("no entry"));
    }

    Json versionRow(const QString &table) const { return sqliteVersionRow(dbFile(), table); }

    qint64 count(const QString &table, const QString &where = QString()) const
    {
        const QString sql = QStringLiteral("SELECT count(*) AS n FROM ") + table +
                            (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        return sqliteCli(dbFile(), sql).at(0).at("n").get<qint64>();
    }

    Json query(const QString &sql) const { return sqliteCli(dbFile(), sql); }

    // The simulator's stored rows of a collection.
    static Json simRows(const QString &collection)
    {
        return sim().admin("GET", QStringLiteral("rows/") + collection);
    }

    static void patch(const QString &collection, const QString &key, const Json &change)
    {
        sim().admin("PATCH", QStringLiteral("rows/%1/%2").arg(collection, key), change);
    }

    static void fault(const Json &rule) { sim().admin("POST", QStringLiteral("faults"), rule); }
    static void clearFaults() { sim().admin("DELETE", QStringLiteral("faults")); }

    // The bodies of the requests to "/api/" + resource + "/query-list" so far.
    static QList<Json> bodiesTo(const QString &resource)
    {
        return CloudSimProcess::instance().listQueryBodies(resource);
    }

    ScopedFakeClock m_clock;
    QDateTime m_seeded;
    SyncBasicDataService m_pulls{DbDataProvider::instance()};
};
