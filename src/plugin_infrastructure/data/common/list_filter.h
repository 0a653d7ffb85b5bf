#pragma once

#include "data/common/query_condition.h"
#include "data/common/record_fields.h"
#include "data/common/sql_names.h"

#include <optional>
#include <utility>

// A list query by example: the non-null JSON values of `filter` are the
// wanted values, matched by each column's query type; further conditions,
// order, limit and offset come beside it. The conditions are joined with AND
// by the caller. Everything that reaches SQL text is checked against T's
// definition, since a filter arrives from the network.
template<typename T>
requires TableRecord<T>
class ListFilter : public JsonRecord<ListFilter<T>, QueryCriteria> {
public:
    std::optional<T> filter;
    std::optional<QList<QueryCondition>> customConditions;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
    std::optional<QString> orderBy;

    static ListFilter fromJson(const Json &json, RecordReader<T> reader)
    {
        return schema().read(json, ReadContext::withReader<T>(std::move(reader)));
    }
    static ListFilter fromJson(const Json &json) { return schema().read(json); }

    // The example record's conditions, then every custom condition (with or
    // without an example record).
    QStringList buildWhereConditions() const;
    // The bound values of those conditions, in the same order.
    QList<Json> buildWhereArgs() const;
    // orderBy when given, else the table's default order when there is an
    // example record, else nothing.
    std::optional<QString> buildOrderBy() const;
    std::pair<std::optional<qint64>, std::optional<qint64>> buildLimitOffset() const
    {
        return {limit, offset};
    }

    static const RecordSchema<ListFilter> &schema()
    {
        using F = Fields<ListFilter>;
        static const RecordSchema<ListFilter> s{
            QStringLiteral("ListFilter"),
            {
                F::record("filter", &ListFilter::filter).whenPresent(),
                F::recordList("customConditions", &ListFilter::customConditions).whenPresent(),
                F::integer("limit", &ListFilter::limit),
                F::integer("offset", &ListFilter::offset),
                F::text("orderBy", &ListFilter::orderBy),
            }};
        return s;
    }

private:
    template<typename Visit> void walkFilter(const TableDefine &define, Visit visit) const;
};

template<typename T>
requires TableRecord<T>
template<typename Visit>
void ListFilter<T>::walkFilter(const TableDefine &define, Visit visit) const
{
    if (!filter)
        return;
    const Json json = filter->toJson();
    for (auto it = json.begin(); it != json.end(); ++it) {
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

namespace ListFilterText {
// The text a LIKE pattern is built from: a text as it is, anything else as JSON.
inline QString of(const Json &value)
{
    return value.is_string() ? value.get<QString>() : PosJson::dump(value);
}
} // namespace ListFilterText

template<typename T>
requires TableRecord<T> QStringList ListFilter<T>::buildWhereConditions()
const
{
    const TableDefine define = T::tableDefine();
    QStringList conditions;
    walkFilter(define, [&](const QString &key, QueryTypes type, const Json &) {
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

template<typename T>
requires TableRecord<T> QList<Json> ListFilter<T>::buildWhereArgs()
const
{
    const TableDefine define = T::tableDefine();
    QList<Json> args;
    walkFilter(define, [&](const QString &, QueryTypes type, const Json &value) {
        switch (type) {
        case QueryTypes::like:
            args.append(
                Json(QStringLiteral("%") + ListFilterText::of(value) + QStringLiteral("%")));
            break;
        case QueryTypes::likeLeft:
            args.append(Json(ListFilterText::of(value) + QStringLiteral("%")));
            break;
        case QueryTypes::likeRight:
            args.append(Json(QStringLiteral("%") + ListFilterText::of(value)));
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

template<typename T>
requires TableRecord<T> std::optional<QString> ListFilter<T>::buildOrderBy()
const
{
    const TableDefine define = T::tableDefine();
    if (orderBy && !orderBy->trimmed().isEmpty())
        return SqlNames::requireOrderBy(define, *orderBy);
    if (!filter)
        return std::nullopt;
    if (define.defaultOrderBy && !define.defaultOrderBy->trimmed().isEmpty())
        return define.defaultOrderBy;
    return std::nullopt;
}
