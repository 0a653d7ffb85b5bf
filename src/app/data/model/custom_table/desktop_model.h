#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class CustomMenuGroupDTO;

// The name of one page of a menu group, kept in the group's pageJson.
class CustomMenuGroupPageJson : public JsonRecord<CustomMenuGroupPageJson> {
public:
    std::optional<qint64> pageNum;
    std::optional<QString> pageName;

    static const RecordSchema<CustomMenuGroupPageJson> &schema();
};

// One button on a page; geometry in grid cells from 0.
class MenuPositionModel : public JsonRecord<MenuPositionModel> {
public:
    QString title;
    QString helpName;
    QString materialCode;
    QString imagePathUrl;
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    double fontSize = 18.0;
    // AARRGGBB.
    QString textColor = QStringLiteral("FF000000");
    QString backgroundColor = QStringLiteral("FFFFFFFF");
    QString borderColor = QStringLiteral("FFDBDBDB");
    bool hide = false;
    // The product record's JSON object; travels as a JSON text.
    std::optional<Json> materialInfo;
    // Not written: only the layout editor sets and uses it.
    std::optional<QRectF> originRect;
    // Set from the cells on reading; the editor replaces it by pixels.
    std::optional<QRectF> rect;

    static const RecordSchema<MenuPositionModel> &schema();
};

class MenuPageModel : public JsonRecord<MenuPageModel> {
public:
    std::optional<QString> code;
    std::optional<qint64> pageNum;
    QString pageName;
    QList<MenuPositionModel> menuItems;

    static const RecordSchema<MenuPageModel> &schema();
};

// One custom menu as the sales screen and the layout editor show it.
class DesktopModel : public JsonRecord<DesktopModel> {
public:
    std::optional<QString> clientGroupID;
    QString name;
    qint64 column = 1;
    qint64 row = 1;
    QList<MenuPageModel> pageItems;

    // An 8 x 8 grid unless the group says otherwise; its buttons titled for
    // the product-name slot (1 to 4), those on missing pages left out.
    static DesktopModel fromMenuGroup(const CustomMenuGroupDTO &group, int descriptionIndex = 1);
    // The names of pageJson, else "1" to pageCount.
    static QList<CustomMenuGroupPageJson> getListPageName(const std::optional<QString> &pageJson,
                                                          std::optional<qint64> pageCount);
    // Empty when the text is no JSON array of page names.
    static QList<CustomMenuGroupPageJson> jsonString2List(const QString &text);
    static void assignPageNameByPageNum(QList<MenuPageModel> &pages,
                                        const QList<CustomMenuGroupPageJson> &names);

    static const RecordSchema<DesktopModel> &schema();
};

extern template class RecordSchema<CustomMenuGroupPageJson>;
extern template class RecordSchema<MenuPositionModel>;
extern template class RecordSchema<MenuPageModel>;
extern template class RecordSchema<DesktopModel>;
