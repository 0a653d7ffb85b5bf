#include "cron_expression.h"

#include "common/pos_error.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <bit>

namespace {

struct FieldSpec {
    const char *name;
    int min;
    int max;
};

constexpr std::array<FieldSpec, 6> kFields = {{
    {"second", 0, 59},
    {"minute", 0, 59},
    {"hour", 0, 23},
    {"day of month", 1, 31},
    {"month", 1, 12},
    {"day of week", 0, 7},
}};

constexpr int kDayOfWeekField = 5;
// Far enough to reach a 29 February across a skipped leap year (2096 to 2104).
constexpr int kSearchYears = 10;

std::uint64_t rangeMask(int from, int to)
{
    std::uint64_t mask = 0;
    for (int v = from; v <= to; ++v)
        mask |= std::uint64_t(1) << v;
    return mask;
}

[[noreturn]] void refuse(const QString &expression, const QString &reason)
{
    throw PosError(QStringLiteral("bad cron expression \"%1\": %2").arg(expression, reason));
}

int parseNumber(const QString &expression, const FieldSpec &field, const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch())
        refuse(expression,
               QStringLiteral("%1 field: \"%2\" is not a number").arg(field.name, text));
    const int value = text.toInt();
    if (value < field.min || value > field.max)
        refuse(expression, QStringLiteral("%1 field: %2 is outside %3-%4")
                               .arg(field.name)
                               .arg(value)
                               .arg(field.min)
                               .arg(field.max));
    return value;
}

int parseStep(const QString &expression, const FieldSpec &field, const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch() || text.toInt() == 0)
        refuse(
            expression,
            QStringLiteral("%1 field: step \"%2\" is not a positive number").arg(field.name, text));
    return text.toInt();
}

std::uint64_t parseField(const QString &expression, const FieldSpec &field, const QString &text)
{
    std::uint64_t mask = 0;
    for (const QString &item : text.split(QLatin1Char(','))) {
        if (item.isEmpty())
            refuse(expression, QStringLiteral("%1 field: empty list item").arg(field.name));
        if (item == QLatin1String("*")) {
            mask |= rangeMask(field.min, field.max);
            continue;
        }
        if (item.startsWith(QLatin1String("*/"))) {
            const int step = parseStep(expression, field, item.mid(2));
            for (int v = 0; v <= field.max; v += step) {
                if (v >= field.min)
                    mask |= std::uint64_t(1) << v;
            }
            continue;
        }
        const auto slash = item.split(QLatin1Char('/'));
        if (slash.size() > 2)
            refuse(expression, QStringLiteral("%1 field: \"%2\"").arg(field.name, item));
        const auto bounds = slash[0].split(QLatin1Char('-'));
        if (bounds.size() > 2 || (slash.size() == 2 && bounds.size() != 2))
            refuse(expression, QStringLiteral("%1 field: \"%2\"").arg(field.name, item));
        const int from = parseNumber(expression, field, bounds[0]);
        const int to = bounds.size() == 2 ? parseNumber(expression, field, bounds[1]) : from;
        if (from > to)
            refuse(expression,
                   QStringLiteral("%1 field: range \"%2\" runs backwards").arg(field.name, item));
        const int step = slash.size() == 2 ? parseStep(expression, field, slash[1]) : 1;
        for (int v = from; v <= to; v += step)
            mask |= std::uint64_t(1) << v;
    }
    if (mask == 0)
        refuse(expression,
               QStringLiteral("%1 field: \"%2\" selects no value").arg(field.name, text));
    return mask;
}

// The lowest value in the mask at or above from, or -1.
int nextValue(std::uint64_t mask, int from)
{
    if (from >= 64)
        return -1;
    const std::uint64_t rest = mask & (~std::uint64_t(0) << from);
    return rest ? std::countr_zero(rest) : -1;
}

int daysInMonthAnyYear(int month)
{
    return month == 2 ? 29 : QDate(2023, month, 1).daysInMonth();
}

} // namespace

