/*
 * Keeps JSON rows, upload receipts, bill counters and named values in one SQLite database. Rows
 * carry their filter values in columns of their own, so queries select by column and hand back the
 * JSON text unread. Each new row takes the next sequence number, which gives the listing order and
 * the points at which paged reads resume. Statements are prepared once per SQL text and reused,
 * and the page starts remembered by query are dropped whenever a row changes. Failed writes throw
 * PosError.
 */
#include "sim_store.h"

#include "common/json.h"
#include "common/pos_error.h"

namespace {

// The UTF-8 copy dies when this returns, so SQLite must take its own copy, which SQLITE_TRANSIENT
// asks for.
void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Passes the whole list as one JSON array for json_each to unpack. The SQL text is then the same
// for any list length, and its prepared statement can be reused.
void bindList(sqlite3_stmt *stmt, int index, const QStringList &list)
{
    Json array = Json::array();
    for (const QString &item : list)
        array.push_back(item);
    bindText(stmt, index, PosJson::dump(array));
}

// The text is fetched before its byte count, since the fetch may convert the value and so change
// its size. SQL NULL gives a null QString.
QString columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

// Keeps the stored UTF-8 bytes as they are, sparing JSON payloads a round trip through QString.
QByteArray columnBytes(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? QByteArray(text, sqlite3_column_bytes(stmt, column)) : QByteArray();
}

// Runs at each opening, so everything is created only if absent and existing data stays. A row is
// identified by collection and key; seq is its place in the listing order. The index names are
// used literally in query, which cannot be prepared if one of them is renamed only here.
const char *s_schema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS sim_rows(
  coll TEXT NOT NULL, rkey TEXT NOT NULL, dept TEXT NOT NULL DEFAULT '',
  changed_ms INTEGER NOT NULL, bill_date TEXT NOT NULL DEFAULT '',
  relation TEXT NOT NULL DEFAULT '', channel TEXT NOT NULL DEFAULT '',
  channel_id TEXT NOT NULL DEFAULT '', seq INTEGER NOT NULL, json TEXT NOT NULL,
  PRIMARY KEY(coll, rkey));
CREATE INDEX IF NOT EXISTS ix_sim_rows_seq ON sim_rows(coll, seq);
CREATE INDEX IF NOT EXISTS ix_sim_rows_relation ON sim_rows(coll, relation);
CREATE INDEX IF NOT EXISTS ix_sim_rows_page ON sim_rows(coll, seq, dept, changed_ms, channel, channel_id);
CREATE TABLE IF NOT EXISTS sim_receipts(upload TEXT NOT NULL, ckey TEXT NOT NULL,
  count INTEGER NOT NULL, PRIMARY KEY(upload, ckey));
CREATE TABLE IF NOT EXISTS sim_counters(bill_code TEXT NOT NULL, item_code TEXT NOT NULL,
  value INTEGER NOT NULL, PRIMARY KEY(bill_code, item_code));
CREATE TABLE IF NOT EXISTS sim_meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

} // namespace

SimStore::SimStore(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Taken over before the result is checked: SQLite usually gives a handle even when opening
    // fails, and it must be closed and holds the message that fail reads.
    m_db.reset(db);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("cannot open the store ") + path);
    exec(s_schema);
    // Continues after the highest stored number: 42 if the last is 41, and 1 for an empty table.
    Stmt stmt = prepare("SELECT coalesce(max(seq), 0) + 1 FROM sim_rows");
    if (sqlite3_step(stmt.get()) == SQLITE_ROW)
        m_nextSeq = sqlite3_column_int64(stmt.get(), 0);
}

SimStore::~SimStore()
{
    // Statements go before the connection.
    m_statements.clear();
}

// Reads the connection's latest error, so it has to be called before any other SQLite call on the
// connection.
void SimStore::fail(const QString &what) const
{
    throw PosError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db.get())));
}

// The cache keeps the statement, and the Stmt handed out wraps the same pointer. Two users of one
// SQL text at the same time would therefore disturb each other's bindings and position; finish
// with one before preparing the same text again.
SimStore::Stmt SimStore::prepare(const QByteArray &sql) const
{
    auto &cached = m_statements[sql];
    // Also true after a failed attempt, which leaves an empty entry behind, so the next call tries
    // again.
    if (!cached) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql.constData(), int(sql.size()), &stmt, nullptr) !=
            SQLITE_OK)
            fail(QStringLiteral("statement not prepared"));
        cached.reset(stmt);
    }
    return Stmt(cached.get());
}

