#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// Date tests shared by the pricing and promotion rules. A date text that
// cannot be read raises UnreadableDate, which the rule turns into "no" and
// one log line naming itself, so one bad rule from the cloud never ends a
// whole price calculation.
namespace RuleDates {

struct UnreadableDate {
    QString text;
};

bool isFilled(const std::optional<QString> &text);
// A date or date and time as the date parser reads it; a text without a zone
// is local time.
QDateTime read(const QString &text);
// The process clock's local time.
QDateTime now();
// Compared by year, month and day only, after turning UTC into local time.
int compareDates(const QDateTime &value, const QDateTime &other);
// The whole instants compared.
int compareTimes(const QDateTime &value, const QDateTime &other);

// Date texts read once for a whole pricing run: its rules share a few dates,
// and each local reading costs a time-zone look-up.
class ReadCache {
public:
    struct Read {
        QDateTime instant;
        QDate localDay;
        qint64 epochMsecs = 0;
    };
    // As read(); an unreadable text raises UnreadableDate each time.
    const Read &read(const QString &text);
    // The run's one instant as epoch time, converted once.
    qint64 epochMsecsOf(const QDateTime &now);

private:
    QHash<QString, Read> m_reads;
    QDateTime m_now;
    qint64 m_nowMsecs = 0;
};

// Logs "<rule> skipped: unreadable date "<text>"".
void logUnreadable(const QString &rule, const UnreadableDate &failure);

} // namespace RuleDates
