/*
 * Maps a warehouse between its JSON keys and the columns of gy_warehouse through a single schema,
 * which is built on first use and then shared by reference.
 */
#include "ware_house_brief.h"

template class RecordSchema<WareHouseBrief>;

static_assert(TableRecord<WareHouseBrief>);

const RecordSchema<WareHouseBrief> &WareHouseBrief::schema()
{
    using F = Fields<WareHouseBrief>;
    using W = WareHouseBrief;
    // No separate column order is given here. Both flags read anything but true or 1 as false,
    // because their members are plain bools and have no way to hold an absent value.
    static const RecordSchema<WareHouseBrief> s{
        QStringLiteral("WareHouseBrief"),
        StoredTable(QStringLiteral("gy_warehouse"), 1),
        {
            F::text("wareHouseCode", &W::wareHouseCode).column("nvarchar(50)").primaryKey(),
            F::text("identityCode", &W::identityCode).column("nvarchar(50)"),
            F::text("wareHouseName", &W::wareHouseName).column("nvarchar(50)"),
            F::text("deptCode", &W::deptCode).column("nvarchar(50)"),
            F::flag("positionEnabled", &W::positionEnabled, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN"),
            F::flag("isDefectiveLocation", &W::isDefectiveLocation, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN", 1.1),
            F::text("updateAt", &W::updateAt).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_wareHouseBriefSchema = WareHouseBrief::schema();
} // namespace
