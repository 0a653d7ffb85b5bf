#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Day and month boundaries, month arithmetic, the terminal's fixed display
// formats and the weekday test of promotions. Fields are read as the value
// holds them: a UTC value gives its UTC year, month, day and time. Results
// that are days or boundaries are local date-times.
namespace BrannixDateTime {

QDateTime date(const QDateTime &value);
QDateTime toDayStartDate(const QDateTime &value);
QDateTime toDayEndDate(const QDateTime &value);
QDateTime toDayEndDateWithMillisecond(const QDateTime &value);
QDateTime toMonthStartDate(const QDateTime &value);
QDateTime toMonthEndDate(const QDateTime &value);
// The same day `months` later at 00:00 local, held to the target month's last day.
QDateTime addMonth(const QDateTime &value, int months);

// Date pattern letters with English names ("yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy",
// "EEE d MMM", "h:mm a", "HH:mm:ss SSS"); text in single quotes is copied and
// "''" is one quote. An empty pattern gives the empty text.
QString formatString(const QDateTime &value, const QString &pattern);

// 5/3/2024
QString getDateString(const QDateTime &value);
// 5/3/2024 09:07
QString getDetailString(const QDateTime &value);
// 5/3/2024 09:07:03
QString getSecondDetailString(const QDateTime &value);
// Tue 5/3/2024
QString getWeekDateString(const QDateTime &value);
// Tue 5/3/2024 09:07:03
QString getWeekSecondDetailString(const QDateTime &value);

// Promotion week codes: "0" is Sunday, "1" to "6" Monday to Saturday; entries
// are compared exactly, untrimmed. Absent or empty codes allow every day.
bool weekAvailable(const QDateTime &value, const std::optional<QString> &weekCodes = std::nullopt);
// The same for a local date.
bool weekAvailable(const QDate &day, const std::optional<QString> &weekCodes);

// Both operands taken as local time; -1, 0 or 1.
int ignoreZoneCompareTo(const QDateTime &value, const QDateTime &other, bool onlyDate = false);

} // namespace BrannixDateTime
