#pragma once

#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The pure part of bill numbering: counter keys, built-in rules, serials and
// the assembly of a number. No database, no clock, no locale: the cloud and
// every terminal must build the same keys and numbers from the same inputs.
namespace BillNumberRules {

// A rule's period, read from its glideMode trimmed and in upper case.
enum class Period { day, month, year, none };

inline const QString periodInvalid = QStringLiteral("Period is Invalid.");
inline const QString exceedsLength = QStringLiteral("BillCode Exceeds Length.");
inline const QString unknownBillCode = QStringLiteral("bill code not exits");
inline constexpr int maxNumberLength = 30;

// Nothing for a mode that gives no period and is not "L" (an absent one too).
std::optional<Period> periodOf(const std::optional<QString> &glideMode);

// Counter keys. The dates are written in fixed patterns, the US-English
// skeletons "yMd" and "yM", never the system locale: the keys are exchanged
// with the cloud. Every "/" is removed after the department and flag are
// appended; an absent department or flag counts as empty.
// 20 Dec 2026, D001, M1 -> "12202026D001M1".
QString dayKey(const QDate &billDate, const QString &deptCode, const QString &machineSimpleFlag);
// -> "122026D001M1".
QString monthKey(const QDate &billDate, const QString &deptCode, const QString &machineSimpleFlag);
// -> "2026D001M1".
QString yearKey(const QDate &billDate, const QString &deptCode, const QString &machineSimpleFlag);
// -> "D001M1".
QString noPeriodKey(const QString &deptCode, const QString &machineSimpleFlag);

// The key of the counter a rule counts in, following its period.
QString counterKey(Period period, const QDate &billDate, const QString &deptCode,
                   const QString &machineSimpleFlag);
// As above from the rule itself; throws PosError(periodInvalid) for a rule
// without a valid period.
QString counterKey(const BillBrief &rule, const QDate &billDate, const QString &deptCode,
                   const QString &machineSimpleFlag);

// Every distinct key the days before, of and after `today` give under the
// four periods: the keys of the counters current around that day.
QStringList currentKeys(const QDate &today, const QString &deptCode,
                        const QString &machineSimpleFlag);

// The rule a bill code has when no rule of its own is stored.
std::optional<BillBrief> builtInRule(const QString &billCode);
// The bill codes whose counters a terminal exchanges with the cloud.
QString exchangedBillCodes();

// The period text of a number: "yyyy", "yyyyMM", "yyyyMMdd" or empty for "L";
// throws PosError(periodInvalid) for a rule without a valid period.
QString periodText(const BillBrief &rule, const QDate &billDate);

// The number of a serial: prefix, period, flag and serial; throws
// PosError(periodInvalid) or PosError(exceedsLength) when it has more than
// maxNumberLength characters.
QString assembleNumber(const BillBrief &rule, const QDate &billDate,
                       const QString &machineSimpleFlag, qint64 serial);

// A take from a stored counter: the serial it hands out and the counter row
// to write, if any.
struct CounterTake {
    qint64 serial = 1;
    std::optional<BillNumberBrief> write;
};
// `stored` is the counter row of (billCode, itemCode) if there is one. A
// missing row (or one without codes) or a counter at 0 starts at 1 and is
// written; `take` true moves the counter on by one.
CounterTake takeFromCounter(const std::optional<BillNumberBrief> &stored, const QString &billCode,
                            const QString &itemCode, bool take);

// True when a counter of a rule with this period can only belong to periods
// that ended before `firstKeptDay`: every way of reading a date from the
// key's start lies wholly before that day. A key no date can be read from,
// and every key of a rule without a period, is not old. Readings more than a
// year after `today` are not taken for dates (digits of the department).
bool counterKeyIsOld(Period period, const QString &itemCode, const QDate &firstKeptDay,
                     const QDate &today);

} // namespace BillNumberRules
