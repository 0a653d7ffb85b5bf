#pragma once

#include "common/json.h"
#include "data/common/table_define.h"

#include <concepts>

// Base of every record that travels as JSON. Its reading counterpart is the
// type's static fromJson, handled as a "reader" function value.
class ToJsonSerializable {
public:
    virtual ~ToJsonSerializable() = default;
    virtual Json toJson() const = 0;
};

// Base of every record stored in a local table.
class TableEntityBase : public ToJsonSerializable {
public:
    virtual TableDefine getTableDefine() const = 0;
};

// Empty base of list filters.
class QueryCriteria : public ToJsonSerializable {};

// What the local provider and the data services need of a stored record type:
// its JSON form, its reader (which also reads a row map), its entity key and
// its table definition, built anew on each call.
template<typename T>
concept TableRecord = std::derived_from<T, TableEntityBase> &&
    requires(const T &record, const Json &json)
{
    {
        record.toJson()
        } -> std::same_as<Json>;
    {
        T::fromJson(json)
        } -> std::same_as<T>;
    {
        T::entityKey()
        } -> std::convertible_to<QString>;
    {
        T::tableDefine()
        } -> std::same_as<TableDefine>;
};
