#include "custom_menu_item_dto.h"

#include "data/products/material_info_brief.h"

template class RecordSchema<CustomMenuItemDTO>;

static_assert(TableRecord<CustomMenuItemDTO>);

const RecordSchema<CustomMenuItemDTO> &CustomMenuItemDTO::schema()
{
    using F = Fields<CustomMenuItemDTO>;
    using R = CustomMenuItemDTO;
    static const RecordSchema<CustomMenuItemDTO> s{
        QStringLiteral("CustomMenuItemDTO"),
        // The key (groupSubID, clientGroupID) serves no look-up by group.
        StoredTable(QStringLiteral("gy_custommenuitem"), 1)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS idx_gy_custommenuitem_group ON %1 (clientGroupID)"))
            .columnsInOrder({"clientGroupID", "groupSubID", "groupPID", "pageNum", "materialCode",
                             "left", "top", "width", "height", "fontSize", "textColor",
                             "backgroundColor", "borderColor", "stopFlag"}),
        {
            F::integer("groupPID", &R::groupPID).column("BIGINT"),
            F::text("clientGroupID", &R::clientGroupID).column("nvarchar(50)").parentKey(),
            F::integer("groupSubID", &R::groupSubID).column("INT").primaryKey(),
            F::integer("pageNum", &R::pageNum).column("INT"),
            F::text("materialCode", &R::materialCode).column("nvarchar(50)"),
            F::integer("left", &R::left).column("INT"),
            F::integer("top", &R::top).column("INT"),
            F::integer("width", &R::width).column("INT"),
            F::integer("height", &R::height).column("INT"),
            F::number("fontSize", &R::fontSize).column("DOUBLE"),
            F::text("textColor", &R::textColor).column("nvarchar(50)"),
            F::text("backgroundColor", &R::backgroundColor).column("nvarchar(50)"),
            F::text("borderColor", &R::borderColor).column("nvarchar(50)"),
            F::triState("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse,
                        FlagWrite::trueFalse)
                .column("BOOLEAN")
                .emptyAs(false),
            F::text("materialName", &R::materialName).notColumn(),
            F::text("materialName2", &R::materialName2).notColumn(),
            F::text("materialName3", &R::materialName3).notColumn(),
            F::text("materialName4", &R::materialName4).notColumn(),
            F::text("imagePathUrl", &R::imagePathUrl).notColumn(),
            F::text("helpName", &R::helpName).notColumn(),
            F::jsonText("materialInfo", &R::materialInfo).notColumn(),
        }};
    return s;
}

std::optional<QString> CustomMenuItemDTO::getDescription(int slot) const
{
    const auto named = [](const std::optional<QString> &name) {
        return name && !name->isEmpty();
    };
    if (!named(materialName) && !named(materialName2) && !named(materialName3) &&
        !named(materialName4)) {
        if (!materialInfo || !materialInfo->is_object())
            return std::nullopt;
        return MaterialInfoBrief::fromJson(*materialInfo).getDescription(slot);
    }
    const std::optional<QString> *slotName = nullptr;
    switch (slot) {
    case 2:
        slotName = &materialName2;
        break;
    case 3:
        slotName = &materialName3;
        break;
    case 4:
        slotName = &materialName4;
        break;
    default:
        break;
    }
    if (slotName && named(*slotName))
        return *slotName;
    return materialName;
}

namespace {
[[maybe_unused]] const auto &s_customMenuItemSchema = CustomMenuItemDTO::schema();
} // namespace
