#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one place where time texts are written, read and compared. Times that
// arrive as ISO-8601 text stay text in their records; code turns them into
// instants here for every comparison, and writes the terminal's own times in
// one of the two fixed forms below.
namespace TimeText {

// How a text without a zone designator is read. The cloud's zone-less times
// are UTC; the terminal's own local texts are local time.
enum class Zoneless { Utc, Local };

// "2024-03-05T09:20:00.000Z"
QString utcText(const QDateTime &instant);
// "2024-03-05T10:20:00.000": the terminal's zone, with milliseconds and no zone.
QString localText(const QDateTime &instant);

QString nowUtcText();
QString nowLocalText();
// A time text (zone-less read as local) rewritten as localText writes it,
// so that texts of other forms compare as text with the terminal's own
// rows; an unreadable text throws PosError.
QString asLocalText(const QString &text);

// Reads ISO-8601 date or date-time texts in the extended and basic forms:
// "2024-03-05", "2024-03-05T10:20", "2024-03-05 10:20:00.123", "20240305T102000Z",
// "2024-03-05T10:20:00+08:00". A text with a zone gives a UTC value; a text
// without one gives a UTC or a local value as `zoneless` says. Fractions
// beyond milliseconds are cut. Out-of-range fields make the text unreadable.
std::optional<QDateTime> tryParse(const QString &text, Zoneless zoneless);
// As tryParse; an unreadable text throws PosError.
QDateTime parse(const QString &text, Zoneless zoneless);

// Orders two time texts by their instants (-1, 0, 1); throws PosError for an
// unreadable text.
int compare(const QString &a, const QString &b, Zoneless zoneless);

// The local date-time of a wall-clock date and time. A time that the zone
// skips when summer time starts is read with the offset from before the
// change (02:30 becomes 03:30 in Berlin), never as an invalid value. A time
// that occurs twice when summer time ends is its first occurrence, in summer time.
QDateTime localDateTime(const QDate &date, const QTime &time);

} // namespace TimeText
