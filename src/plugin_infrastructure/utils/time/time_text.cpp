#include "time_text.h"

#include "common/clock.h"
#include "common/pos_error.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Zero-padded digits written one by one: QString::arg's formatting made a
// time text cost about 15 k instructions, and the promotion pass writes one
// at every call.
void appendPadded(QString &text, int value, int width)
{
    if (value < 0) {
        text += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    char digits[12];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i)
        text += QLatin1Char('0');
    while (count > 0)
        text += QLatin1Char(digits[--count]);
}

// Digits as written, independent of the process locale.
QString wallClockText(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString text;
    text.reserve(24);
    appendPadded(text, d.year(), 4);
    text += QLatin1Char('-');
    appendPadded(text, d.month(), 2);
    text += QLatin1Char('-');
    appendPadded(text, d.day(), 2);
    text += QLatin1Char('T');
    appendPadded(text, t.hour(), 2);
    text += QLatin1Char(':');
    appendPadded(text, t.minute(), 2);
    text += QLatin1Char(':');
    appendPadded(text, t.second(), 2);
    text += QLatin1Char('.');
    appendPadded(text, t.msec(), 3);
    return text;
}

const QRegularExpression &isoPattern()
{
    // Date (extended or basic), optional time with optional minutes, seconds
    // and fraction, optional zone; [0-9] because \d also matches non-ASCII digits.
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                       "(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                       "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    return pattern;
}

} // namespace

namespace TimeText {

QString utcText(const QDateTime &instant)
{
    return wallClockText(instant.toUTC()) + QLatin1Char('Z');
}

QString localText(const QDateTime &instant)
{
    return wallClockText(instant.toLocalTime());
}

QString nowUtcText()
{
    return utcText(Clock::instance().nowUtc());
}

QString nowLocalText()
{
    return localText(Clock::instance().nowUtc());
}

QString asLocalText(const QString &text)
{
    return localText(parse(text, Zoneless::Local));
}

std::optional<QDateTime> tryParse(const QString &text, Zoneless zoneless)
{
    const QRegularExpressionMatch m = isoPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&m](int group) {
        return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt();
    };

    const QDate date(number(1), number(2), number(3));
    if (!date.isValid())
        return std::nullopt;
    const int hour = number(4);
    const int minute = number(5);
    const int second = number(6);
    const int msec = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QTime time(hour, minute, second, msec);

    if (m.captured(8).isEmpty()) {
        if (zoneless == Zoneless::Local)
            return localDateTime(date, time);
        return QDateTime(date, time, Qt::UTC);
    }
    int offsetSecs = 0;
    if (!m.captured(9).isEmpty()) {
        const int offsetHours = number(10);
        const int offsetMinutes = number(11);
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSecs = (offsetHours * 60 + offsetMinutes) * 60;
        if (m.captured(9) == QLatin1String("-"))
            offsetSecs = -offsetSecs;
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSecs);
}

QDateTime parse(const QString &text, Zoneless zoneless)
{
    if (auto value = tryParse(text, zoneless))
        return *value;
    throw PosError(QStringLiteral("Invalid date format: ") + text);
}

int compare(const QString &a, const QString &b, Zoneless zoneless)
{
    const qint64 left = parse(a, zoneless).toMSecsSinceEpoch();
    const qint64 right = parse(b, zoneless).toMSecsSinceEpoch();
    return left < right ? -1 : (left > right ? 1 : 0);
}

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time, Qt::LocalTime);
    // Resolved here rather than by QDateTime's own constructor: for a repeated
    // time that one follows the C library's mktime, whose answer depends on
    // earlier calls, and for a skipped time it gives an invalid value.
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const auto offsetAt = [](qint64 msecs) {
        return qint64(
                   QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toLocalTime().offsetFromUtc()) *
               1000;
    };
    constexpr qint64 halfDay = 12 * 3600 * 1000;
    const qint64 before = wall - offsetAt(wall - halfDay);
    const qint64 after = wall - offsetAt(wall + halfDay);
    for (const qint64 candidate : {std::min(before, after), std::max(before, after)}) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(candidate, Qt::LocalTime);
        if (local.date() == date && local.time() == time)
            return local;
    }
    return QDateTime::fromMSecsSinceEpoch(before, Qt::LocalTime);
}

} // namespace TimeText
