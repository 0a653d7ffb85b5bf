#pragma once

#include "data/common/db_version.h"
#include "data/common/derived_rows.h"
#include "data/common/table_define.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class DbDataProvider;

// Owns the shape of the local database: registers every table definition,
// creates, rebuilds and extends the tables, records their versions in the
// version table (DbVersion), and compacts the file.
class DataBaseInitService {
public:
    // The layout version of the database as a whole (the "db" row).
    static constexpr double s_layoutVersion = 1.1;
    inline static const QString s_layoutRowId = QStringLiteral("db");

    explicit DataBaseInitService(DbDataProvider &db);

    // The data layer's own tables, in their registration order.
    static std::vector<TableDefine> ownTableDefines();

    // Registers the data layer's tables, then `defines` (the first definition
    // of a table name wins; nothing registered is ever removed), opens the
    // database, switches a file to incremental auto-vacuum, and creates or
    // upgrades every registered table in order. `force` rebuilds every table.
    // A database that cannot be opened reaches the caller; a table that fails
    // is logged and left as it was.
    QCoro::Task<> initDatabase(bool force, std::vector<TableDefine> defines);

    // True when every registered table has every column newer than the
    // table's version; otherwise logs the first one missing and answers false.
    QCoro::Task<bool> validateDb();

    // Gives the file's free pages back, with synchronisation paused for the
    // time and the pause the user had set restored after it. At most one runs
    // at a time; a second call returns at once. Failures are logged.
    QCoro::Task<> incrementalVacuum();
    // True while incrementalVacuum runs (the login screen polls it).
    static bool isVacuumRunning();

    // "PRAGMA auto_vacuum = INCREMENTAL" then "VACUUM", outside any
    // transaction; failures are logged.
    QCoro::Task<> enableAutoVacuumIncremental();

    // Tables whose every row survives a rebuild, whatever its upload mark.
    static bool keepsAllRowsOnRebuild(const QString &tableName);
    // How a table's rows are derived from another's; none for a table of its own.
    static const DerivedRows *derivedRowsOf(const QString &tableName);

private:
    void _initTableDefine(const std::vector<TableDefine> &defines);
    QCoro::Task<> _switchAutoVacuumMode();
    QCoro::Task<std::optional<DbVersion>> _getDataBaseVersion();
    QCoro::Task<QList<DbVersion>> _listNowDbVersions();
    QCoro::Task<> _createTables(bool dropAll);
    QCoro::Task<> _executeAttachSql(TableDefine define);
    QCoro::Task<> _ensureSyncStatusIndex(TableDefine define);
    QCoro::Task<> _keepDerivedRows(DerivedRows derived, bool refill);
    QCoro::Task<> _changeNowDbVersion(DbVersion row);

    DbDataProvider &m_db;
};
