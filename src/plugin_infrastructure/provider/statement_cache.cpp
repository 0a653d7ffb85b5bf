#include "statement_cache.h"

#include "provider/sqlite_connection.h"

#include <utility>

StatementCache::Lease::Lease(SqliteStatement *statement, bool *busy,
                             std::unique_ptr<SqliteStatement> owned)
    : m_statement(statement)
    , m_busy(busy)
    , m_owned(std::move(owned))
{
}

StatementCache::Lease::Lease(Lease &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_busy(std::exchange(other.m_busy, nullptr))
    , m_owned(std::move(other.m_owned))
{
}

StatementCache::Lease::~Lease()
{
    if (!m_busy)
        return;
    m_statement->reset();
    m_statement->clearBindings();
    *m_busy = false;
}

StatementCache::StatementCache(std::size_t capacity)
    : m_capacity(capacity == 0 ? 1 : capacity)
{
}

StatementCache::~StatementCache() = default;

StatementCache::Lease StatementCache::acquire(const QString &sql,
                                              const std::function<SqliteStatement()> &prepare)
{
    auto it = m_entries.find(sql);
    if (it != m_entries.end()) {
        Entry &entry = it->second;
        if (entry.busy) {
            auto owned = std::make_unique<SqliteStatement>(prepare());
            SqliteStatement *raw = owned.get();
            return Lease(raw, nullptr, std::move(owned));
        }
        entry.busy = true;
        entry.lastUse = ++m_uses;
        return Lease(entry.statement.get(), &entry.busy, nullptr);
    }
    auto statement = std::make_unique<SqliteStatement>(prepare());
    if (m_entries.size() >= m_capacity)
        evictOne();
    Entry &entry = m_entries[sql];
    entry.statement = std::move(statement);
    entry.busy = true;
    entry.lastUse = ++m_uses;
    return Lease(entry.statement.get(), &entry.busy, nullptr);
}

void StatementCache::evictOne()
{
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.busy)
            continue;
        if (oldest == m_entries.end() || it->second.lastUse < oldest->second.lastUse)
            oldest = it;
    }
    if (oldest != m_entries.end())
        m_entries.erase(oldest);
}

void StatementCache::clear()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.busy)
            ++it;
        else
            it = m_entries.erase(it);
    }
}
