#pragma once

#include "common/json.h"
#include "common/pos_error.h"
#include "data/common/record_fields.h"
#include "data/common/table_define.h"
#include "provider/sqlite_row.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

// A real SQLite file in a temporary folder that stores and reads rows the way
// the local provider does: a record's row is its JSON form cut to the table's
// columns, values bound by kind (a truth value as 1 or 0), and rows read back
// as column → value maps.
class SqliteTableFile {
public:
    SqliteTableFile()
    {
        if (!m_dir.isValid())
            throw PosError(QStringLiteral("no temporary folder"));
        sqlite3 *raw = nullptr;
        if (sqlite3_open(path().toUtf8().constData(), &raw) != SQLITE_OK)
            throw PosError(QStringLiteral("cannot open %1").arg(path()));
        m_db.reset(raw);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("records.db")); }
    QString folder() const { return m_dir.path(); }
    sqlite3 *handle() const { return m_db.get(); }

    // The create statement and then each index statement, as the set-up runs them.
    void create(const TableDefine &define)
    {
        exec(define.generateCreateSql());
        for (const QString &statement :
             define.attachSql.value_or(QString()).split(QLatin1Char(';'))) {
            if (!statement.trimmed().isEmpty())
                exec(statement);
        }
    }

    void exec(const QString &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) !=
            SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            throw PosError(text + QStringLiteral(" in ") + sql);
        }
    }

    template<typename T> void insert(const T &record)
    {
        insertRow(T::tableDefine().tableName, RecordRows::toRow(record));
    }

    void insertRow(const QString &table, const Json &row)
    {
        QStringList columns;
        for (auto it = row.begin(); it != row.end(); ++it)
            columns.append(QString::fromStdString(it.key()));
        const QString sql =
            QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        sqlite3_stmt *statement = prepare(sql);
        int index = 1;
        for (auto it = row.begin(); it != row.end(); ++it, ++index)
            bind(statement, index, it.value());
        const int step = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw PosError(QString::fromUtf8(sqlite3_errmsg(handle())));
    }

    std::vector<Json> select(const QString &sql)
    {
        sqlite3_stmt *statement = prepare(sql);
        std::vector<Json> rows;
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.push_back(SqliteRow::toJson(statement));
        sqlite3_finalize(statement);
        return rows;
    }

    // The only row of a record type's table, read back with its reader.
    template<typename T> T readBack()
    {
        const std::vector<Json> rows =
            select(QStringLiteral("SELECT * FROM ") + T::tableDefine().tableName);
        if (rows.size() != 1)
            throw PosError(QStringLiteral("expected one row, found %1").arg(rows.size()));
        return RecordRows::fromRow<T>(rows.front());
    }

private:
    struct Closer {
        void operator()(sqlite3 *db) const { sqlite3_close(db); }
    };

    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            throw PosError(QString::fromUtf8(sqlite3_errmsg(handle())) + QStringLiteral(" in ") +
                           sql);
        return statement;
    }

    static void bind(sqlite3_stmt *statement, int index, const Json &value)
    {
        if (value.is_null())
            sqlite3_bind_null(statement, index);
        else if (value.is_boolean())
            sqlite3_bind_int(statement, index, value.get<bool>() ? 1 : 0);
        else if (value.is_number_integer())
            sqlite3_bind_int64(statement, index, value.get<sqlite3_int64>());
        else if (value.is_number_float())
            sqlite3_bind_double(statement, index, value.get<double>());
        else if (value.is_string())
            sqlite3_bind_text(statement, index, value.get<std::string>().c_str(), -1,
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(statement, index, PosJson::dump(value).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<sqlite3, Closer> m_db;
};

// A fixture file beside the tests, as text.
inline QByteArray businessFixture(const QString &name)
{
    QFile file(
        QStringLiteral(POS_TEST_SOURCE_DIR "/plugin_infrastructure/data/business/fixtures/") +
        name);
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("no fixture %1").arg(name));
    return file.readAll().trimmed();
}
