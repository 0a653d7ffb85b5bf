#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// What a connection has worked out from its database, kept until the
// database changes, so that a large read answered again and again (a shop's
// price rules, its promotions) is read once. A change is a commit by another
// connection or process (data_version), a write by this connection (its
// total changes, rolled-back ones too) or a change of the schema.
//
// It also counts, for every connection of the process, which tables their
// writes changed, so that a read of tables that change rarely stays kept
// while others (the orders) change all the time.
class ReadMemo {
public:
    struct Stamp {
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        qint64 totalChanges = -1;
        bool operator==(const Stamp &) const = default;
    };

    explicit ReadMemo(sqlite3 *db);
    ~ReadMemo();
    ReadMemo(const ReadMemo &) = delete;
    ReadMemo &operator=(const ReadMemo &) = delete;

    // The value kept under key while the database is as it was when it was
    // kept; a fresh T, kept from now on, when it changed or nothing was kept.
    // Taken before the reads that fill it, so a commit that lands between
    // them costs a second read, never an answer from before the commit.
    template<typename T> std::shared_ptr<T> slot(const QString &key)
    {
        refresh();
        std::shared_ptr<void> &kept = m_values[key];
        if (!kept)
            kept = std::make_shared<T>();
        return std::static_pointer_cast<T>(kept);
    }

    // The same, kept while no connection of this process has written any of
    // tables and the schema is as it was. tables name every table the reads
    // that fill it read, which see no snapshot older than this call; the
    // file has no writer outside the process.
    template<typename T>
    std::shared_ptr<T> slotWhileUnwritten(const QString &key, const QStringList &tables)
    {
        std::shared_ptr<void> &kept = keptWhileUnwritten(key, tables);
        if (!kept)
            kept = std::make_shared<T>();
        return std::static_pointer_cast<T>(kept);
    }

    // Read outside any statement observer or counter: it is no read of the
    // caller's. Throws PosError when the database cannot answer.
    Stamp stamp();

    // Held for a job inside one open transaction of the connection (that
    // makes no schema change): other connections' commits cannot show there,
    // so the versions are read once; the connection's own writes still count.
    class Hold {
    public:
        explicit Hold(ReadMemo &memo);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        ReadMemo &m_memo;
    };

private:
    struct KeptWhileUnwritten {
        QStringList tables;
        quint64 generation = 0;
        std::shared_ptr<void> value;
    };

    void refresh();
    std::shared_ptr<void> &keptWhileUnwritten(const QString &key, const QStringList &tables);
    // Makes this connection's writes since its last commit known to every
    // connection; committed, it forgets them.
    void publishWrites(bool committed);

    static void onRowWritten(void *memo, int operation, const char *database, const char *table,
                             long long rowId);
    static int onCommitted(void *memo, sqlite3 *db, const char *database, int frames);

    qint64 pragmaValue(sqlite3_stmt *&statement, const char *sql);

    sqlite3 *m_db;
    sqlite3_stmt *m_dataVersion = nullptr;
    sqlite3_stmt *m_schemaVersion = nullptr;
    Stamp m_stamp;
    int m_holds = 0;
    std::unordered_map<QString, std::shared_ptr<void>> m_values;
    qint64 m_keptSchemaVersion = -1;
    std::unordered_map<QString, KeptWhileUnwritten> m_keptWhileUnwritten;
    // This connection's writes not yet known as committed: the tables the
    // update hook named, and how many rows it saw against the connection's
    // total changes, which also count the rows it never sees (a DELETE
    // without WHERE, tables WITHOUT ROWID).
    QSet<QString> m_writtenTables;
    QByteArray m_lastWrittenTable;
    qint64 m_rowsWritten = 0;
    qint64 m_totalChangesPublished = 0;
};
