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
#include <vector>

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

// The last answer of a read by codes: a code's kept rows never change, so
// the same codes (as asked, repeats included) get the same list, shared
// instead of gathered and copied again; codes that begin as the last ones
// and then differ in a few (a scanned line, a line taken off) get its rows
// for that beginning with the others' after.
template<typename Row> struct LastByCode {
    QStringList codes;
    QList<Row> found;
    // How many rows of found the first k codes gave, at k - 1.
    std::vector<qsizetype> foundAfter;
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
    qsizetype common = 0;
    for (auto code = std::begin(codes); common < before && common < asked; ++code, ++common) {
        if (last->codes.at(common) != codeText(*code))
            break;
    }
    if (common == before && common == asked)
        return last->found;
    // The few other codes are looked up among the common ones one by one;
    // more are sorted out as a new answer.
    static constexpr qsizetype s_fewOthers = 4;
    const qsizetype from = common > 0 && asked - common <= s_fewOthers ? common : 0;
    const auto known = [&](const QString &code) {
        for (qsizetype i = 0; i < from; ++i) {
            if (last->codes.at(i) == code)
                return true;
        }
        return false;
    };
    // The codes after the common ones (all, without a beginning in common),
    // marked where they first come and not among the common ones.
    QStringList distinct;
    std::vector<char> first;
    first.reserve(std::size_t(asked - from));
    QSet<QStringView> seen;
    for (auto code = std::next(std::begin(codes), from); code != std::end(codes); ++code) {
        const QString &text = codeText(*code);
        const bool isNew = !seen.contains(text) && !known(text);
        first.push_back(isNew ? 1 : 0);
        if (!isNew)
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
    if (from == 0) {
        *last = LastByCode<Row>();
    } else if (from < before) {
        last->codes.resize(from);
        last->found.resize(last->foundAfter[std::size_t(from - 1)]);
        last->foundAfter.resize(std::size_t(from));
    }
    std::size_t t = 0;
    for (auto code = std::next(std::begin(codes), from); code != std::end(codes); ++code, ++t) {
        const QString &text = codeText(*code);
        last->codes.append(text);
        if (first[t])
            last->found.append(kept->rows.value(text));
        last->foundAfter.push_back(last->found.size());
    }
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
    return keptByCodeIn(connection.memo().slot<KeptByCode<Row>>(key).get(), codes, read, codeOf,
                        last);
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