// Runs several statements in one string and stops at the first that fails. The message belongs to
// SQLite, so it is copied before being freed.
void SimStore::exec(const char *sql) const
{
    char *error = nullptr;
    if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        throw PosError(QStringLiteral("statement failed: ") + text);
    }
}

void SimStore::clear()
{
    exec("DELETE FROM sim_rows; DELETE FROM sim_receipts; DELETE FROM sim_counters; "
         "DELETE FROM sim_meta;");
    // Numbering can restart because no rows are left. The page starts must go too: an old start of
    // 500 would hide new rows numbered from 1.
    m_nextSeq = 1;
    m_pageStarts.clear();
}

// Groups the writes up to commit into one transaction; without it each write commits by itself.
// SQLite allows no BEGIN inside another, so a second call before commit throws.
void SimStore::begin()
{
    exec("BEGIN");
}

void SimStore::commit()
{
    exec("COMMIT");
}

// Inserts a row or overwrites the one with the same key. An overwrite leaves seq alone, so the row
// keeps its place in the listing; replacing the whole row would move it to the end.
void SimStore::put(const QString &collection, const StoredRow &row)
{
    Stmt stmt =
        prepare("INSERT INTO sim_rows(coll, rkey, dept, changed_ms, bill_date, relation, channel, "
                "channel_id, seq, json) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
                "ON CONFLICT(coll, rkey) DO UPDATE SET dept = excluded.dept, "
                "changed_ms = excluded.changed_ms, bill_date = excluded.bill_date, "
                "relation = excluded.relation, channel = excluded.channel, "
                "channel_id = excluded.channel_id, json = excluded.json");
    bindText(stmt.get(), 1, collection);
    bindText(stmt.get(), 2, row.key);
    bindText(stmt.get(), 3, row.dept);
    sqlite3_bind_int64(stmt.get(), 4, row.changedMs);
    bindText(stmt.get(), 5, row.billDate);
    bindText(stmt.get(), 6, row.relation);
    bindText(stmt.get(), 7, row.channel);
    bindText(stmt.get(), 8, row.channelId);
    sqlite3_bind_int64(stmt.get(), 9, m_nextSeq);
    sqlite3_bind_text(stmt.get(), 10, row.json.constData(), int(row.json.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail(QStringLiteral("row not stored"));
    // An overwrite uses up a number as well: after A (1) and B (2), storing A again keeps it at 1,
    // and the next new row gets 4. Gaps do no harm, as only the order counts.
    ++m_nextSeq;
    // Even an overwrite can make a row enter or leave a filter and so shift the pages behind it.
    m_pageStarts.clear();
}

// Answers whether there was such a row; a missing key is no error.
bool SimStore::remove(const QString &collection, const QString &key)
{
    Stmt stmt = prepare("DELETE FROM sim_rows WHERE coll = ?1 AND rkey = ?2");
    bindText(stmt.get(), 1, collection);
    bindText(stmt.get(), 2, key);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail(QStringLiteral("row not deleted"));
    m_pageStarts.clear();
    return sqlite3_changes(m_db.get()) > 0;
}

std::optional<StoredRow> SimStore::get(const QString &collection, const QString &key) const
{
    Stmt stmt = prepare("SELECT rkey, dept, changed_ms, bill_date, relation, channel, "
                        "channel_id, json FROM sim_rows WHERE coll = ?1 AND rkey = ?2");
    bindText(stmt.get(), 1, collection);
    bindText(stmt.get(), 2, key);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return std::nullopt;
    StoredRow row;
    row.key = columnText(stmt.get(), 0);
    row.dept = columnText(stmt.get(), 1);
    row.changedMs = sqlite3_column_int64(stmt.get(), 2);
    row.billDate = columnText(stmt.get(), 3);
    row.relation = columnText(stmt.get(), 4);
    row.channel = columnText(stmt.get(), 5);
    row.channelId = columnText(stmt.get(), 6);
    row.json = columnBytes(stmt.get(), 7);
    return row;
}

// Fixed fragments only; every value is a bound parameter.
QByteArray SimStore::whereOf(const RowQuery &query)
{
    // This
    QByteArray where = " WHERE coll = ?1";
    if (query.changedFromMs)
        where += " AND changed_ms >= ?2";
    if (query.billDateFrom)
        where += " AND bill_date >= ?3";
    // With generalOrExact, rows without a department match as well as those of the given one.
    if (query.deptRule == DeptRule::exact)
        where += " AND dept = ?4";
    else if (query.deptRule == DeptRule::generalOrExact)
        where += " AND (dept = '' OR dept = ?4)";
    // When both lists are given, channels wins and channelIds is ignored, here and in bindQuery.
    if (query.channels)
        where += " AND channel IN (SELECT value FROM json_each(?5))";
    else if (query.channelIds)
        where += " AND channel_id IN (SELECT value FROM json_each(?6))";
    if (query.relations)
        where += " AND relation IN (SELECT value FROM json_each(?7))";
    return where;
}

// Binds parameters 1 to 7 only; query binds the paging ones, 8 to 10, itself.
void SimStore::bindQuery(sqlite3_stmt *stmt, const RowQuery &query) const
{
    bindText(stmt, 1, query.collection);
    if (query.changedFromMs)
        sqlite3_bind_int64(stmt, 2, *query.changedFromMs);
    if (query.billDateFrom)
        bindText(stmt, 3, *query.billDateFrom);
    if (query.deptRule != DeptRule::none)
        bindText(stmt, 4, query.dept);
    if (query.channels)
        bindList(stmt, 5, *query.channels);
    else if (query.channelIds)
        bindList(stmt, 6, *query.channelIds);
    if (query.relations)
        bindList(stmt, 7, *query.relations);
}

// Names everything that shapes a page except its index, which is the other half of the map key. A
// new filter in RowQuery must be added here, or different queries would share page starts.
QByteArray SimStore::pageKey(const RowQuery &query)
{
    Json key = Json::array({query.collection, query.changedFromMs.value_or(-1),
                            query.billDateFrom.value_or(QString()), int(query.deptRule),
                            query.dept, query.pageSize.value_or(0)});
    // An absent list becomes null and an empty one [], which must differ because the first does
    // not filter and the second matches nothing.
    for (const auto *list : {&query.channels, &query.channelIds, &query.relations})
        key.push_back(*list ? Json(**list) : Json());
    return PosJson::dumpUtf8(key);
}

std::vector<QByteArray> SimStore::query(const RowQuery &query) const
{
    // Rows of a list of owners come by the relation index: left to itself the
    // planner walks the whole collection in seq order to spare the sort. A
    // page skips the rows before it in the index that holds every filter
    // column, without reading them.
    const char *index = query.relations  ? " INDEXED BY ix_sim_rows_relation"
                        : query.pageSize ? " INDEXED BY ix_sim_rows_page"
                                         : "";
    QByteArray sql = QByteArray("SELECT seq, json FROM sim_rows") + index + whereOf(query);
    // Resuming by seq works only because the rows come in seq order; the unpaged form keeps the
    // same order.
    if (query.pageSize)
        sql += " AND seq > ?10 ORDER BY seq LIMIT ?8 OFFSET ?9";
    else
        sql += " ORDER BY seq";
    Stmt stmt = prepare(sql);
    bindQuery(stmt.get(), query);
    qint64 size = 0;
    std::pair<QByteArray, qint64> page;
    if (query.pageSize) {
        // A negative size or index is taken as 0, and a size of 0 gives an empty page.
        size = std::max<qint64>(*query.pageSize, 0);
        page = {pageKey(query), std::max<qint64>(query.pageIndex.value_or(0), 0)};
        sqlite3_bind_int64(stmt.get(), 8, size);
        // A page whose start is known seeks to it; skipping the rows before
        // it would cost a long pull the square of its pages.
        const auto start = m_pageStarts.find(page);
        // For page 3 of size 100 with no known start, this skips 300 rows from the beginning. If
        // page 2 was read before and ended at seq 412, it skips none and takes rows with seq above
        // 412. Numbers begin at 1, so 0 as the lower bound lets every row through.
        sqlite3_bind_int64(stmt.get(), 9, start != m_pageStarts.end() ? 0 : page.second * size);
        sqlite3_bind_int64(stmt.get(), 10, start != m_pageStarts.end() ? start->second : 0);
    }
    std::vector<QByteArray> rows;
    qint64 lastSeq = 0;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        lastSeq = sqlite3_column_int64(stmt.get(), 0);
        rows.push_back(columnBytes(stmt.get(), 1));
    }
    // Only a full page can have a successor, so only then is its last seq kept as the start of the
    // next page. The map is emptied when it reaches its limit; a lost start costs just one read by
    // offset.
    if (size > 0 && qint64(rows.size()) == size) {
        if (m_pageStarts.size() >= s_keptPageStarts)
            m_pageStarts.clear();
        m_pageStarts[{page.first, page.second + 1}] = lastSeq;
    }
    return rows;
}

// Ignores the paging fields, so it gives the total behind all pages of a query.
qint64 SimStore::count(const RowQuery &query) const
{
    const QByteArray sql = "SELECT count(*) FROM sim_rows" + whereOf(query);
    Stmt stmt = prepare(sql);
    bindQuery(stmt.get(), query);
    return sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : 0;
}

qint64 SimStore::countAll(const QString &collection) const
{
    RowQuery query;
    query.collection = collection;
    return count(query);
}

// Names come from the rows themselves, so a collection whose last row is removed is no longer
// listed.
QStringList SimStore::collections() const
{
    Stmt stmt = prepare("SELECT DISTINCT coll FROM sim_rows ORDER BY coll");
    QStringList names;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        names.append(columnText(stmt.get(), 0));
    return names;
}

// Counts how often a key arrived for an upload: the first call answers 1, a repeat 2. The new
// count is read back through a different SQL text, so the statement still held here is not
// disturbed.
qint64 SimStore::addReceipt(const QString &upload, const QString &key)
{
    Stmt stmt = prepare("INSERT INTO sim_receipts(upload, ckey, count) VALUES(?1, ?2, 1) "
                        "ON CONFLICT(upload, ckey) DO UPDATE SET count = count + 1");
    bindText(stmt.get(), 1, upload);
    bindText(stmt.get(), 2, key);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail(QStringLiteral("receipt not stored"));
    return receipts(upload, key);
}

// A key that never arrived gives 0.
qint64 SimStore::receipts(const QString &upload, const QString &key) const
{
    Stmt stmt = prepare("SELECT count FROM sim_receipts WHERE upload = ?1 AND ckey = ?2");
    bindText(stmt.get(), 1, upload);
    bindText(stmt.get(), 2, key);
    return sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : 0;
}

std::vector<std::pair<QString, qint64>> SimStore::receiptsOf(const QString &upload) const
{
    // A repeated receipt updates its row in place and keeps its rowid, so the list is in order of
    // first arrival.
    Stmt stmt = prepare("SELECT ckey, count FROM sim_receipts WHERE upload = ?1 ORDER BY rowid");
    bindText(stmt.get(), 1, upload);
    std::vector<std::pair<QString, qint64>> list;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW)
        list.emplace_back(columnText(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1));
    return list;
}

