#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

class SqliteStatement;

// Prepared statements of the code's own SQL text, kept per connection and
// keyed by that text, so a statement run on every scan is compiled once.
// Text from outside never comes here: it is prepared afresh under the guard.
class StatementCache {
public:
    // A statement in use; on release it is reset and its bindings cleared, so
    // no bound text outlives the call that bound it.
    class Lease {
    public:
        Lease(Lease &&other) noexcept;
        Lease &operator=(Lease &&) = delete;
        Lease(const Lease &) = delete;
        ~Lease();
        SqliteStatement &operator*() const { return *m_statement; }
        SqliteStatement *operator->() const { return m_statement; }

    private:
        friend class StatementCache;
        Lease(SqliteStatement *statement, bool *busy, std::unique_ptr<SqliteStatement> owned);

        SqliteStatement *m_statement;
        bool *m_busy;
        std::unique_ptr<SqliteStatement> m_owned;
    };

    explicit StatementCache(std::size_t capacity = 64);
    ~StatementCache();

    // The cached statement of sql, or one made by prepare. A text whose
    // statement is still leased gets a statement of its own, not kept.
    Lease acquire(const QString &sql, const std::function<SqliteStatement()> &prepare);
    // After a schema change and before the connection closes.
    void clear();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::unique_ptr<SqliteStatement> statement;
        bool busy = false;
        quint64 lastUse = 0;
    };
    void evictOne();

    std::size_t m_capacity;
    quint64 m_uses = 0;
    std::unordered_map<QString, Entry> m_entries;
};
