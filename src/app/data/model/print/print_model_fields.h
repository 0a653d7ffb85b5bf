#pragma once

#include "data/common/record_fields.h"
#include "utils/number_extensions.h"

#include <functional>

// Field kinds the print models share: their data documents are read by
// templates, which test truth values as true/false.
namespace PrintModelFields {

// A money text other than the zero money text.
inline bool nonZeroMoney(const std::optional<QString> &money)
{
    return money && *money != DoubleDisplay::toMoneyString(0);
}

// R is the record, C the class that declares the member (a shared header).
template<typename R, typename C> FieldDef<R> truth(QString key, std::optional<bool> C::*member)
{
    return Fields<R>::triState(std::move(key), member, FlagRead::trueOrOne, FlagWrite::trueFalse);
}

template<typename R> FieldDef<R> truthFlag(QString key, bool R::*member)
{
    return Fields<R>::flag(std::move(key), member, FlagRead::trueOrOne, FlagWrite::trueFalse);
}

// A key worked out at writing; never read back.
template<typename R> FieldDef<R> computed(QString key, std::function<Json(const R &)> write)
{
    return Fields<R>::custom(std::move(key), [](R &, const Json &) {}, std::move(write), [](R &) {});
}

// Whatever JSON value arrives; null reads as empty.
template<typename R> FieldDef<R> anyValue(QString key, std::optional<Json> R::*member)
{
    return Fields<R>::custom(
        std::move(key),
        [member](R &record, const Json &value) {
            record.*member = value.is_null() ? std::nullopt : std::optional<Json>(value);
        },
        [member](const R &record) { return (record.*member).value_or(Json()); },
        [member](R &record) { (record.*member).reset(); });
}

} // namespace PrintModelFields
