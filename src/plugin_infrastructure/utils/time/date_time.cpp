#include "date_time.h"

#include "brannix_date_time.h"
#include "time_text.h"

#include <QRegularExpression>

QDateTime parseDateTimeString(const QString &text)
{
    return TimeText::parse(text, TimeText::Zoneless::Local);
}

bool isTimeStringWithTimeZone(const QString &text)
{
    static const QRegularExpression offset(QStringLiteral("[+-][0-9]{2}:?[0-9]{2}$"));
    return text.endsWith(QLatin1Char('Z')) || offset.match(text).hasMatch();
}

QDateTime parseDateTimeToUtc(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1Char(' '), QLatin1Char('T'));
    if (!normalised.contains(QLatin1Char(':'))) {
        normalised += QLatin1String("T00:00:00");
    } else {
        const qsizetype t = normalised.indexOf(QLatin1Char('T'));
        const QString timePart = t < 0 ? normalised : normalised.mid(t + 1);
        if (timePart.split(QLatin1Char(':')).size() < 3)
            normalised += QLatin1String(":00");
    }
    if (!isTimeStringWithTimeZone(normalised))
        normalised += QLatin1Char('Z');
    return parseDateTimeString(normalised).toUTC();
}

QDateTime parseDateTimeToLocal(const QString &text)
{
    return parseDateTimeToUtc(text).toLocalTime();
}

QDateTime parseIso8601DateIgnoreTimeZone(const QString &text)
{
    static const QRegularExpression start(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})"));
    const QRegularExpressionMatch m = start.match(text);
    return parseDateTimeString(m.hasMatch() ? m.captured(1) : text);
}

QString dateString(const QString &text)
{
    const auto value = TimeText::tryParse(text, TimeText::Zoneless::Local);
    return value ? BrannixDateTime::getDateString(*value) : text;
}

QString dateTimeString(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QString();
    const auto value = TimeText::tryParse(*text, TimeText::Zoneless::Local);
    return value ? BrannixDateTime::getDetailString(*value) : QString();
}

QString getDateByString(const std::optional<QString> &text, const QString &pattern)
{
    if (!text || text->isEmpty())
        return QString();
    return BrannixDateTime::formatString(parseDateTimeString(*text), pattern);
}
