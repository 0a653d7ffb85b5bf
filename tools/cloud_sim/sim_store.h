#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// One row of a collection: its wire JSON beside the columns the filters use.
struct StoredRow {
    QString key;
    QString dept;
    qint64 changedMs = 0;
    QString billDate;  // "yyyy-MM-dd", documents only
    QString relation;  // materialCode, priceID or cusCode
    QString channel;   // channelCode
    QString channelId; // channelIdentityCode
    QByteArray json;
};

enum class DeptRule { none, exact, generalOrExact };

// What a list or relation query asks of one collection.
struct RowQuery {
    QString collection;
    std::optional<qint64> changedFromMs;
    std::optional<QString> billDateFrom;
    DeptRule deptRule = DeptRule::none;
    QString dept;
    std::optional<QStringList> channels;
    std::optional<QStringList> channelIds;
    std::optional<QStringList> relations;
    std::optional<qint64> pageIndex;
    std::optional<qint64> pageSize;
};

// The simulator's one SQLite file. Each collection keeps its rows in one
// table, in the order they were first written (`seq`), so an updated row keeps
// its place in every page. Values are always bound.
class SimStore {
public:
    explicit SimStore(const QString &path);
    ~SimStore();
    SimStore(const SimStore &) = delete;
    SimStore &operator=(const SimStore &) = delete;

    void clear();
    void begin();
    void commit();

    // Insert or replace by key; a new key gets the next sequence number.
    void put(const QString &collection, const StoredRow &row);
    bool remove(const QString &collection, const QString &key);
    std::optional<StoredRow> get(const QString &collection, const QString &key) const;
    // The JSON texts of the matching rows, in sequence order.
    std::vector<QByteArray> query(const RowQuery &query) const;
    qint64 count(const RowQuery &query) const;
    qint64 countAll(const QString &collection) const;
    QStringList collections() const;

    // Upload receipts per upload resource and client key.
    qint64 addReceipt(const QString &upload, const QString &key);
    qint64 receipts(const QString &upload, const QString &key) const;
    std::vector<std::pair<QString, qint64>> receiptsOf(const QString &upload) const;

    // Bill-number counters by bill code and counter key.
    std::optional<qint64> counter(const QString &billCode, const QString &itemCode) const;
    // Never lowers a counter; answers the stored value.
    qint64 raiseCounter(const QString &billCode, const QString &itemCode, qint64 value);
    void setCounter(const QString &billCode, const QString &itemCode, qint64 value);

    std::optional<QString> meta(const QString &name) const;
    void setMeta(const QString &name, const QString &value);

private:
    struct StmtDeleter {
        void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
    };
    // A cached statement in use; reset for its next use when it goes.
    class Stmt {
    public:
        explicit Stmt(sqlite3_stmt *stmt)
            : m_stmt(stmt)
        {
        }
        ~Stmt()
        {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
        Stmt(const Stmt &) = delete;
        Stmt &operator=(const Stmt &) = delete;
        sqlite3_stmt *get() const { return m_stmt; }

    private:
        sqlite3_stmt *m_stmt;
    };

    // Prepared once per statement text; seeding writes a row per call.
    Stmt prepare(const QByteArray &sql) const;
    void exec(const char *sql) const;
    [[noreturn]] void fail(const QString &what) const;
    void bindQuery(sqlite3_stmt *stmt, const RowQuery &query) const;
    static QByteArray whereOf(const RowQuery &query);
    // The filters of a paged query, its page index aside.
    static QByteArray pageKey(const RowQuery &query);

    struct DbDeleter {
        void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, DbDeleter> m_db;
    mutable std::map<QByteArray, std::unique_ptr<sqlite3_stmt, StmtDeleter>> m_statements;
    qint64 m_nextSeq = 1;
    // The seq after which a page of a paged query starts, learned from the
    // full page before it; any write forgets them, as it may move the rows.
    mutable std::map<std::pair<QByteArray, qint64>, qint64> m_pageStarts;
    static constexpr std::size_t s_keptPageStarts = 4096;
};
