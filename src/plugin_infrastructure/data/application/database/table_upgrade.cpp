#include "table_upgrade.h"

#include "common/pos_error.h"
#include "provider/db_operations.h"
#include "provider/sqlite_connection.h"

namespace TableUpgrade {

namespace {

// Holds the carried rows for the length of one rebuild transaction.
const QString s_carryTable = QStringLiteral("temp.pos_rebuild_carry");

qint64 countRows(SqliteConnection &connection, const QString &sql, const SqlArgs &args)
{
    SqliteStatement statement = connection.prepare(sql);
    statement.bindAll(args);
    if (!statement.step())
        return 0;
    return statement.column(0).get<qint64>();
}

bool hasColumn(const QStringList &columns, const QString &name)
{
    return columns.contains(name, Qt::CaseInsensitive);
}

} // namespace

QStringList storedColumns(SqliteConnection &connection, const QString &tableName)
{
    SqliteStatement statement =
        connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    const SqlArgs args{Json(tableName)};
    statement.bindAll(args);
    QStringList names;
    while (statement.step())
        names.append(QString::fromStdString(statement.column(0).get<std::string>()));
    return names;
}

void writeVersionRow(SqliteConnection &connection, const DbVersion &row)
{
    if (!DbOperations::tableExists(connection, DbVersion::tableName()))
        return;
    DbOperations::insertRow(connection, DbVersion::tableName(), RecordRows::toRow(row),
                            ConflictAlgorithm::replace);
}

TableResult createTable(SqliteConnection &connection, const TableDefine &define, bool rebuild,
                        bool keepAllRows, const DbVersion &versionRow)
{
    const QString &table = define.tableName;
    const bool exists = DbOperations::tableExists(connection, table);
    if (exists && !rebuild)
        return {Outcome::kept, 0, QString()};
    if (!exists) {
        DbOperations::createTable(connection, define, false);
        writeVersionRow(connection, versionRow);
        return {Outcome::created, 0, QString()};
    }

    // Rows waiting for upload (and every bill-number counter) must outlive the
    // new layout: a lost sale is never pulled back.
    const QStringList oldColumns = storedColumns(connection, table);
    QString carryWhere;
    SqlArgs carryArgs;
    bool carry = keepAllRows;
    if (!keepAllRows && hasColumn(oldColumns, s_syncStatusColumn)) {
        carry = true;
        carryWhere = QStringLiteral(" WHERE ") + s_syncStatusColumn + QStringLiteral(" IN (?, ?)");
        carryArgs = {Json(1), Json(3)};
    }
    const qint64 carried =
        carry ? countRows(connection, QStringLiteral("SELECT count(*) FROM ") + table + carryWhere,
                          carryArgs)
              : 0;

    QStringList shared;
    if (carried > 0) {
        for (const TableColumnDefine &column : define.columns) {
            const bool present = hasColumn(oldColumns, column.columnId);
            if ((column.isId || column.isParentId) && !present)
                return {Outcome::refused, carried,
                        QStringLiteral("%1 keeps its layout: %2 rows must be carried over, and "
                                       "they lack the new key column %3")
                            .arg(table)
                            .arg(carried)
                            .arg(column.columnId)};
            if (present)
                shared.append(column.columnId);
        }
        connection.execute(QStringLiteral("DROP TABLE IF EXISTS ") + s_carryTable);
        connection.execute(QStringLiteral("CREATE TABLE ") + s_carryTable +
                               QStringLiteral(" AS SELECT * FROM ") + table + carryWhere,
                           carryArgs);
    }

    DbOperations::createTable(connection, define, true);

    if (carried > 0) {
        const QString names = shared.join(QStringLiteral(", "));
        connection.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names +
                           QStringLiteral(") SELECT ") + names + QStringLiteral(" FROM ") +
                           s_carryTable);
        connection.execute(QStringLiteral("DROP TABLE ") + s_carryTable);
    }
    writeVersionRow(connection, versionRow);
    return {Outcome::rebuilt, carried, QString()};
}

std::vector<TableColumnDefine> missingNewerColumns(SqliteConnection &connection,
                                                   const TableDefine &define)
{
    std::vector<TableColumnDefine> missing;
    for (const TableColumnDefine &column : define.columns) {
        if (column.version > define.version &&
            !DbOperations::columnExists(connection, define.tableName, column.columnId))
            missing.push_back(column);
    }
    return missing;
}

