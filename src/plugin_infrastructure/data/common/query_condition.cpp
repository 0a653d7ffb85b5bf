#include "query_condition.h"

#include "data/common/sql_names.h"

template class RecordSchema<QueryCondition>;

const RecordSchema<QueryCondition> &QueryCondition::schema()
{
    using F = Fields<QueryCondition>;
    static const RecordSchema<QueryCondition> s{
        QStringLiteral("QueryCondition"),
        {
            F::text("fieldName", &QueryCondition::fieldName),
            F::text("operatorStr", &QueryCondition::operatorStr),
            // Any JSON value, taken unchanged.
            F::custom(
                "value", [](QueryCondition &c, const Json &v) { c.value = v; },
                [](const QueryCondition &c) { return c.value.value_or(Json(nullptr)); },
                [](QueryCondition &c) { c.value.reset(); }),
            F::textList("listValue", &QueryCondition::listValue).whenPresent(),
        }};
    return s;
}

QString QueryCondition::checkedOperator() const
{
    const QString op = SqlNames::requireOperator(operatorStr.value_or(QString()));
    checkListValue(op.toUpper());
    return op;
}

void QueryCondition::checkListValue(const QString &upperOperator) const
{
    if (upperOperator == QLatin1String("IN") && !listValue)
        throw PosError(
            QStringLiteral("IN of %1 needs listValue").arg(fieldName.value_or(QString())));
    if (upperOperator == QLatin1String("BETWEEN") && (!listValue || listValue->size() != 2))
        throw PosError(QStringLiteral("BETWEEN 操作符的值必须是一个包含两个元素的 List"));
}

QString QueryCondition::buildCondition(const TableDefine &define) const
{
    const QString field = SqlNames::requireColumn(define, fieldName.value_or(QString()));
    const QString op = checkedOperator();
    const QString upper = op.toUpper();
    if (upper == QLatin1String("IN"))
        return field + QStringLiteral(" IN (") +
               QStringList(listValue->size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
               QLatin1Char(')');
    if (upper == QLatin1String("BETWEEN"))
        return field + QStringLiteral(" BETWEEN ? AND ?");
    return field + QLatin1Char(' ') + op + QStringLiteral(" ?");
}

QList<Json> QueryCondition::buildArgs() const
{
    const QString upper = checkedOperator().toUpper();
    QList<Json> args;
    if (upper == QLatin1String("IN") || upper == QLatin1String("BETWEEN")) {
        for (const QString &v : *listValue)
            args.append(Json(v));
        return args;
    }
    args.append(value.value_or(Json(nullptr)));
    return args;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_queryConditionSchema = QueryCondition::schema();
} // namespace