CronExpression CronExpression::parse(const QString &expression)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = expression.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (fields.size() != 6)
        refuse(expression, QStringLiteral("needs six fields (second minute hour day-of-month "
                                          "month day-of-week), found %1")
                               .arg(fields.size()));

    std::array<std::uint64_t, 6> masks{};
    for (int i = 0; i < 6; ++i)
        masks[i] = parseField(expression, kFields[i], fields[i]);

    CronExpression cron;
    cron.m_text = expression;
    cron.m_seconds = masks[0];
    cron.m_minutes = masks[1];
    cron.m_hours = masks[2];
    cron.m_daysOfMonth = masks[3];
    cron.m_months = masks[4];
    std::uint64_t dow = masks[kDayOfWeekField];
    if (dow & (std::uint64_t(1) << 7))
        dow = (dow & ~(std::uint64_t(1) << 7)) | 1;
    cron.m_daysOfWeek = dow;
    cron.m_domRestricted = cron.m_daysOfMonth != rangeMask(1, 31);
    cron.m_dowRestricted = cron.m_daysOfWeek != rangeMask(0, 6);

    // Only a day-of-month list that no chosen month holds can never fire.
    if (cron.m_domRestricted && !cron.m_dowRestricted) {
        bool reachable = false;
        for (int month = 1; month <= 12 && !reachable; ++month) {
            if (cron.m_months & (std::uint64_t(1) << month))
                reachable = nextValue(cron.m_daysOfMonth, 1) <= daysInMonthAnyYear(month);
        }
        if (!reachable)
            refuse(expression, QStringLiteral("never fires: no chosen month has the chosen days"));
    }
    return cron;
}

bool CronExpression::dayMatches(const QDate &date) const
{
    const bool dom = m_daysOfMonth & (std::uint64_t(1) << date.day());
    const bool dow = m_daysOfWeek & (std::uint64_t(1) << (date.dayOfWeek() % 7));
    if (m_domRestricted && m_dowRestricted)
        return dom || dow;
    return dom && dow;
}

std::optional<QDateTime> CronExpression::nextWallClockAtOrAfter(QDate date, int hour, int minute,
                                                                int second) const
{
    if (m_seconds == 0)
        return std::nullopt;
    const int lastYear = date.year() + kSearchYears;
    const auto nextDay = [&] {
        date = date.addDays(1);
        hour = minute = second = 0;
    };
    while (date.year() <= lastYear) {
        if (!(m_months & (std::uint64_t(1) << date.month()))) {
            date = QDate(date.year(), date.month(), 1).addMonths(1);
            hour = minute = second = 0;
            continue;
        }
        if (!dayMatches(date)) {
            nextDay();
            continue;
        }
        const int h = nextValue(m_hours, hour);
        if (h < 0 || h > 23) {
            nextDay();
            continue;
        }
        if (h != hour) {
            hour = h;
            minute = second = 0;
        }
        const int m = nextValue(m_minutes, minute);
        if (m < 0 || m > 59) {
            ++hour;
            minute = second = 0;
            continue;
        }
        if (m != minute) {
            minute = m;
            second = 0;
        }
        const int s = nextValue(m_seconds, second);
        if (s < 0 || s > 59) {
            ++minute;
            second = 0;
            continue;
        }
        return QDateTime(date, QTime(hour, minute, s), Qt::UTC);
    }
    return std::nullopt;
}

std::optional<QDateTime> CronExpression::nextWallClockAfter(const QDateTime &wallClock) const
{
    // Read the fields as they stand, whatever zone the value carries.
    const QTime time = wallClock.time();
    QDateTime start(wallClock.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
    start = start.addSecs(1);
    const QTime t = start.time();
    return nextWallClockAtOrAfter(start.date(), t.hour(), t.minute(), t.second());
}

std::optional<QDateTime> CronExpression::nextFireAfter(const QDateTime &instant,
                                                       const QTimeZone &zone) const
{
    // The first whole second after the instant.
    qint64 t = instant.toMSecsSinceEpoch();
    t = t - ((t % 1000) + 1000) % 1000 + 1000;
    // Each pass either finds the answer before the next offset change or
    // moves to that change; changes are months apart, so few passes suffice.
    for (int pass = 0; pass < 4 * kSearchYears; ++pass) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC);
        const qint64 offsetMs = qint64(zone.offsetFromUtc(at)) * 1000;
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(t + offsetMs, Qt::UTC);
        const QTime wt = wall.time();
        const auto match = nextWallClockAtOrAfter(wall.date(), wt.hour(), wt.minute(), wt.second());
        if (!match)
            return std::nullopt;
        const qint64 candidate = match->toMSecsSinceEpoch() - offsetMs;
        const QTimeZone::OffsetData change = zone.nextTransition(at);
        if (!change.atUtc.isValid() || candidate < change.atUtc.toMSecsSinceEpoch())
            return QDateTime::fromMSecsSinceEpoch(candidate, Qt::UTC);
        t = change.atUtc.toMSecsSinceEpoch();
    }
    return std::nullopt;
}
