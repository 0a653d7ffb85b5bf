#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Reading server and stored time texts. Failures are PosError.

// The standard reading of an ISO-8601 text: a text with a zone gives a UTC
// value, one without a zone a local value.
QDateTime parseDateTimeString(const QString &text);

// True for a text ending in "Z" or in an offset "+hh:mm", "+hhmm", "-hh:mm", "-hhmm".
bool isTimeStringWithTimeZone(const QString &text);

// A server time read as UTC: "2024-03-05" is midnight UTC, "2024-03-05 10:20"
// is 10:20:00 UTC, and a text with its own offset keeps that offset.
QDateTime parseDateTimeToUtc(const QString &text);
QDateTime parseDateTimeToLocal(const QString &text);

// The leading "yyyy-MM-ddTHH:mm:ss" as local time, fraction and zone dropped;
// a text without that start is read whole by parseDateTimeString.
QDateTime parseIso8601DateIgnoreTimeZone(const QString &text);

// getDateString of the parsed text; the text itself when it does not parse.
QString dateString(const QString &text);
// getDetailString of the parsed text; empty for an absent, empty or unreadable text.
QString dateTimeString(const std::optional<QString> &text);

// The parsed text written with a date pattern (see BrannixDateTime::formatString);
// empty for an absent or empty text, PosError for an unreadable one.
QString getDateByString(const std::optional<QString> &text, const QString &pattern);
