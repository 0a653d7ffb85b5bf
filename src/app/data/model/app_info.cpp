/*
 * Defines how an AppInfo is read from JSON and written back, through one schema built on first use
 * that ties each key to its member. The three flags and the package size have their own read,
 * write and clear functions, and their readers throw KindMismatch on a value of the wrong kind.
 */
#include "app_info.h"

#include <cmath>

// Pairs with the extern template declaration in the header: the schema's code for this type is
// generated here once.
template class RecordSchema<AppInfo>;

namespace {

// Written as true only when true; an absent or false flag is written as null.
FieldDef<AppInfo> appInfoTrueOnlyFlag(const char *key, std::optional<bool> AppInfo::*member)
{
    return Fields<AppInfo>::custom(
        QString::fromLatin1(key),
        [member](AppInfo &r, const Json &v) {
            // Nothing is converted: 1 or "true" is refused like any other value that is not a
            // boolean.
            if (!v.is_boolean())
                throw RecordFields::KindMismatch{QStringLiteral("a truth value"), {}};
            r.*member = v.get<bool>();
        },
        [member](const AppInfo &r) { return (r.*member).value_or(false) ? Json(true) : Json(); },
        [member](AppInfo &r) { r.*member = std::nullopt; });
}

} // namespace

const RecordSchema<AppInfo> &AppInfo::schema()
{
    using F = Fields<AppInfo>;
    using R = AppInfo;
    static const RecordSchema<R> s{
        QStringLiteral("AppInfo"),
        {
            appInfoTrueOnlyFlag("isForce", &R::isForce),
            appInfoTrueOnlyFlag("hasUpdate", &R::hasUpdate),
            appInfoTrueOnlyFlag("isIgnorable", &R::isIgnorable),
            F::text("versionCode", &R::versionCode),
            F::text("versionName", &R::versionName),
            F::text("updateLog", &R::updateLog),
            F::text("apkUrl", &R::apkUrl),
            // Any number, its fraction cut off.
            F::custom(
                "apkSize",
                [](R &r, const Json &v) {
                    if (!v.is_number())
                        throw RecordFields::KindMismatch{QStringLiteral("a number"), {}};
                    // 1048576.9 becomes 1048576. Whole numbers skip the double, which could not
                    // hold each of them exactly above 2^53.
                    r.apkSize = v.is_number_float() ? qint64(std::trunc(v.get<double>()))
                                                    : v.get<qint64>();
                },
                [](const R &r) { return r.apkSize ? Json(*r.apkSize) : Json(); },
                [](R &r) { r.apkSize = std::nullopt; }),
        }};
    return s;
}
