#include "list_filter.h"

namespace ListFilterRules {

namespace {

// Visits the example's non-null values with their column's query type.
template<typename Visit>
void walkExample(const TableDefine &define, const std::optional<Json> &example, Visit visit)
{
    if (!example)
        return;
    for (auto it = example->begin(); it != example->end(); ++it) {
        if (it.value().is_null())
            continue;
        const QString key = QString::fromStdString(it.key());
        const TableColumnDefine *column = define.findColumn(key);
        // A value the table cannot match must not widen or break the query.
        if (!column)
            throw PosError(QStringLiteral("filter key \"%1\" is not a column of table %2")
                               .arg(key, define.tableName));
        visit(key, column->queryType.value_or(QueryTypes::exact), it.value());
    }
}

// The text a LIKE pattern is built from: a text as it is, anything else as JSON.
QString patternText(const Json &value)
{
    return value.is_string() ? value.get<QString>() : PosJson::dump(value);
}

} // namespace

QStringList whereConditions(const TableDefine &define, const std::optional<Json> &example,
                            const std::optional<QList<QueryCondition>> &customConditions)
{
    QStringList conditions;
    walkExample(define, example, [&](const QString &key, QueryTypes type, const Json &) {
        switch (type) {
        case QueryTypes::like:
        case QueryTypes::likeLeft:
        case QueryTypes::likeRight:
            conditions.append(key + QStringLiteral(" LIKE ?"));
            break;
        case QueryTypes::exactOrEmpty:
            conditions.append(QStringLiteral("(%1 = ? OR %1 IS NULL OR %1 = '')").arg(key));
            break;
        case QueryTypes::exact:
            conditions.append(key + QStringLiteral(" = ?"));
            break;
        }
    });
    if (customConditions) {
        for (const QueryCondition &condition : *customConditions)
            conditions.append(condition.buildCondition(define));
    }
    return conditions;
}

QList<Json> whereArgs(const TableDefine &define, const std::optional<Json> &example,
                      const std::optional<QList<QueryCondition>> &customConditions)
{
    QList<Json> args;
    walkExample(define, example, [&](const QString &, QueryTypes type, const Json &value) {
        switch (type) {
        case QueryTypes::like:
            args.append(Json(QStringLiteral("%") + patternText(value) + QStringLiteral("%")));
            break;
        case QueryTypes::likeLeft:
            args.append(Json(patternText(value) + QStringLiteral("%")));
            break;
        case QueryTypes::likeRight:
            args.append(Json(QStringLiteral("%") + patternText(value)));
            break;
        case QueryTypes::exactOrEmpty:
        case QueryTypes::exact:
            args.append(value);
            break;
        }
    });
    if (customConditions) {
        for (const QueryCondition &condition : *customConditions) {
            // The names are checked here too, so neither builder can pass one through.
            condition.buildCondition(define);
            args.append(condition.buildArgs());
        }
    }
    return args;
}

std::optional<QString> orderBy(const TableDefine &define, bool hasExample,
                               const std::optional<QString> &orderBy)
{
    if (orderBy && !orderBy->trimmed().isEmpty())
        return SqlNames::requireOrderBy(define, *orderBy);
    if (!hasExample)
        return std::nullopt;
    if (define.defaultOrderBy && !define.defaultOrderBy->trimmed().isEmpty())
        return define.defaultOrderBy;
    return std::nullopt;
}

} // namespace ListFilterRules
