/*
 * Reads and saves finalised takings on top of the generic record operations. A read collects its
 * SQL fragments and bound values in TakingConditions, with the order clause joined to the
 * condition text. The list read then runs in steps: the records, their creators' names through
 * _fillNames, and the payment methods' names last. A failed read of the records is answered as it
 * came, while a failed read of persons or methods is thrown and becomes the one failure answer.
 * Saving rewrites jsonDetail from the lines before the add.
 */
#include "finalise_taking_data_service.h"

#include "common/pos_error.h"
#include "dataservices/dept_user_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/model/list_json.h"
#include "dataservices/person_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "utils/string_util.h"
#include "utils/time/time_text.h"

#include <QHash>
#include <QStringList>

namespace {

// The conditions that both reads share, "1 = 1" first; the time bounds in
// the one form the rows' own times are written in.
struct TakingConditions {
    // With nothing else added, the joined text is still a complete condition, so an order clause
    // can follow it directly.
    QStringList parts{QStringLiteral("1 = 1")};
    SqlArgs args;

    // Adds the text and its value together. Each condition holds one question mark, so the values
    // stay in the order of their placeholders.
    void add(const char *condition, Json value)
    {
        parts.append(QLatin1String(condition));
        args.append(std::move(value));
    }
    void addWhenGiven(const char *condition, const std::optional<QString> &value,
                      bool isTime = false)
    {
        if (StringUtil::isNotEmptyString(value))
            add(condition, Json(isTime ? TimeText::asLocalText(*value) : *value));
    }
    // Both bounds are inclusive, and either may be absent, which leaves that side of the span
    // open.
    void addBillTimeSpan(const TakingRecordQuery &query)
    {
        addWhenGiven("localBillTime >= ?", query.startDate, true);
        addWhenGiven("localBillTime <= ?", query.endDate, true);
    }
    // The order text must bring its own leading space, as nothing is put between it and the last
    // condition.
    QString where(const char *order) const
    {
        return parts.join(QStringLiteral(" AND ")) + QLatin1String(order);
    }
};

} // namespace

QCoro::Task<ApiResponse<QList<FinaliseTakingBillBrief>>>
FinaliseTakingDataService::queryFinaliseTakingsAsync(TakingRecordQuery query)
{
    using Answer = ApiResponse<QList<FinaliseTakingBillBrief>>;
    try {
        TakingConditions conditions;
        conditions.addWhenGiven("machineID = ?", query.machineID);
        conditions.addBillTimeSpan(query);
        conditions.addWhenGiven("createBy = ?", query.operatorCode);
        // The order travels with the condition, so a server node keeps it.
        auto read = queryListAsync(
            {.whereArgs = conditions.args, .whereSql = conditions.where(" order by localEndTime")});
        ApiResponse<QList<FinaliseTakingBillBrief>> records = co_await read;
        if (!records.isSuccess())
            co_return records;
        if (!records.data || records.data->isEmpty())
            co_return Answer::success();

        // The list is moved out and the filled one put back by the next line; records.data must
        // not be read in between.
        auto names = _fillNames(std::move(*records.data), query.deptCode.value_or(QString()));
        records.data = co_await names;

        SettlementDataService settlements;
        auto readMethods = settlements.queryListAsync();
        const ApiResponse<QList<SettlementBrief>> methods = co_await readMethods;
        if (!methods.isSuccess())
            throw PosError(methods.message);
        QHash<QString, QString> methodNames;
        for (const SettlementBrief &method : methods.data.value_or(QList<SettlementBrief>())) {
            const QString code = method.ssCode.value_or(QString());
            // The first method with a code wins; a bare insert would let a later duplicate replace
            // its name.
            if (!methodNames.contains(code))
                methodNames.insert(code, method.ssName.value_or(QString()));
        }
        for (FinaliseTakingBillBrief &record : *records.data) {
            if (!record.items)
                continue;
            for (FinaliseTakingBillSubBrief &line : *record.items)
                line.ssName = methodNames.value(line.ssCode.value_or(QString()));
        }
        co_return records;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<QList<FinaliseTakingBillBrief>>
FinaliseTakingDataService::_fillNames(QList<FinaliseTakingBillBrief> records, QString deptCode)
{
    PersonDataService persons;
    auto readPersons = persons.queryListAsync({.whereSql = QStringLiteral("stopFlag=0")});
    const ApiResponse<QList<PersonBrief>> active = co_await readPersons;
    if (!active.isSuccess())
        throw PosError(active.message);
    QHash<QString, QString> personNames;
    for (const PersonBrief &person : active.data.value_or(QList<PersonBrief>())) {
        const QString userCode = person.userCode.value_or(QString());
        if (!personNames.contains(userCode))
            personNames.insert(userCode, person.personName.value_or(QString()));
    }
    DeptUserDataService users;
    // Each creator's user row is read once, however many records they made.
    QHash<QString, std::optional<QString>> userNames;
    for (FinaliseTakingBillBrief &record : records) {
        const QString creator = record.createBy.value_or(QString());
        const QString name = personNames.value(creator);
        // An active person with an empty name counts as not found, and the department user is
        // asked instead.
        if (!name.isEmpty()) {
            record.createByName = name;
            continue;
        }
        // Checked only at this point, so a query without deptCode still works as long as active
        // persons supply all the names.
        if (deptCode.isEmpty())
            throw PosError(InfraErrorCodes::parameterValidateError(QStringLiteral("deptCode")));
        if (!userNames.contains(creator)) {
            auto readUser = users.getByIdAsync(creator, deptCode);
            const ApiResponse<DeptUserBrief> user = co_await readUser;
            std::optional<QString> userName;
            if (user.hasSuccessData())
                userName = user.data->userName.value_or(QString());
            // A failed lookup is stored as nullopt, so it is not repeated for this creator, and
            // createByName then stays as it was.
            userNames.insert(creator, userName);
        }
        const std::optional<QString> userName = userNames.value(creator);
        if (userName)
            record.createByName = *userName;
    }
    co_return records;
}

QCoro::Task<ApiResponse<FinaliseTakingBillBrief>>
FinaliseTakingDataService::queryLastOneAsync(TakingRecordQuery query)
{
    using Answer = ApiResponse<FinaliseTakingBillBrief>;
    try {
        TakingConditions conditions;
        // Always a condition: a query without a till finds no record.
        conditions.add("machineID = ?", query.machineID ? Json(*query.machineID) : Json(nullptr));
        conditions.addBillTimeSpan(query);
        // Descending order with a limit of one makes the newest record the only row, which
        // queryOneAsync then hands back.
        auto read = queryOneAsync(conditions.where(" order by localEndTime desc limit 1"),
                                  std::nullopt, conditions.args);
        co_return co_await read;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<int>>
FinaliseTakingDataService::saveFinaliseTakingAsync(FinaliseTakingBillBrief record)
{
    // Whatever the provider type: a written row's detail text wins over its
    // lines, on a server node as here, so it must be the lines' own.
    record.jsonDetail =
        PosJson::dump(ListJson::toJson(record.items.value_or(QList<FinaliseTakingBillSubBrief>())));
    auto add = addAsync(std::move(record));
    co_return co_await add;
}
