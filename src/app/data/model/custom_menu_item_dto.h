#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One button of a custom menu: a rectangle of grid cells on one page that
// sells one product. The product's names and record are filled from the
// product master when buttons are read; they are not stored.
class CustomMenuItemDTO : public StoredRecord<CustomMenuItemDTO> {
public:
    // The cloud's id of the group, set after the group's upload.
    std::optional<qint64> groupPID;
    std::optional<QString> clientGroupID;
    // 1, 2, 3 ... within the group; the key together with clientGroupID.
    std::optional<qint64> groupSubID;
    std::optional<qint64> pageNum;
    std::optional<QString> materialCode;
    std::optional<qint64> left;
    std::optional<qint64> top;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<double> fontSize;
    // AARRGGBB hex texts.
    std::optional<QString> textColor;
    std::optional<QString> backgroundColor;
    std::optional<QString> borderColor;
    std::optional<bool> stopFlag;
    std::optional<QString> materialName;
    std::optional<QString> materialName2;
    std::optional<QString> materialName3;
    std::optional<QString> materialName4;
    std::optional<QString> imagePathUrl;
    std::optional<QString> helpName;
    // The product's JSON object; travels as a JSON text.
    std::optional<Json> materialInfo;

    // The button's text for the terminal's product-name slot (1 to 4): the
    // slot's own name, else the first; without any name, the product's.
    std::optional<QString> getDescription(int slot) const;

    static const RecordSchema<CustomMenuItemDTO> &schema();
};

extern template class RecordSchema<CustomMenuItemDTO>;