// No value means that no counter is stored, which differs from a counter standing at 0.
std::optional<qint64> SimStore::counter(const QString &billCode, const QString &itemCode) const
{
    Stmt stmt = prepare("SELECT value FROM sim_counters WHERE bill_code = ?1 AND item_code = ?2");
    bindText(stmt.get(), 1, billCode);
    bindText(stmt.get(), 2, itemCode);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(stmt.get(), 0);
}

// Keeps the larger of the stored and the given value and answers it: with 12 stored, 9 answers 12
// and 15 answers 15. Late or repeated reports thus cannot move a counter back.
qint64 SimStore::raiseCounter(const QString &billCode, const QString &itemCode, qint64 value)
{
    Stmt stmt = prepare("INSERT INTO sim_counters(bill_code, item_code, value) VALUES(?1, ?2, ?3) "
                        "ON CONFLICT(bill_code, item_code) DO UPDATE SET "
                        "value = max(value, excluded.value)");
    bindText(stmt.get(), 1, billCode);
    bindText(stmt.get(), 2, itemCode);
    sqlite3_bind_int64(stmt.get(), 3, value);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail(QStringLiteral("counter not stored"));
    return counter(billCode, itemCode).value_or(value);
}

// Sets the value as given, so unlike raiseCounter it can also lower a counter.
void SimStore::setCounter(const QString &billCode, const QString &itemCode, qint64 value)
{
    Stmt stmt = prepare("INSERT OR REPLACE INTO sim_counters(bill_code, item_code, value) "
                        "VALUES(?1, ?2, ?3)");
    bindText(stmt.get(), 1, billCode);
    bindText(stmt.get(), 2, itemCode);
    sqlite3_bind_int64(stmt.get(), 3, value);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail(QStringLiteral("counter not stored"));
}

// No value means the name was never set; a name set to empty text gives empty text.
std::optional<QString> SimStore::meta(const QString &name) const
{
    Stmt stmt = prepare("SELECT value FROM sim_meta WHERE name = ?1");
    bindText(stmt.get(), 1, name);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return std::nullopt;
    return columnText(stmt.get(), 0);
}

// Overwrites an earlier value of the same name.
void SimStore::setMeta(const QString &name, const QString &value)
{
    Stmt stmt = prepare("INSERT OR REPLACE INTO sim_meta(name, value) VALUES(?1, ?2)");
    bindText(stmt.get(), 1, name);
    bindText(stmt.get(), 2, value);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
        fail(QStringLiteral("meta not stored"));
}
