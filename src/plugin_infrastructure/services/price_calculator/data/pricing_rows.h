#pragma once

#include "common/json.h"
#include "provider/db_operations.h"
#include "provider/sqlite_connection.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>

// The local reads of the pricing engine run on the database thread, each a
// cached statement of the code's own text with its values bound.
namespace PricingRows {

// Sees every statement of the pricing reads with its values, on the
// database thread; the benchmark replays a call's reads by raw SQLite.
using Recorder = std::function<void(const QString &sql, const SqlArgs &args)>;
void setRecorderForBenchmarks(Recorder recorder);
void record(const QString &sql, const SqlArgs &args);

// Each row read by column position into the record's fields, without an
// object per row; a record whose hooks need the object gets it.
template<typename T>
QList<T> select(SqliteConnection &connection, const QString &sql, const SqlArgs &args)
{
    static_assert(RecordRows::ReadByOwnFields<T>);
    record(sql, args);
    QList<T> records;
    DbOperations::RecordColumns<T> columns;
    DbOperations::forEachStatementRow(
        connection, sql, args,
        [&](SqliteStatement &statement) {
            records.append(columns(statement));
            return true;
        },
        true);
    return records;
}

// Codes are given as texts or as pointers to texts that outlive the call, so
// that a call need not copy (and count references on) the codes of rows
// other threads hold too.
inline const QString &codeText(const QString &code)
{
    return code;
}

inline const QString &codeText(const QString *code)
{
    return *code;
}

// The codes once each, in first-seen order.
template<typename Codes> QStringList distinctCodes(const Codes &codes)
{
    QStringList distinct;
    QSet<QStringView> seen;
    distinct.reserve(qsizetype(std::size(codes)));
    seen.reserve(qsizetype(std::size(codes)));
    for (const auto &code : codes) {
        const QString &text = codeText(code);
        if (!seen.contains(text)) {
            seen.insert(text);
            distinct.append(text);
        }
    }
    return distinct;
}

// Whether the codes begin with the kept ones (all of them, when as many).
template<typename Codes> bool startsWithCodes(const Codes &codes, const QStringList &kept)
{
    if (kept.size() > qsizetype(std::size(codes)))
        return false;
    auto code = std::begin(codes);
    for (const QString &keptCode : kept) {
        if (keptCode != codeText(*code++))
            return false;
    }
    return true;
}


// The last answer of a read by codes: a code's kept rows never change, so
// the same codes (as asked, repeats included) get the same list, shared
// instead of gathered and copied again, and codes that add a few to the end
// of the last ones get it with their rows after.
template<typename Row> struct LastByCode {
    QStringList codes;
    QList<Row> found;
};

// The rows of a read by codes, kept in the connection's memo per code while
// the database is unchanged, so that a cart priced again reads only the codes
// no call read yet (in one statement). A code read without rows is kept as
// having none. As the read itself: nothing for no codes, and a failure passes
// to the caller and keeps nothing. A code's rows keep their read order; the
// codes come in the order asked, each once.
template<typename Row> struct KeptByCode {
    QHash<QString, QList<Row>> rows;
    LastByCode<Row> last;
};

// The same over rows kept by the caller. A caller that asks the same rows
// for other codes in turn with another keeps its own last answer.
template<typename Row, typename Codes, typename Read, typename CodeOf>
std::optional<QList<Row>> keptByCodeIn(KeptByCode<Row> *kept, const Codes &codes, Read read,
                                       CodeOf codeOf, LastByCode<Row> *last = nullptr)
{
    if (std::empty(codes))
        return std::nullopt;
    if (!last)
        last = &kept->last;
    const qsizetype asked = qsizetype(std::size(codes));
    const qsizetype before = last->codes.size();
    if (before > 0 && before == asked && startsWithCodes(codes, last->codes))
        return last->found;
    // A scan adds a code at a time: those few are looked up among the last
    // codes one by one; more are sorted out as a new answer.
    static constexpr qsizetype s_fewAdded = 4;
    const bool grown = before > 0 && asked - before <= s_fewAdded && startsWithCodes(codes, last->codes);
    const qsizetype from = grown ? before : 0;
    // The codes after the last answer's (all, when it does not begin the
    // codes), once each and not in it.
    QStringList distinct;
    QSet<QStringView> seen;
    for (auto code = std::next(std::begin(codes), from); code != std::end(codes); ++code) {
        const QString &text = codeText(*code);
        if ((grown && last->codes.contains(text)) || seen.contains(text))
            continue;
        seen.insert(text);
        distinct.append(text);
    }
    QStringList missing;
    for (const QString &code : distinct) {
        if (!kept->rows.contains(code))
            missing.append(code);
    }
    if (!missing.isEmpty()) {
        QHash<QString, QList<Row>> fresh;
        for (const QString &code : missing)
            fresh.insert(code, QList<Row>());
        const std::optional<QList<Row>> rows = read(missing);
        if (rows) {
            for (const Row &row : *rows) {
                const auto it = fresh.find(codeOf(row).value_or(QString()));
                if (it != fresh.end())
                    it->append(row);
            }
        }
        kept->rows.insert(fresh);
    }
    // The last answer changes only once the read went well.
    if (!grown)
        *last = LastByCode<Row>();
    for (auto code = std::next(std::begin(codes), from); code != std::end(codes); ++code)
        last->codes.append(codeText(*code));
    for (const QString &code : distinct)
        last->found.append(kept->rows.value(code));
    return last->found;
}

template<typename Row, typename Codes, typename Read, typename CodeOf>
std::optional<QList<Row>> keptByCode(SqliteConnection &connection, const QString &key,
                                     const Codes &codes, Read read, CodeOf codeOf,
                                     const QString &lastKey = QString())
{
    if (std::empty(codes))
        return std::nullopt;
    LastByCode<Row> *last =
        lastKey.isEmpty() ? nullptr : connection.memo().slot<LastByCode<Row>>(lastKey).get();
    return keptByCodeIn(connection.memo().slot<KeptByCode<Row>>(key).get(), codes, read, codeOf, last);
}

// A list of codes or ids bound as one JSON array for IN (SELECT value FROM json_each(?)).
inline Json listArg(const QStringList &values)
{
    return Json(PosJson::dump(Json(values)));
}

inline Json listArg(const QList<qint64> &values)
{
    Json list = Json::array();
    for (const qint64 value : values)
        list.push_back(value);
    return Json(PosJson::dump(list));
}

} // namespace PricingRows
