/*
 * Keeps the pending credits as one JSON array under a single settings key. Each change reads the
 * whole list through all(), edits that copy and hands it to write(), which replaces the stored
 * text; the two lookups read the list the same way and search it. An entry is known by its kind
 * and reference together. Nothing is cached between calls, so the store holds the only state.
 */
#include "stored_value_pending.h"

#include "common/json.h"
#include "config/storage.h"

#include <algorithm>

namespace {
namespace stored_value_pending {

// parse() looks for the same word; a card written under another name would read back as a top-up.
const char *kindName(PendingCredit::Kind kind)
{
    return kind == PendingCredit::Kind::giftCard ? "giftCard" : "topUp";
}

QString text(const Json &row, const char *key)
{
    const auto found = row.find(key);
    return found != row.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// A number with a fraction or in quotes is no integer here and reads as 0, like a missing key.
qint64 integer(const Json &row, const char *key)
{
    const auto found = row.find(key);
    return found != row.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

QList<PendingCredit> parse(const std::optional<QString> &stored)
{
    QList<PendingCredit> entries;
    if (!stored || stored->isEmpty())
        return entries;
    // The last argument turns exceptions off: broken text gives a discarded value, which is no
    // array, so it reads as an empty list.
    const Json rows = Json::parse(stored->toStdString(), nullptr, false);
    if (!rows.is_array())
        return entries;
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        PendingCredit entry;
        entry.kind = text(row, "kind") == QLatin1String("giftCard") ? PendingCredit::Kind::giftCard
                                                                    : PendingCredit::Kind::topUp;
        entry.reference = text(row, "reference");
        entry.customerId = text(row, "customerId");
        entry.memberCode = text(row, "memberCode");
        entry.cents = integer(row, "cents");
        entry.at = integer(row, "at");
        entry.bill = text(row, "bill");
        // The reference is half of an entry's key, so a row without one is dropped, and the next
        // write leaves it out of the store too.
        if (!entry.reference.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QString serialise(const QList<PendingCredit> &entries)
{
    Json rows = Json::array();
    for (const PendingCredit &entry : entries) {
        Json row{{"kind", kindName(entry.kind)},
                 {"reference", entry.reference.toStdString()},
                 {"customerId", entry.customerId.toStdString()},
                 {"memberCode", entry.memberCode.toStdString()},
                 {"cents", entry.cents},
                 {"at", entry.at}};
        // A missing bill reads back as empty, which stands for a bill that is already stored.
        if (!entry.bill.isEmpty())
            row["bill"] = entry.bill.toStdString();
        rows.push_back(std::move(row));
    }
    return QString::fromStdString(rows.dump());
}

QCoro::Task<> write(QList<PendingCredit> entries)
{
    const QString key = QString::fromLatin1(StoredValuePending::storageKey);
    // No entries means no key; parse() takes the missing value for an empty list.
    if (entries.isEmpty()) {
        co_await Storage::instance().remove(key);
        co_return;
    }
    QString value = serialise(entries);
    co_await Storage::instance().setString(key, std::move(value));
}

} // namespace stored_value_pending
} // namespace

using namespace stored_value_pending;

namespace StoredValuePending {

QCoro::Task<QList<PendingCredit>> all()
{
    const std::optional<QString> stored = co_await Storage::instance().getString(QString::fromLatin1(storageKey));
    co_return parse(stored);
}

// The store answers without suspending, so one call's read and write never
// interleave with another's.
QCoro::Task<> put(PendingCredit entry)
{
    QList<PendingCredit> entries = co_await all();
    entries.removeIf([&entry](const PendingCredit &each) {
        return each.kind == entry.kind && each.reference == entry.reference;
    });
    // A replaced entry moves to the end, so the list runs in the order of the last put.
    entries.append(entry);
    co_await write(std::move(entries));
}

QCoro::Task<> remove(PendingCredit::Kind kind, QString reference)
{
    QList<PendingCredit> entries = co_await all();
    const qsizetype removed = entries.removeIf([&](const PendingCredit &each) {
        return each.kind == kind && each.reference == reference;
    });
    if (removed > 0)
        co_await write(std::move(entries));
}

QCoro::Task<std::optional<PendingCredit>> topUpOf(QString customerId)
{
    const QList<PendingCredit> entries = co_await all();
    std::optional<PendingCredit> oldest;
    // Only a strictly smaller time replaces the one found, so of two equal times the entry earlier
    // in the list wins.
    for (const PendingCredit &entry : entries)
        if (entry.kind == PendingCredit::Kind::topUp && entry.customerId == customerId && (!oldest || entry.at < oldest->at))
            oldest = entry;
    co_return oldest;
}

QCoro::Task<std::optional<PendingCredit>> cardOf(QString cardCode)
{
    const QList<PendingCredit> entries = co_await all();
    for (const PendingCredit &entry : entries)
        if (entry.kind == PendingCredit::Kind::giftCard && entry.reference == cardCode)
            co_return entry;
    co_return std::nullopt;
}

} // namespace StoredValuePending
