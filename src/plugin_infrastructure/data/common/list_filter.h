#pragma once

#include "data/common/query_condition.h"
#include "data/common/record_fields.h"
#include "data/common/sql_names.h"

#include <optional>
#include <utility>

// The statement parts of a list filter, for the table of `define`; `example`
// is the JSON form of the filter's example record. Shared by every record
// type, so that they are compiled once.
namespace ListFilterRules {
QStringList whereConditions(const TableDefine &define, const std::optional<Json> &example,
                            const std::optional<QList<QueryCondition>> &customConditions);
QList<Json> whereArgs(const TableDefine &define, const std::optional<Json> &example,
                      const std::optional<QList<QueryCondition>> &customConditions);
std::optional<QString> orderBy(const TableDefine &define, bool hasExample,
                               const std::optional<QString> &orderBy);
} // namespace ListFilterRules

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
    std::optional<Json> example() const
    {
        return filter ? std::optional<Json>(filter->toJson()) : std::nullopt;
    }
};

template<typename T>
requires TableRecord<T> QStringList ListFilter<T>::buildWhereConditions()
const
{
    return ListFilterRules::whereConditions(T::tableDefine(), example(), customConditions);
}

template<typename T>
requires TableRecord<T> QList<Json> ListFilter<T>::buildWhereArgs()
const
{
    return ListFilterRules::whereArgs(T::tableDefine(), example(), customConditions);
}

template<typename T>
requires TableRecord<T> std::optional<QString> ListFilter<T>::buildOrderBy()
const
{
    return ListFilterRules::orderBy(T::tableDefine(), filter.has_value(), orderBy);
}
