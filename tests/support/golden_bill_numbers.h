#pragma once

#include "common/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <ostream>
#include <vector>

// Bill numbers the terminal and the cloud simulator must both make. Both
// sides are tested against this one table, so that a numbering fault on
// either side shows instead of being agreed with.
//
// A row either names a standard rule by its bill code, or gives its own rule
// in the cloud's wire form, stored under goldenBillCode. The counter of the
// expected key stands at `serial` before the take: a side that builds
// another key starts a fresh counter at 1 and makes another number.
struct GoldenBillNumber {
    const char *name;
    // A standard rule's bill code, or nullptr for the rule below.
    const char *standardRule = nullptr;
    // The period mode; nullptr leaves it out.
    const char *glideMode = nullptr;
    // The prefix, spelled so on the wire; nullptr leaves it out.
    const char *profix = nullptr;
    qint64 numberLength = 3;
    bool fillCipher = true;
    bool getYearMode = true;
    bool notIncludeYMN = false;
    const char *billDate = "2026-12-20";
    const char *deptCode = "D001";
    const char *machineSimpleFlag = "M1";
    qint64 serial = 7;
    // nullptr when the rule has no valid period, or there is no rule.
    const char *counterKey = nullptr;
    // nullptr when the take fails with `failure`.
    const char *number = nullptr;
    const char *failure = nullptr;
};

// A failing row is named, not dumped as bytes.
inline void PrintTo(const GoldenBillNumber &row, std::ostream *os)
{
    *os << row.name;
}

// A code without a standard rule: only the row's own rule can number it.
inline const QString goldenBillCode = QStringLiteral("9001");

