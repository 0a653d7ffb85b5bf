#pragma once

#include "data/common/record_fields.h"

#include <QDateTime>

#include <optional>

// Field rows shared by the loyalty records of members, guests and coupons.
namespace MemberCouponFields {

// The local date and time of a count of milliseconds since 1970-01-01 UTC;
// anything but a whole number, or a count beyond the range of dates, throws
// KindMismatch.
QDateTime localTimeOfMillis(const Json &value);
// The local text form in which the loyalty records write their times.
Json writeLocalTime(const QDateTime &time);

// A time that the backend sends as milliseconds; written as the record holds
// it, a local date and time.
template<typename R, typename C>
FieldDef<R> millisTime(QString key, std::optional<QDateTime> C::*member)
{
    std::optional<QDateTime> R::*m = member;
    return Fields<R>::custom(
        std::move(key), [m](R &record, const Json &value) { record.*m = localTimeOfMillis(value); },
        [m](const R &record) { return record.*m ? writeLocalTime(*(record.*m)) : Json(nullptr); },
        [m](R &record) { record.*m = std::nullopt; });
}

// A field read from the key with a capital initial and written under the key
// with a small one: the pair of rows the reader and the writer take.
template<typename R, typename C>
std::vector<FieldDef<R>> capitalReadText(const QString &writerKey,
                                         std::optional<QString> C::*member)
{
    std::optional<QString> R::*m = member;
    FieldDef<R> reader = Fields<R>::text(writerKey.left(1).toUpper() + writerKey.mid(1), member);
    reader.neverWritten = true;
    FieldDef<R> writer = Fields<R>::placeholder(writerKey).writeWith(
        [m](const R &record) { return record.*m ? Json(*(record.*m)) : Json(nullptr); });
    return {std::move(reader), std::move(writer)};
}

} // namespace MemberCouponFields
