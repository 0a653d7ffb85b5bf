#include "sim_numbering.h"

#include "common/pos_error.h"
#include "resource_table.h"
#include "services/sequence/service/bill_number_rules.h"
#include "utils/time/time_text.h"

namespace {

std::optional<QString> optionalText(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw PosError(QStringLiteral("\"%1\" is not a text.").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

bool flag(const Json &json, const char *key)
{
    const Json value = json.value(key, Json());
    return value == Json(true) || value == Json(1);
}

// The rule as the shared numbering functions take it, filled from the
// simulator's own stored row.
BillBrief ruleOf(const Json &row)
{
    BillBrief rule;
    rule.billCode = optionalText(row, "billCode");
    rule.billName = optionalText(row, "billName");
    rule.billTypeCode = optionalText(row, "billTypeCode");
    rule.billTypeName = optionalText(row, "billTypeName");
    // Spelled so on the wire.
    rule.profix = optionalText(row, "profix");
    rule.glideMode = optionalText(row, "glideMode");
    rule.mGetMode = flag(row, "mGetMode");
    rule.getYearMode = flag(row, "getYearMode");
    rule.notIncludeYMN = flag(row, "notIncludeYMN");
    rule.numberLength = PosJson::toInt64(row.value("numberLength", Json())).value_or(1);
    rule.fillCipher = flag(row, "fillCipher");
    rule.includeItemCode = flag(row, "includeItemCode");
    return rule;
}

Json counterJson(const QString &billCode, const QString &itemCode, qint64 value)
{
    return Json{
        {"billCode", billCode}, {"itemCode", itemCode}, {"nowNumber", value}, {"syncStatus", 0}};
}

} // namespace

namespace SimNumbering {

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

    std::optional<BillBrief> rule;
    if (const auto stored = store.get(QStringLiteral("bill"), billCode))
        rule = ruleOf(PosJson::parse(stored->json));
    else
        rule = BillNumberRules::builtInRule(billCode);
    if (!rule)
        throw PosError(BillNumberRules::unknownBillCode);
    const QString itemCode = BillNumberRules::counterKey(*rule, date, dept, machine);
    std::optional<BillNumberBrief> counter;
    if (const auto value = store.counter(billCode, itemCode)) {
        counter.emplace();
        counter->billCode = billCode;
        counter->itemCode = itemCode;
        counter->nowNumber = *value;
    }
    const BillNumberRules::CounterTake taken =
        BillNumberRules::takeFromCounter(counter, billCode, itemCode, take);
    // Assembled before the counter moves: a number too long burns no serial.
    const QString number = BillNumberRules::assembleNumber(*rule, date, machine, taken.serial);
    if (taken.write && taken.write->nowNumber)
        store.setCounter(billCode, itemCode, *taken.write->nowNumber);
    return Json{{"billId", 0}, {"billNumberCode", number}, {"clientID", nullptr}};
}

} // namespace SimNumbering
