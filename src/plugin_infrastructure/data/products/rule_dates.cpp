/*
 * Reads, compares and logs the date texts of pricing and promotion rules, with a cache for the
 * readings of one run. An unreadable text is thrown as an UnreadableDate holding that text, so the
 * calling rule can catch it and hand it to logUnreadable.
 */
#include "rule_dates.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

namespace RuleDates {

bool isFilled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

QDateTime read(const QString &text)
{
    const std::optional<QDateTime> value = TimeText::tryParse(text, TimeText::Zoneless::Local);
    if (!value)
        throw UnreadableDate{text};
    return *value;
}

QDateTime now()
{
    return Clock::instance().nowLocal();
}

int compareDates(const QDateTime &value, const QDateTime &other)
{
    return BrannixDateTime::ignoreZoneCompareTo(value, other, true);
}

int compareTimes(const QDateTime &value, const QDateTime &other)
{
    return BrannixDateTime::ignoreZoneCompareTo(value, other);
}

// The reference points into the hash. Copy what you need before reading another text, since an
// insert may move the entries.
const ReadCache::Read &ReadCache::read(const QString &text)
{
    const auto it = m_reads.constFind(text);
    if (it != m_reads.constEnd())
        return *it;
    // Qualified to call the free function, not this method. It throws before the insert, so a
    // failure is not cached.
    const QDateTime instant = RuleDates::read(text);
    return *m_reads.insert(text,
                           Read{instant, instant.toLocalTime().date(), instant.toMSecsSinceEpoch()});
}

qint64 ReadCache::epochMsecsOf(const QDateTime &now)
{
    // A local time's epoch costs a time-zone look-up each time.
    if (!m_now.isValid() || m_now != now) {
        m_now = now;
        m_nowMsecs = now.toMSecsSinceEpoch();
    }
    return m_nowMsecs;
}

void logUnreadable(const QString &rule, const UnreadableDate &failure)
{
    logE(QStringLiteral("%1 skipped: unreadable date \"%2\"").arg(rule, failure.text));
}

} // namespace RuleDates