inline const std::vector<GoldenBillNumber> &goldenBillNumbers()
{
    static const std::vector<GoldenBillNumber> rows{
        // The standard rules.
        {.name = "PurchaseOrder",
         .standardRule = "1120",
         .counterKey = "12202026D001M1",
         .number = "PO-261220-M1007"},
        {.name = "SalesOrder",
         .standardRule = "1220",
         .counterKey = "12202026D001M1",
         .number = "SO-261220-M1007"},
        {.name = "Receipt",
         .standardRule = "0210",
         .counterKey = "12202026D001M1",
         .number = "INV-261220-M1007"},
        {.name = "Recharge",
         .standardRule = "0213",
         .counterKey = "12202026D001M1",
         .number = "ARR-261220-M1007"},
        {.name = "RefundReceipt",
         .standardRule = "0220",
         .counterKey = "12202026D001M1",
         .number = "RINV-261220-M1007"},
        {.name = "EftByMonthWithoutPrefix",
         .standardRule = "0215",
         .counterKey = "122026D001M1",
         .number = "2612-M1000007"},
        {.name = "CartonByYearWithoutPeriod",
         .standardRule = "1233",
         .counterKey = "2026D001M1",
         .number = "PKG-M10007"},
        {.name = "StockTakeByMonth",
         .standardRule = "1030",
         .counterKey = "122026D001M1",
         .number = "TD-2612-M1007"},
        {.name = "ReceiveInByMonth",
         .standardRule = "1011",
         .counterKey = "122026D001M1",
         .number = "PS-2612-M1007"},
        {.name = "OtherIn",
         .standardRule = "1018",
         .counterKey = "12202026D001M1",
         .number = "RK-261220-M1007"},
        {.name = "CancelOrder",
         .standardRule = "1035",
         .counterKey = "12202026D001M1",
         .number = "CSO-261220-M1007"},
        // Listed for the counter exchange, yet without a rule.
        {.name = "CodeWithoutRule", .standardRule = "1402", .failure = "bill code not exits"},

        // Rules of their own.
        {.name = "ModeTrimmedAndUpperCase",
         .glideMode = " d",
         .profix = "SO",
         .serial = 12,
         .counterKey = "12202026D001M1",
         .number = "SO-261220-M1012"},
        {.name = "NoPeriod",
         .glideMode = "L",
         .profix = "SO",
         .counterKey = "D001M1",
         .number = "SO-M1007"},
        {.name = "FullYearWithoutPrefix",
         .glideMode = "Y",
         .numberLength = 2,
         .getYearMode = false,
         .serial = 5,
         .counterKey = "2026D001M1",
         .number = "2026-M105"},
        {.name = "FullYearAndMonth",
         .glideMode = "M",
         .profix = "TD",
         .getYearMode = false,
         .counterKey = "122026D001M1",
         .number = "TD-202612-M1007"},
        {.name = "DayLeftOutOfTheNumber",
         .glideMode = "D",
         .profix = "SO",
         .notIncludeYMN = true,
         .counterKey = "12202026D001M1",
         .number = "SO-M1007"},
        {.name = "Unpadded",
         .glideMode = "D",
         .profix = "SO",
         .fillCipher = false,
         .counterKey = "12202026D001M1",
         .number = "SO-261220-M17"},
        {.name = "LongerSerialNotCut",
         .glideMode = "D",
         .profix = "SO",
         .serial = 1234,
         .counterKey = "12202026D001M1",
         .number = "SO-261220-M11234"},
        {.name = "DayKeyWithoutLeadingZeros",
         .glideMode = "D",
         .profix = "SO",
         .billDate = "2027-01-05",
         .serial = 3,
         .counterKey = "152027D001M1",
         .number = "SO-270105-M1003"},
        {.name = "MonthKeyWithoutLeadingZero",
         .glideMode = "M",
         .profix = "TD",
         .billDate = "2027-01-05",
         .serial = 3,
         .counterKey = "12027D001M1",
         .number = "TD-2701-M1003"},
        {.name = "LeapDay",
         .glideMode = "D",
         .profix = "SO",
         .billDate = "2028-02-29",
         .counterKey = "2292028D001M1",
         .number = "SO-280229-M1007"},
        {.name = "EmptyDepartment",
         .glideMode = "D",
         .profix = "SO",
         .deptCode = "",
         .counterKey = "12202026M1",
         .number = "SO-261220-M1007"},
        // Slashes leave the key, not the number.
        {.name = "SlashesInDepartmentAndFlag",
         .glideMode = "D",
         .profix = "SO",
         .billDate = "2026-03-09",
         .deptCode = "A/B",
         .machineSimpleFlag = "M/1",
         .counterKey = "392026ABM1",
         .number = "SO-260309-M/1007"},
        {.name = "ThirtyCharacters",
         .glideMode = "L",
         .profix = "ABCDEFGHIJKLMNOPQRSTUVWX",
         .counterKey = "D001M1",
         .number = "ABCDEFGHIJKLMNOPQRSTUVWX-M1007"},
        {.name = "ThirtyOneCharacters",
         .glideMode = "L",
         .profix = "ABCDEFGHIJKLMNOPQRSTUVWXY",
         .counterKey = "D001M1",
         .failure = "BillCode Exceeds Length."},
        {.name = "HugeWidth",
         .glideMode = "L",
         .profix = "SO",
         .numberLength = 1000000000,
         .counterKey = "D001M1",
         .failure = "BillCode Exceeds Length."},
        {.name = "AbsentMode", .profix = "SO", .failure = "Period is Invalid."},
        {.name = "UnknownMode", .glideMode = "W", .profix = "SO", .failure = "Period is Invalid."},
    };
    return rows;
}

// The rows of standard rules, or those of their own.
inline std::vector<GoldenBillNumber> goldenBillNumbers(bool standard)
{
    std::vector<GoldenBillNumber> rows;
    for (const GoldenBillNumber &row : goldenBillNumbers())
        if ((row.standardRule != nullptr) == standard)
            rows.push_back(row);
    return rows;
}

inline QString goldenBillCodeOf(const GoldenBillNumber &row)
{
    return row.standardRule ? QString::fromLatin1(row.standardRule) : goldenBillCode;
}

// A row's own rule as the cloud sends it.
inline Json goldenRule(const GoldenBillNumber &row)
{
    const auto text = [](const char *value) { return value ? Json(value) : Json(); };
    return Json{{"billCode", goldenBillCode.toStdString()},
                {"billName", "Golden"},
                {"billTypeCode", "Golden_Main"},
                {"billTypeName", "Golden"},
                {"profix", text(row.profix)},
                {"glideMode", text(row.glideMode)},
                {"mGetMode", true},
                {"getYearMode", row.getYearMode},
                {"notIncludeYMN", row.notIncludeYMN},
                {"numberLength", row.numberLength},
                {"fillCipher", row.fillCipher},
                {"includeItemCode", false},
                {"updateAt", nullptr}};
}

// The bill date as a request holds it: the shop's local time.
inline QDateTime goldenBillDate(const GoldenBillNumber &row)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(row.billDate), Qt::ISODate),
                     QTime(10, 0), Qt::LocalTime);
}
