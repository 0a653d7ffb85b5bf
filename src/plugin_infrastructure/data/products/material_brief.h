#pragma once

#include "data/common/record_fields.h"
#include "data/products/material_info_extend.h"

#include <optional>

// A variant's extension: its attribute values.
class MaterialExtend : public JsonRecord<MaterialExtend> {
public:
    std::optional<QList<MaterialInfoAttributeItem>> attributes;

    static const RecordSchema<MaterialExtend> &schema();
};

// A product variant (colour or attribute combination), named by its matInCode.
class MaterialBrief : public StoredRecord<MaterialBrief> {
public:
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;
    // Any number is taken, although the column is INT.
    std::optional<double> serialNo;
    std::optional<QString> colorCode;
    std::optional<QString> colorName;
    bool stopFlag = false;
    std::optional<QString> imagePathUrl;
    std::optional<MaterialExtend> extendInfo;
    // The text as read; the writer writes the extension instead.
    std::optional<QString> jsonContent;

    static const RecordSchema<MaterialBrief> &schema();
};

extern template class RecordSchema<MaterialExtend>;
extern template class RecordSchema<MaterialBrief>;
