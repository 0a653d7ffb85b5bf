#include "custom_menu_item_dto.h"

template class RecordSchema<CustomMenuItemDTO>;

static_assert(TableRecord<CustomMenuItemDTO>);

const RecordSchema<CustomMenuItemDTO> &CustomMenuItemDTO::schema()
{
    using F = Fields<CustomMenuItemDTO>;
    using R = CustomMenuItemDTO;
    static const RecordSchema<CustomMenuItemDTO> s{
        QStringLiteral("CustomMenuItemDTO"),
        StoredTable(QStringLiteral("gy_custommenuitem"), 1)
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

namespace {
[[maybe_unused]] const auto &s_customMenuItemSchema = CustomMenuItemDTO::schema();
} // namespace
