#include "sim_numbering.h"

#include "common/pos_error.h"
#include "resource_table.h"
#include "utils/time/time_text.h"

#include <algorithm>

namespace {

// The failure texts the terminals show as the cloud sends them ("exits" is
// how the cloud spells it).
const QString s_unknownBillCode = QStringLiteral("bill code not exits");
const QString s_periodInvalid = QStringLiteral("Period is Invalid.");
const QString s_exceedsLength = QStringLiteral("BillCode Exceeds Length.");
constexpr qsizetype s_maxNumberLength = 30;

std::optional<QString> optionalText(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw PosError(QStringLiteral("\"%1\" is not a text.").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

// True or 1: cloud rows say true, rows stored by a terminal say 1.
bool flag(const Json &json, const char *key)
{
    const Json value = json.value(key, Json());
    return value == Json(true) || value == Json(1);
}

// One standard rule; every one pads its serial and drops the century.
struct StandardRule {
    const char *billCode;
    const char *billTypeCode;
    const char *billTypeName;
    const char *billName;
    const char *prefix;
    const char *glideMode;
    int numberLength;
    bool notIncludeYMN;
};

constexpr StandardRule s_standardRules[] = {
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
};

Json wireRule(const StandardRule &r)
{
    Json rule = Json::object();
    rule["billCode"] = r.billCode;
    rule["billName"] = r.billName;
    rule["billTypeCode"] = r.billTypeCode;
    rule["billTypeName"] = r.billTypeName;
    // The rule's prefix field is spelled so on the wire.
    rule["profix"] = *r.prefix ? Json(r.prefix) : Json();
    rule["glideMode"] = r.glideMode;
    rule["mGetMode"] = true;
    rule["getYearMode"] = true;
    rule["notIncludeYMN"] = r.notIncludeYMN;
    rule["numberLength"] = r.numberLength;
    rule["fillCipher"] = true;
    rule["includeItemCode"] = false;
    return rule;
}

enum class Period { day, month, year, none };

// What of a "bill" row makes a number; mGetMode and includeItemCode make nothing.
struct Rule {
    std::optional<Period> period;
    QString prefix;
    qint64 width = 1;
    bool padded = false;
    bool shortYear = false;
    bool periodLeftOut = false;
};

Rule ruleOf(const Json &row)
{
    Rule rule;
    const QString mode = optionalText(row, "glideMode").value_or(QString()).trimmed().toUpper();
    if (mode == QLatin1String("D"))
        rule.period = Period::day;
    else if (mode == QLatin1String("M"))
        rule.period = Period::month;
    else if (mode == QLatin1String("Y"))
        rule.period = Period::year;
    else if (mode == QLatin1String("L"))
        rule.period = Period::none;
    // Spelled so on the wire.
    rule.prefix = optionalText(row, "profix").value_or(QString());
    rule.width = PosJson::toInt64(row.value("numberLength", Json())).value_or(1);
    rule.padded = flag(row, "fillCipher");
    rule.shortYear = flag(row, "getYearMode");
    rule.periodLeftOut = flag(row, "notIncludeYMN");
    return rule;
}

QString fourDigitYear(const QDate &date)
{
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// The key of the counter a rule counts in: month and day without leading
// zeros and the year in four digits, as far as the period reaches, then the
// department and the machine flag, every "/" removed.
QString counterKey(Period period, const QDate &date, const QString &dept, const QString &machine)
{
    QString key;
    switch (period) {
    case Period::day:
        key = QString::number(date.month()) + QString::number(date.day()) + fourDigitYear(date);
        break;
    case Period::month:
        key = QString::number(date.month()) + fourDigitYear(date);
        break;
    case Period::year:
        key = fourDigitYear(date);
        break;
    case Period::none:
        break;
    }
    key += dept + machine;
    key.remove(QLatin1Char('/'));
    return key;
}

QString numberOf(const Rule &rule, Period period, const QDate &date, const QString &machine,
                 qint64 serial)
{
    QString periodText;
    switch (period) {
    case Period::day:
        periodText = fourDigitYear(date) + twoDigits(date.month()) + twoDigits(date.day());
        break;
    case Period::month:
        periodText = fourDigitYear(date) + twoDigits(date.month());
        break;
    case Period::year:
        periodText = fourDigitYear(date);
        break;
    case Period::none:
        break;
    }
    if (rule.shortYear)
        periodText = periodText.mid(2);
    QString number;
    if (!rule.prefix.isEmpty())
        number += rule.prefix + QLatin1Char('-');
    if (!rule.periodLeftOut && !periodText.isEmpty())
        number += periodText + QLatin1Char('-');
    number += machine;
    QString digits = QString::number(serial);
    if (rule.padded) {
        // Wider than any number may be fails the length check all the same.
        const qint64 width = std::min<qint64>(rule.width, s_maxNumberLength + 1);
        digits = digits.rightJustified(width, QLatin1Char('0'));
    }
    number += digits;
    if (number.size() > s_maxNumberLength)
        throw PosError(s_exceedsLength);
    return number;
}

Json counterJson(const QString &billCode, const QString &itemCode, qint64 value)
{
    return Json{
        {"billCode", billCode}, {"itemCode", itemCode}, {"nowNumber", value}, {"syncStatus", 0}};
}

} // namespace

namespace SimNumbering {

Json standardRules()
{
    Json rules = Json::array();
    for (const StandardRule &rule : s_standardRules)
        rules.push_back(wireRule(rule));
    return rules;
}

Json addCounter(SimStore &store, const Json &counter)
{
    const QString billCode = optionalText(counter, "billCode").value_or(QString()).trimmed();
    const QString itemCode = optionalText(counter, "itemCode").value_or(QString()).trimmed();
    const std::optional<qint64> now = PosJson::toInt64(counter.value("nowNumber", Json()));
    if (billCode.isEmpty() || itemCode.isEmpty() || !now)
        throw PosError(
            QStringLiteral("A counter needs \"billCode\", \"itemCode\" and \"nowNumber\"."));
    return counterJson(billCode, itemCode, store.raiseCounter(billCode, itemCode, *now));
}

std::vector<QByteArray> listCounters(const SimStore &store, const Json &query)
{
    const QStringList billCodes = optionalText(query, "billCodes")
                                      .value_or(QString())
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList keys;
    for (const char *key : {"itemCode1", "itemCode2", "itemCode3"})
        if (const auto code = optionalText(query, key))
            keys.append(*code);
    const auto list = query.find("itemCodes");
    if (list != query.end() && list->is_array())
        for (const Json &code : *list)
            keys.append(ResourceTable::keyText(code));
    keys.removeDuplicates();
    std::vector<QByteArray> rows;
    for (const QString &billCode : billCodes)
        for (const QString &key : keys)
            if (const auto value = store.counter(billCode.trimmed(), key))
                rows.push_back(PosJson::dumpUtf8(counterJson(billCode.trimmed(), key, *value)));
    return rows;
}

Json billNumber(SimStore &store, const Json &request)
{
    const QString billCode = optionalText(request, "billCode").value_or(QString());
    const std::optional<QString> dateText = optionalText(request, "billDate");
    const std::optional<QDateTime> billDate =
        dateText ? TimeText::tryParse(*dateText, TimeText::Zoneless::Local) : std::nullopt;
    if (!billDate)
        throw PosError(QStringLiteral("\"billDate\" is not a date."));
    // A zone-less date is the shop's own calendar date.
    const QDate date = billDate->toLocalTime().date();
    const QString dept = optionalText(request, "deptCode").value_or(QString());
    const QString machine = optionalText(request, "machineSimpleFlag").value_or(QString());
    const bool take = request.value("option", Json()) == Json(1);

    std::optional<Rule> rule;
    if (const auto stored = store.get(QStringLiteral("bill"), billCode)) {
        rule = ruleOf(PosJson::parse(stored->json));
    } else {
        for (const StandardRule &standard : s_standardRules)
            if (billCode == QLatin1String(standard.billCode))
                rule = ruleOf(wireRule(standard));
    }
    if (!rule)
        throw PosError(s_unknownBillCode);
    if (!rule->period)
        throw PosError(s_periodInvalid);
    const QString itemCode = counterKey(*rule->period, date, dept, machine);
    // A counter at 0, or none, has handed out nothing yet.
    const qint64 now = store.counter(billCode, itemCode).value_or(0);
    const qint64 serial = std::max<qint64>(now, 1);
    // Made before the counter moves: a number too long burns no serial.
    const QString number = numberOf(*rule, *rule->period, date, machine, serial);
    if (take)
        store.setCounter(billCode, itemCode, serial + 1);
    else if (now < 1)
        store.setCounter(billCode, itemCode, serial);
    return Json{{"billId", 0}, {"billNumberCode", number}, {"clientID", nullptr}};
}

} // namespace SimNumbering
