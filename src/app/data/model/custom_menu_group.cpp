/*
 * Describes a custom menu group as a table row and as exchanged JSON, copies between the two
 * classes and does the version arithmetic. Each class has its own schema, and toDTO and
 * toLocalModel carry the shared fields across one by one. A new shared field therefore needs both
 * schemas and both copies, or it is silently lost on the way. The sync status exists only in the
 * stored class and the buttons only in the DTO, so neither crosses.
 */
#include "custom_menu_group.h"

#include "utils/decimal.h"

template class RecordSchema<CustomMenuGroup>;
template class RecordSchema<CustomMenuGroupDTO>;

// Stops the build here if the class no longer meets what a stored table record needs.
static_assert(TableRecord<CustomMenuGroup>);

const RecordSchema<CustomMenuGroup> &CustomMenuGroup::schema()
{
    using F = Fields<CustomMenuGroup>;
    using R = CustomMenuGroup;
    // The column order is stated apart from the field list below, which runs in a different order.
    // The same names stand in both, so a new column has to be added twice.
    static const RecordSchema<CustomMenuGroup> s{
        QStringLiteral("CustomMenuGroup"),
        StoredTable(QStringLiteral("gy_custommenugroup"), 1)
            .columnsInOrder({"clientGroupID", "pid", "deptCode", "groupName", "row", "column",
                             "pageCount", "pageJson", "syncStatus", "stopFlag", "localBillTime",
                             "dVersion"}),
        {
            F::integer("pid", &R::pid).column("BIGINT"),
            F::text("deptCode", &R::deptCode).column("nvarchar(50)"),
            F::text("clientGroupID", &R::clientGroupID).column("nvarchar(50)").primaryKey(),
            F::text("groupName", &R::groupName).column("nvarchar(50)"),
            // Added to older tables by the upgrade: its version is above the table's.
            F::text("localBillTime", &R::localBillTime).column("nvarchar(50)", 1.1),
            F::integer("row", &R::row).column("INT"),
            F::integer("column", &R::column).column("INT"),
            F::integer("pageCount", &R::pageCount).column("INT"),
            F::integer("syncStatus", &R::syncStatus).column("INT"),
            F::number("dVersion", &R::dVersion).column("DOUBLE", 1.1),
            F::triState("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse,
                        FlagWrite::trueFalse)
                .column("BOOLEAN")
                .emptyAs(false),
            // Declared 50 long; SQLite keeps the whole text.
            F::text("pageJson", &R::pageJson).column("nvarchar(50)", 1.2),
        }};
    return s;
}

const RecordSchema<CustomMenuGroupDTO> &CustomMenuGroupDTO::schema()
{
    using F = Fields<CustomMenuGroupDTO>;
    using R = CustomMenuGroupDTO;
    // There is no "syncStatus" here, so the terminal's upload state is neither sent out nor taken
    // from a reply.
    static const RecordSchema<CustomMenuGroupDTO> s{
        QStringLiteral("CustomMenuGroupDTO"),
        {
            F::text("deptCode", &R::deptCode),
            F::integer("pid", &R::pid),
            F::text("clientGroupID", &R::clientGroupID),
            F::text("groupName", &R::groupName),
            F::text("localBillTime", &R::localBillTime),
            F::integer("row", &R::row),
            F::integer("column", &R::column),
            F::integer("pageCount", &R::pageCount),
            F::number("dVersion", &R::dVersion),
            F::triState("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse,
                        FlagWrite::trueFalse)
                .emptyAs(false),
            F::recordList("items", &R::items).whenPresent(),
            F::text("pageJson", &R::pageJson),
        }};
    return s;
}

// The items stay unset, so a caller that wants the buttons sent has to attach them to the result.
CustomMenuGroupDTO CustomMenuGroup::toDTO() const
{
    CustomMenuGroupDTO dto;
    dto.pid = pid;
    dto.deptCode = deptCode;
    dto.clientGroupID = clientGroupID;
    dto.groupName = groupName;
    dto.localBillTime = localBillTime;
    dto.dVersion = dVersion;
    dto.row = row;
    dto.column = column;
    dto.pageCount = pageCount;
    dto.pageJson = pageJson;
    dto.stopFlag = stopFlag;
    return dto;
}

double CustomMenuGroup::getNewVersion() const
{
    if (!dVersion)
        return 1;
    // The sum is made in decimals because repeated double additions of 0.01 drift. From 1.09 this
    // gives 1.1, and from 1.99 it gives 2.
    return (Decimal::fromDouble(*dVersion) + Decimal(1, 2)).rounded(2).toDouble();
}

bool CustomMenuGroup::isNewerVersion(std::optional<double> candidate,
                                     std::optional<double> current)
{
    const auto twoPlaces = [](std::optional<double> v) {
        // A missing version counts as 0: 1 against none is newer, none against none is not.
        // Differences below two places vanish, so 1.004 is not newer than 1.
        return Decimal::fromDouble(v.value_or(0)).rounded(2);
    };
    return twoPlaces(candidate) > twoPlaces(current);
}

// The caller has to set the sync status, as syncCustomGroupData does with 2. The buttons remain in
// this DTO, from where that method moves them into its own list.
CustomMenuGroup CustomMenuGroupDTO::toLocalModel() const
{
    CustomMenuGroup group;
    group.deptCode = deptCode;
    group.pid = pid;
    group.clientGroupID = clientGroupID;
    group.groupName = groupName;
    group.dVersion = dVersion;
    group.localBillTime = localBillTime;
    group.row = row;
    group.column = column;
    group.pageCount = pageCount;
    group.pageJson = pageJson;
    group.stopFlag = stopFlag;
    return group;
}

namespace {
// Binding this reference builds the schema during static initialisation, before the first record
// is read or written; nothing reads the name itself, hence the attribute.
[[maybe_unused]] const auto &s_customMenuGroupSchema = CustomMenuGroup::schema();
} // namespace