QString addColumnSql(const TableDefine &define, const TableColumnDefine &column)
{
    return QStringLiteral("alter table ") + define.tableName + QStringLiteral(" add ") +
           column.columnId + QLatin1Char(' ') + column.columnType + QStringLiteral(" null;");
}

QStringList addMissingColumns(SqliteConnection &connection, const TableDefine &define,
                              const DbVersion &versionRow)
{
    QStringList added;
    for (const TableColumnDefine &column : missingNewerColumns(connection, define)) {
        // SQLite refuses "not null" without a default on a table with rows,
        // and a key cannot be added in place anyway.
        if (column.isId || column.isParentId)
            throw PosError(QStringLiteral("%1.%2 is a key column and is not added in place; its "
                                          "table needs a new version")
                               .arg(define.tableName, column.columnId));
        connection.execute(addColumnSql(define, column));
        if (column.jsonCopySource) {
            // Without this the old rows read back with the new column empty,
            // and the column then overrides the document's own value.
            const QString &source = *column.jsonCopySource;
            connection.execute(
                QStringLiteral("UPDATE ") + define.tableName + QStringLiteral(" SET ") +
                    column.columnId + QStringLiteral(" = json_extract(") + source +
                    QStringLiteral(", ?) WHERE ") + column.columnId +
                    QStringLiteral(" IS NULL AND json_valid(") + source + QStringLiteral(")"),
                {Json((QStringLiteral("$.") + column.columnId).toStdString())});
        }
        added.append(column.columnId);
    }
    if (!added.isEmpty())
        writeVersionRow(connection, versionRow);
    return added;
}

qint64 keepDerivedRows(SqliteConnection &connection, const DerivedRows &derived, bool refill)
{
    const QString &table = derived.tableName;
    const QString &source = derived.sourceTable;
    if (!DbOperations::tableExists(connection, table) ||
        !DbOperations::tableExists(connection, source))
        return -1;
    const QString prefix = table + QStringLiteral("_of_") + source;
    const QString names[] = {prefix + QStringLiteral("_insert"), prefix + QStringLiteral("_update"),
                             prefix + QStringLiteral("_delete")};
    const qint64 present = countRows(
        connection,
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                       "AND name IN (?, ?, ?)"),
        {Json(source), Json(names[0]), Json(names[1]), Json(names[2])});
    // Dropping the source drops its triggers: what was written since then is
    // not here.
    if (!refill && present == 3)
        return -1;
    for (const QString &name : names)
        connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);

    const QString &key = derived.sourceKey;
    const auto forget = [&](const char *row) {
        return QStringLiteral("DELETE FROM %1 WHERE %2 = %3.%2; ").arg(table, key,
                                                                        QLatin1String(row));
    };
    const auto deriveOf = [&](const QString &condition) {
        QString sql = derived.insertSql;
        return sql.replace(QStringLiteral("%1"), condition);
    };
    const QString deriveNew = deriveOf(QStringLiteral("s.%1 = NEW.%1").arg(key)) +
                              QStringLiteral("; ");
    // An insert may replace a row of the same key, which fires no delete.
    connection.execute(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN ")
                           .arg(names[0], source) +
                       forget("NEW") + deriveNew + QStringLiteral("END"));
    connection.execute(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN ")
                           .arg(names[1], derived.watchedColumns.join(QStringLiteral(", ")),
                                source) +
                       forget("OLD") + deriveNew + QStringLiteral("END"));
    connection.execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN ")
                           .arg(names[2], source) +
                       forget("OLD") + QStringLiteral("END"));
    connection.execute(QStringLiteral("DELETE FROM ") + table);
    connection.execute(deriveOf(QStringLiteral("1 = 1")));
    return countRows(connection, QStringLiteral("SELECT count(*) FROM ") + table, {});
}

QStringList attachStatements(const TableDefine &define)
{
    QStringList statements;
    for (const QString &piece : define.attachSql.value_or(QString()).split(QLatin1Char(';'))) {
        if (!piece.trimmed().isEmpty())
            statements.append(piece);
    }
    return statements;
}

} // namespace TableUpgrade
