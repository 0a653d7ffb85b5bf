#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

// A six-field cron expression, seconds first:
//   second minute hour day-of-month month day-of-week
// Each field is a comma list of numbers, "*", ranges "a-b", "a-b/n" and
// "*/n". "*/n" means the field's values that are multiples of n, counted from
// 0 ("*/59" seconds: 0 and 59; "*/3" days: 3, 6, ... 30). Day of week runs
// 0-7 with 0 and 7 both Sunday. When day of month and day of week are both
// restricted, a day matches either one, as cron does.
class CronExpression {
public:
    CronExpression() = default;

    // Throws PosError with the reason for a malformed expression or one that
    // can never fire.
    static CronExpression parse(const QString &expression);

    const QString &text() const { return m_text; }

    // The first wall-clock time strictly after the given one (whole seconds)
    // that matches, read and written as plain date and time fields without
    // any zone rule.
    std::optional<QDateTime> nextWallClockAfter(const QDateTime &wallClock) const;

    // The first instant strictly after the given one whose wall-clock time in
    // the zone matches. Times skipped by a summer-time change never fire;
    // times that a change repeats fire at each of their instants.
    std::optional<QDateTime>
    nextFireAfter(const QDateTime &instant,
                  const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

private:
    bool dayMatches(const QDate &date) const;
    std::optional<QDateTime> nextWallClockAtOrAfter(QDate date, int hour, int minute,
                                                    int second) const;

    QString m_text;
    std::uint64_t m_seconds = 0;
    std::uint64_t m_minutes = 0;
    std::uint64_t m_hours = 0;
    std::uint64_t m_daysOfMonth = 0;
    std::uint64_t m_months = 0;
    std::uint64_t m_daysOfWeek = 0; // bit 0 Sunday .. bit 6 Saturday
    bool m_domRestricted = false;
    bool m_dowRestricted = false;
};
