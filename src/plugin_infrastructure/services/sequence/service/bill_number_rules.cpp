/*
 * Holds the numbering logic as functions without changing state: a rule's glideMode gives a
 * period, the period gives the counter key, the counter gives the serial, and all of it is joined
 * into the number. The key and the printed period are built separately: 5 March 2024 is 352024 in
 * a day key but 20240305 in a period text. counterKeyIsOld takes keys apart again, so it must
 * change together with the functions that build them. An unknown period or an overlong number ends
 * in a PosError.
 */
#include "bill_number_rules.h"

#include "common/pos_error.h"

#include <algorithm>
#include <array>

namespace BillNumberRules {

namespace {

QString yearDigits(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// Runs over the whole key, so slashes inside a department or machine code vanish too.
QString withoutSlashes(QString key)
{
    key.remove(QLatin1Char('/'));
    return key;
}

struct BuiltInRule {
    const char *billCode;
    const char *billTypeCode;
    const char *billTypeName;
    const char *billName;
    const char *profix;
    const char *glideMode;
    qint64 numberLength;
    bool notIncludeYMN;
};

// Values go by position, and the first six are all texts, so a swapped pair still compiles. The
// count must grow with each new row: too many rows do not compile, too few leave an entry with
// null texts.
constexpr std::array<BuiltInRule, 11> s_builtInRules{{
    {"1120", "Cg_OrderMain", "PurchaseOrder", "Purchase Order", "PO", "D", 3, false},
    {"1220", "Xs_OrderMain", "SalesOrder", "Sales Order", "SO", "D", 3, false},
    {"0210", "Ar_NeedBill", "Ar Need Bill", "Receipt", "INV", "D", 3, false},
    {"0213", "Ar_RechargeBill", "Ar Recharge Bill", "Receipt", "ARR", "D", 3, false},
    {"0220", "Ar_NeedBill", "Ar Need Bill", "Refund Receipt", "RINV", "D", 3, false},
    {"0215", "Eft_Order", "Eft Order", "Eft Order", "", "M", 6, false},
    {"1233", "Xs_CartonMain", "Xs Carton", "Carton", "PKG", "Y", 4, true},
    {"1030", "Kf_Inventory", "Stock Take", "Stock Take", "TD", "M", 3, false},
    {"1011", "Gy_InOutMain", "Receive In", "Receive In", "PS", "M", 3, false},
    {"1018", "Gy_InOutMain", "Other In", "Other In", "RK", "D", 3, false},
    {"1035", "Xs_CancelOrder", "Cancel Order", "Cancel Order", "CSO", "D", 3, false},
}};

// Digits of `key` from `from`, `count` of them, as a number; nothing when
// one of them is no digit or the key is too short.
std::optional<int> digitsAt(const QString &key, qsizetype from, qsizetype count)
{
    if (from + count > key.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        // isDigit also accepts digits of other scripts; the bound at '9' shuts them out, so that
        // subtracting '0' gives the true value.
        if (!key.at(i).isDigit() || key.at(i).unicode() > '9')
            return std::nullopt;
        value = value * 10 + (key.at(i).unicode() - '0');
    }
    return value;
}

} // namespace

// A missing or unknown mode gives nothing instead of a default, and it is the callers that throw;
// " d " still counts as day.
std::optional<Period> periodOf(const std::optional<QString> &glideMode)
{
    const QString mode = glideMode.value_or(QString()).trimmed().toUpper();
    if (mode == QLatin1String("D"))
        return Period::day;
    if (mode == QLatin1String("M"))
        return Period::month;
    if (mode == QLatin1String("Y"))
        return Period::year;
    if (mode == QLatin1String("L"))
        return Period::none;
    return std::nullopt;
}

// Month and day are not padded: 5 March 2024 with department D1 and machine A gives 352024D1A.
// Stored counters are found by this exact text, so another format would start them again at 1.
QString dayKey(const QDate &billDate, const QString &deptCode, const QString &machineSimpleFlag)
{
    return withoutSlashes(QStringLiteral("%1/%2/%3")
                              .arg(billDate.month())
                              .arg(billDate.day())
                              .arg(yearDigits(billDate.year())) +
                          deptCode + machineSimpleFlag);
}

// March 2024 with D1 and A gives 32024D1A.
QString monthKey(const QDate &billDate, const QString &deptCode, const QString &machineSimpleFlag)
{
    return withoutSlashes(
        QStringLiteral("%1/%2").arg(billDate.month()).arg(yearDigits(billDate.year())) + deptCode +
        machineSimpleFlag);
}

QString yearKey(const QDate &billDate, const QString &deptCode, const QString &machineSimpleFlag)
{
    return withoutSlashes(yearDigits(billDate.year()) + deptCode + machineSimpleFlag);
}

QString noPeriodKey(const QString &deptCode, const QString &machineSimpleFlag)
{
    return withoutSlashes(deptCode + machineSimpleFlag);
}

QString counterKey(Period period, const QDate &billDate, const QString &deptCode,
                   const QString &machineSimpleFlag)
{
    switch (period) {
    case Period::day:
        return dayKey(billDate, deptCode, machineSimpleFlag);
    case Period::month:
        return monthKey(billDate, deptCode, machineSimpleFlag);
    case Period::year:
        return yearKey(billDate, deptCode, machineSimpleFlag);
    case Period::none:
        break;
    }
    return noPeriodKey(deptCode, machineSimpleFlag);
}

QString counterKey(const BillBrief &rule, const QDate &billDate, const QString &deptCode,
                   const QString &machineSimpleFlag)
{
    const std::optional<Period> period = periodOf(rule.glideMode);
    if (!period)
        throw PosError(periodInvalid);
    return counterKey(*period, billDate, deptCode, machineSimpleFlag);
}

// Neighbouring days mostly share their month and year keys, hence the duplicate check: 15 May 2024
// gives 6 keys, while 31 December 2024 gives 8, since tomorrow brings a new month and year.
QStringList currentKeys(const QDate &today, const QString &deptCode,
                        const QString &machineSimpleFlag)
{
    QStringList keys;
    for (const QDate &day : {today.addDays(-1), today, today.addDays(1)}) {
        for (const Period period : {Period::day, Period::month, Period::year, Period::none}) {
            const QString key = counterKey(period, day, deptCode, machineSimpleFlag);
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    return keys;
}

std::optional<BillBrief> builtInRule(const QString &billCode)
{
    for (const BuiltInRule &r : s_builtInRules) {
        if (billCode != QLatin1String(r.billCode))
            continue;
        BillBrief rule;
        rule.billCode = QString::fromLatin1(r.billCode);
        rule.billName = QString::fromLatin1(r.billName);
        rule.billTypeCode = QString::fromLatin1(r.billTypeCode);
        rule.billTypeName = QString::fromLatin1(r.billTypeName);
        rule.profix = QString::fromLatin1(r.profix);
        rule.glideMode = QString::fromLatin1(r.glideMode);
        rule.mGetMode = true;
        // Built-in rules print a two-digit year and, through fillCipher below, a padded serial.
        rule.getYearMode = true;
        rule.notIncludeYMN = r.notIncludeYMN;
        rule.numberLength = r.numberLength;
        rule.fillCipher = true;
        rule.includeItemCode = false;
        return rule;
    }
    return std::nullopt;
}

// Kept apart from the built-in table, so a code added there is not exchanged until it is listed
// here as well.
QString exchangedBillCodes()
{
    return QStringLiteral("1120,1220,0210,0220,0215,1402,1233,1030,1018,1011,1035");
}

// Unlike the keys, this text is padded and starts with the year, so its length is fixed at 8, 6, 4
// or 0 characters for years up to 9999.
QString periodText(const BillBrief &rule, const QDate &billDate)
{
    const std::optional<Period> period = periodOf(rule.glideMode);
    if (!period)
        throw PosError(periodInvalid);
    const QString year = yearDigits(billDate.year());
    const QString month = QStringLiteral("%1").arg(billDate.month(), 2, 10, QLatin1Char('0'));
    const QString day = QStringLiteral("%1").arg(billDate.day(), 2, 10, QLatin1Char('0'));
    switch (*period) {
    case Period::year:
        return year;
    case Period::month:
        return year + month;
    case Period::day:
        return year + month + day;
    case Period::none:
        break;
    }
    return QString();
}

// Built-in rule 1120 with machine A and serial 7 on 5 March 2024 gives PO-240305-A007; rule 1233,
// which leaves out the period, gives PKG-A0007.
QString assembleNumber(const BillBrief &rule, const QDate &billDate,
                       const QString &machineSimpleFlag, qint64 serial)
{
    QString period = periodText(rule, billDate);
    // Cuts the first two digits of the year, so 20240305 becomes 240305; the counter key keeps the
    // full year.
    if (rule.getYearMode && !period.isEmpty())
        period = period.trimmed().mid(2);
    QString number;
    const QString prefix = rule.profix.value_or(QString());
    if (!prefix.isEmpty())
        number += prefix + QLatin1Char('-');
    if (!rule.notIncludeYMN && !period.isEmpty())
        number += period + QLatin1Char('-');
    number += machineSimpleFlag;
    QString digits = QString::number(serial);
    if (rule.fillCipher) {
        // A wider padding than a number may hold fails the length check all the same.
        const qint64 width = std::min<qint64>(rule.numberLength, maxNumberLength + 1);
        // Padding never shortens: serial 1000 under a width of 3 stays 1000, and the number grows
        // by one character.
        digits = digits.rightJustified(width, QLatin1Char('0'));
    }
    number += digits;
    // The limit covers the whole text, with prefix, dashes and machine code; exactly
    // maxNumberLength characters still pass.
    if (number.size() > maxNumberLength)
        throw PosError(exceedsLength);
    return number;
}

// The stored value is the serial to hand out next. From 7, a take returns 7 and writes 8, while a
// look returns 7 and writes nothing; with no counter, a take returns 1 and writes 2, and a look
// returns 1 and writes 1.
CounterTake takeFromCounter(const std::optional<BillNumberBrief> &stored, const QString &billCode,
                            const QString &itemCode, bool take)
{
    CounterTake result;
    const bool missing = !stored || (stored->billCode.value_or(QString()).isEmpty() &&
                                     stored->itemCode.value_or(QString()).isEmpty());
    // A counter at 0 (or without a value) has handed out nothing yet.
    const bool fresh = missing || stored->nowNumber.value_or(0) < 1;
    BillNumberBrief counter;
    counter.billCode = billCode;
    counter.itemCode = itemCode;
    // Marks whatever gets written as changed here and waiting for upload.
    counter.syncStatus = 1;
    if (fresh) {
        result.serial = 1;
        counter.nowNumber = 1;
        result.write = counter;
    } else {
        // The value is present here, as an absent one counts as 0 and made the counter fresh.
        result.serial = *stored->nowNumber;
    }
    if (take) {
        counter.nowNumber = result.serial + 1;
        // Replaces the starting value of 1 that a fresh counter was given above.
        result.write = counter;
    }
    return result;
}

// A key is old only if it can be read as a date and the last day of every plausible reading lies
// before firstKeptDay; in doubt it is not old.
bool counterKeyIsOld(Period period, const QString &itemCode, const QDate &firstKeptDay,
                     const QDate &today)
{
    // Sorts out false readings of the digits. Next year is allowed because currentKeys builds
    // tomorrow's keys on 31 December too.
    const auto plausible = [&today](int year) { return year >= 1900 && year <= today.year() + 1; };
    bool placed = false;
    bool allOld = true;
    const auto place = [&](const QDate &lastDay) {
        placed = true;
        allOld = allOld && lastDay < firstKeptDay;
    };
    switch (period) {
    case Period::none:
        return false;
    case Period::year:
        if (const auto year = digitsAt(itemCode, 0, 4); year && plausible(*year))
            place(QDate(*year, 12, 31));
        break;
    case Period::month:
        // The month has one or two digits, so both are tried: 122024 reads as month 1 of 2202,
        // which is implausible, or as month 12 of 2024.
        for (const qsizetype monthDigits : {1, 2}) {
            const auto month = digitsAt(itemCode, 0, monthDigits);
            const auto year = digitsAt(itemCode, monthDigits, 4);
            if (!month || !year || *month < 1 || *month > 12 || !plausible(*year))
                continue;
            const QDate first(*year, *month, 1);
            place(first.addDays(first.daysInMonth() - 1));
        }
        break;
    case Period::day:
        // Some keys have two valid readings: 1112024 is 11 January or 1 November 2024. With
        // firstKeptDay at 1 June 2024 only the first is old, so the key is not.
        for (const qsizetype monthDigits : {1, 2}) {
            for (const qsizetype dayDigits : {1, 2}) {
                const auto month = digitsAt(itemCode, 0, monthDigits);
                const auto day = digitsAt(itemCode, monthDigits, dayDigits);
                const auto year = digitsAt(itemCode, monthDigits + dayDigits, 4);
                if (!month || !day || !year || !plausible(*year))
                    continue;
                const QDate date(*year, *month, *day);
                // Drops impossible dates such as month 0 or 30 February, so they have no say in
                // the result.
                if (date.isValid())
                    place(date);
            }
        }
        break;
    }
    // Without placed, a key that fits no date would count as old, since allOld starts out true.
    return placed && allOld;
}

} // namespace BillNumberRules
