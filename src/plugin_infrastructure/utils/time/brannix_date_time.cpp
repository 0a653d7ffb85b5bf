#include "brannix_date_time.h"

#include "time_text.h"

#include <QStringList>
#include <QStringTokenizer>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char *, 7> s_shortWeekdays = {"Mon", "Tue", "Wed", "Thu",
                                                         "Fri", "Sat", "Sun"};
constexpr std::array<const char *, 7> s_weekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
constexpr std::array<const char *, 12> s_shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char *, 12> s_months = {"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};

QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString weekdayName(const QDate &date, bool full)
{
    const int day = date.dayOfWeek(); // 0 for an invalid date
    if (day < 1)
        return QString();
    return QString::fromLatin1(full ? s_weekdays[day - 1] : s_shortWeekdays[day - 1]);
}

QString monthName(int month, bool full)
{
    if (month < 1 || month > 12)
        return QString();
    return QString::fromLatin1(full ? s_months[month - 1] : s_shortMonths[month - 1]);
}

// One run of a pattern letter, e.g. "yyyy" or "MMM".
QString formatField(const QDateTime &value, QChar letter, int count)
{
    const QDate d = value.date();
    const QTime t = value.time();
    switch (letter.unicode()) {
    case 'y':
        return count == 2 ? pad(d.year() % 100, 2) : pad(d.year(), count);
    case 'M':
    case 'L':
        if (count == 3)
            return monthName(d.month(), false);
        if (count >= 4)
            return monthName(d.month(), true);
        return pad(d.month(), count);
    case 'd':
        return pad(d.day(), count);
    case 'D':
        return pad(d.dayOfYear(), count);
    case 'E':
        return weekdayName(d, count >= 4);
    case 'a':
        return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    case 'H':
        return pad(t.hour(), count);
    case 'k':
        return pad(t.hour() == 0 ? 24 : t.hour(), count);
    case 'h':
        return pad(t.hour() % 12 == 0 ? 12 : t.hour() % 12, count);
    case 'K':
        return pad(t.hour() % 12, count);
    case 'm':
        return pad(t.minute(), count);
    case 's':
        return pad(t.second(), count);
    case 'S': {
        // Fractional seconds: the leading `count` digits of the milliseconds.
        const QString digits = pad(t.msec(), 3);
        return count <= 3 ? digits.left(count) : digits.leftJustified(count, QLatin1Char('0'));
    }
    default:
        return QString(count, letter);
    }
}

// The display tokens: "d" and "m" unpadded, "nn" minutes, "D" short weekday.
QString formatTokens(const QDateTime &value, const QStringList &tokens)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    for (const QString &token : tokens) {
        if (token == QLatin1String("d"))
            out += QString::number(d.day());
        else if (token == QLatin1String("m"))
            out += QString::number(d.month());
        else if (token == QLatin1String("yyyy"))
            out += pad(d.year(), 4);
        else if (token == QLatin1String("HH"))
            out += pad(t.hour(), 2);
        else if (token == QLatin1String("nn"))
            out += pad(t.minute(), 2);
        else if (token == QLatin1String("ss"))
            out += pad(t.second(), 2);
        else if (token == QLatin1String("D"))
            out += weekdayName(d, false);
        else
            out += token;
    }
    return out;
}

const QStringList &dateTokens()
{
    static const QStringList tokens{"d", "/", "m", "/", "yyyy"};
    return tokens;
}

const QStringList &minuteTokens()
{
    static const QStringList tokens = dateTokens() + QStringList{" ", "HH", ":", "nn"};
    return tokens;
}

const QStringList &secondTokens()
{
    static const QStringList tokens = minuteTokens() + QStringList{":", "ss"};
    return tokens;
}

QDateTime localAt(const QDate &date, const QTime &time)
{
    return TimeText::localDateTime(date, time);
}

int sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

namespace BrannixDateTime {

QDateTime date(const QDateTime &value)
{
    return localAt(value.date(), QTime(0, 0));
}

QDateTime toDayStartDate(const QDateTime &value)
{
    return localAt(value.date(), QTime(0, 0));
}

QDateTime toDayEndDate(const QDateTime &value)
{
    return localAt(value.date(), QTime(23, 59, 59));
}

QDateTime toDayEndDateWithMillisecond(const QDateTime &value)
{
    return localAt(value.date(), QTime(23, 59, 59, 999));
}

QDateTime toMonthStartDate(const QDateTime &value)
{
    const QDate d = value.date();
    return localAt(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime toMonthEndDate(const QDateTime &value)
{
    // The last calendar day, not "next month's first midnight minus 86,400 s":
    // that is 23:00 of the day before when summer time starts on the last day
    // of the month (31 March 2024 in Europe).
    const QDate d = value.date();
    return localAt(QDate(d.year(), d.month(), d.daysInMonth()), QTime(0, 0));
}

QDateTime addMonth(const QDateTime &value, int months)
{
    const QDate d = value.date();
    // Counted in whole months so that the year carries in both directions.
    const int total = d.year() * 12 + (d.month() - 1) + months;
    const int year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int month = total - year * 12 + 1;
    const QDate first(year, month, 1);
    return localAt(QDate(year, month, std::min(d.day(), first.daysInMonth())), QTime(0, 0));
}

QString formatString(const QDateTime &value, const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                out += c;
                i += 2;
                continue;
            }
            // Quoted literal up to the closing quote; "''" inside is one quote.
            ++i;
            while (i < pattern.size()) {
                if (pattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern.at(i++);
            }
            continue;
        }
        if (c.isLetter() && c.unicode() < 128) {
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            out += formatField(value, c, int(end - i));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString getDateString(const QDateTime &value)
{
    return formatTokens(value, dateTokens());
}

QString getDetailString(const QDateTime &value)
{
    return formatTokens(value, minuteTokens());
}

QString getSecondDetailString(const QDateTime &value)
{
    return formatTokens(value, secondTokens());
}

QString getWeekDateString(const QDateTime &value)
{
    return formatTokens(value, QStringList{"D", " "} + dateTokens());
}

QString getWeekSecondDetailString(const QDateTime &value)
{
    return formatTokens(value, QStringList{"D", " "} + secondTokens());
}

bool weekAvailable(const QDateTime &value, const std::optional<QString> &weekCodes)
{
    return weekAvailable(value.date(), weekCodes);
}

bool weekAvailable(const QDate &date, const std::optional<QString> &weekCodes)
{
    if (!weekCodes || weekCodes->isEmpty())
        return true;
    const int day = date.dayOfWeek();
    const QChar code(u'0' + (day == 7 ? 0 : day));
    // Checked for each rule and line: the pieces are looked at in place.
    for (const QStringView piece : QStringTokenizer(*weekCodes, u','))
        if (piece.size() == 1 && piece.front() == code)
            return true;
    return false;
}

int ignoreZoneCompareTo(const QDateTime &value, const QDateTime &other, bool onlyDate)
{
    const QDateTime a = value.toLocalTime();
    const QDateTime b = other.toLocalTime();
    if (!onlyDate)
        return sign(a.toMSecsSinceEpoch() - b.toMSecsSinceEpoch());
    const QDate da = a.date();
    const QDate db = b.date();
    if (da.year() != db.year())
        return sign(da.year() - db.year());
    if (da.month() != db.month())
        return sign(da.month() - db.month());
    return sign(da.day() - db.day());
}

} // namespace BrannixDateTime
