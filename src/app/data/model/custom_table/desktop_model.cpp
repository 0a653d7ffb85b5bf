#include "desktop_model.h"

#include "data/model/custom_menu_group.h"

#include <QTextStream>

template class RecordSchema<CustomMenuGroupPageJson>;
template class RecordSchema<MenuPositionModel>;
template class RecordSchema<MenuPageModel>;
template class RecordSchema<DesktopModel>;

const RecordSchema<CustomMenuGroupPageJson> &CustomMenuGroupPageJson::schema()
{
    using F = Fields<CustomMenuGroupPageJson>;
    using R = CustomMenuGroupPageJson;
    static const RecordSchema<R> s{
        QStringLiteral("CustomMenuGroupPageJson"),
        {F::integer("pageNum", &R::pageNum), F::text("pageName", &R::pageName)}};
    return s;
}

const RecordSchema<MenuPositionModel> &MenuPositionModel::schema()
{
    using F = Fields<MenuPositionModel>;
    using R = MenuPositionModel;
    static RecordSchema<R> s{
        QStringLiteral("MenuPositionModel"),
        {
            F::text("title", &R::title),
            F::text("helpName", &R::helpName),
            F::text("materialCode", &R::materialCode),
            F::text("imagePathUrl", &R::imagePathUrl),
            F::integer("left", &R::left).requiredKey(),
            F::integer("top", &R::top).requiredKey(),
            F::integer("width", &R::width).requiredKey(),
            F::integer("height", &R::height).requiredKey(),
            F::number("fontSize", &R::fontSize).absentAs(Json(18.0)),
            F::text("textColor", &R::textColor).absentAs(Json("FF000000")),
            F::text("backgroundColor", &R::backgroundColor).absentAs(Json("FFFFFFFF")),
            F::text("borderColor", &R::borderColor).absentAs(Json("FFDBDBDB")),
            F::flag("hide", &R::hide, FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::jsonText("materialInfo", &R::materialInfo),
        }};
    static const bool hooked = [] {
        s.afterRead = [](R &r, const Json &) {
            r.rect = QRectF(QPointF(double(r.left), double(r.top)),
                            QPointF(double(r.left + r.width), double(r.top + r.height)));
        };
        return true;
    }();
    Q_UNUSED(hooked);
    return s;
}

const RecordSchema<MenuPageModel> &MenuPageModel::schema()
{
    using F = Fields<MenuPageModel>;
    using R = MenuPageModel;
    static const RecordSchema<R> s{QStringLiteral("MenuPageModel"),
                                   {F::text("code", &R::code), F::integer("pageNum", &R::pageNum),
                                    F::text("pageName", &R::pageName).requiredKey(),
                                    F::recordList("menuItems", &R::menuItems)}};
    return s;
}

const RecordSchema<DesktopModel> &DesktopModel::schema()
{
    using F = Fields<DesktopModel>;
    using R = DesktopModel;
    static const RecordSchema<R> s{QStringLiteral("DesktopModel"),
                                   {F::text("clientGroupID", &R::clientGroupID),
                                    F::text("name", &R::name).requiredKey(),
                                    F::integer("column", &R::column).absentAs(Json(1)),
                                    F::integer("row", &R::row).absentAs(Json(1)),
                                    F::recordList("pageItems", &R::pageItems)}};
    return s;
}

QList<CustomMenuGroupPageJson> DesktopModel::jsonString2List(const QString &text)
{
    QList<CustomMenuGroupPageJson> names;
    try {
        const Json parsed = PosJson::parse(text);
        if (!parsed.is_array())
            throw PosError(QStringLiteral("not a JSON array"));
        for (const Json &element : parsed)
            names.append(CustomMenuGroupPageJson::fromJson(element));
    } catch (const std::exception &e) {
        QTextStream(stderr) << QStringLiteral("JSON 字符串转 List 失败：") << exceptionText(e)
                            << Qt::endl;
        names.clear();
    }
    return names;
}

QList<CustomMenuGroupPageJson> DesktopModel::getListPageName(const std::optional<QString> &pageJson,
                                                             std::optional<qint64> pageCount)
{
    if (pageJson && !pageJson->isEmpty()) {
        QList<CustomMenuGroupPageJson> named = jsonString2List(*pageJson);
        if (!named.isEmpty())
            return named;
    }
    QList<CustomMenuGroupPageJson> numbered;
    for (qint64 page = 1; page <= pageCount.value_or(0); ++page) {
        CustomMenuGroupPageJson entry;
        entry.pageNum = page;
        entry.pageName = QString::number(page);
        numbered.append(entry);
    }
    return numbered;
}

void DesktopModel::assignPageNameByPageNum(QList<MenuPageModel> &pages,
                                           const QList<CustomMenuGroupPageJson> &names)
{
    for (MenuPageModel &page : pages) {
        for (const CustomMenuGroupPageJson &name : names) {
            if (name.pageNum != page.pageNum)
                continue;
            if (name.pageName)
                page.pageName = *name.pageName;
            break;
        }
    }
}

DesktopModel DesktopModel::fromMenuGroup(const CustomMenuGroupDTO &group, int descriptionIndex)
{
    DesktopModel desktop;
    desktop.clientGroupID = group.clientGroupID;
    desktop.name = group.groupName.value_or(QString());
    desktop.column = group.column.value_or(8);
    desktop.row = group.row.value_or(8);
    for (qint64 number = 1; number <= group.pageCount.value_or(0); ++number) {
        MenuPageModel page;
        page.pageNum = number;
        page.pageName = QString::number(number);
        desktop.pageItems.append(page);
    }
    assignPageNameByPageNum(desktop.pageItems,
                            getListPageName(group.pageJson, group.pageCount));
    for (const CustomMenuItemDTO &item : group.items.value_or(QList<CustomMenuItemDTO>())) {
        if (!item.pageNum)
            continue;
        auto page = std::find_if(desktop.pageItems.begin(), desktop.pageItems.end(),
                                 [&item](const MenuPageModel &p) { return p.pageNum == item.pageNum; });
        if (page == desktop.pageItems.end())
            continue;
        MenuPositionModel button;
        try {
            button = MenuPositionModel::fromJson(item.toJson());
        } catch (const PosError &) {
            // A stored button without its geometry cannot be placed.
            continue;
        }
        button.title = item.getDescription(descriptionIndex).value_or(QString());
        button.helpName = item.helpName.value_or(QString());
        button.imagePathUrl = item.imagePathUrl.value_or(QString());
        page->menuItems.append(button);
    }
    return desktop;
}
