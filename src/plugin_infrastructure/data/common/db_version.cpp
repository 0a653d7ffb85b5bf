/*
 * Stores the version and synchronisation marks of the local tables and turns the marks into text
 * for display. The three getters share one helper, which leaves the stored value untouched, so the
 * raw mark stays available in the members.
 */
#include "db_version.h"

#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QDateTime>

template class RecordSchema<DbVersion>;

static_assert(TableRecord<DbVersion>, "the provider reads and writes DbVersion rows");

namespace {

// The cloud's times without a zone are UTC; the mark is shown in local time.
QString secondDetailText(const std::optional<QString> &iso)
{
    // A text of blanks counts as empty, like an unset mark.
    if (!iso || iso->trimmed().isEmpty())
        return QStringLiteral("/");
    // Text that cannot be parsed is shown as stored, so a malformed mark stays visible instead of
    // passing for an empty one.
    const auto instant = TimeText::tryParse(iso->trimmed(), TimeText::Zoneless::Utc);
    if (!instant)
        return *iso;
    // At UTC+7 a stored "2024-05-01T08:00:00" is taken as 08:00 UTC and shows as "1/5/2024
    // 15:00:00".
    return BrannixDateTime::getSecondDetailString(instant->toLocalTime());
}

} // namespace

QString DbVersion::getLastEditAt() const
{
    return secondDetailText(lastEditAt);
}
QString DbVersion::getLastPullAt() const
{
    return secondDetailText(lastPullAt);
}
QString DbVersion::getLastPushAt() const
{
    return secondDetailText(lastPushAt);
}

const RecordSchema<DbVersion> &DbVersion::schema()
{
    using F = Fields<DbVersion>;
    static const RecordSchema<DbVersion> s{
        QStringLiteral("DbVersion"),
        StoredTable(QStringLiteral("gy_dbversion"), 1.0),
        {
            F::text("id", &DbVersion::id).column("nvarchar(50)").primaryKey(),
            F::number("version", &DbVersion::version).column("DOUBLE"),
            F::text("lastEditAt", &DbVersion::lastEditAt).column("nvarchar(50)"),
            F::text("lastPullAt", &DbVersion::lastPullAt).column("nvarchar(50)", 1.1),
            F::text("lastPushAt", &DbVersion::lastPushAt).column("nvarchar(50)", 1.1),
            F::text("reason", &DbVersion::reason).column("nvarchar(255)", 1.1),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_dbVersionSchema = DbVersion::schema();
} // namespace
