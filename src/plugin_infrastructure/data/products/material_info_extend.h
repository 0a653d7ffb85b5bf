#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One attribute that can be chosen for a product.
class MaterialInfoAttributeItem : public JsonRecord<MaterialInfoAttributeItem> {
public:
    std::optional<QString> attributeCode;
    std::optional<QString> attributeName;
    // A truth value only; written as true, false or null.
    std::optional<bool> active;
    std::optional<double> price;
    std::optional<double> originalPrice;
    std::optional<double> taxPrice;
    std::optional<double> quantity;

    static const RecordSchema<MaterialInfoAttributeItem> &schema();
};

// One attribute group of a product.
class MaterialInfoAttributes : public JsonRecord<MaterialInfoAttributes> {
public:
    std::optional<QString> categoryCode;
    std::optional<QString> categoryName;
    // The attribute chosen by default.
    std::optional<QString> activeAttributeCode;
    // Absent differs from empty.
    std::optional<QList<MaterialInfoAttributeItem>> attributes;

    static const RecordSchema<MaterialInfoAttributes> &schema();
};

// One dimension entry of a product as its extension carries it.
class MaterialDimension : public JsonRecord<MaterialDimension> {
public:
    std::optional<QString> materialCode;
    std::optional<qint64> dimensionsType;
    std::optional<double> length;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> weight;

    static const RecordSchema<MaterialDimension> &schema();
};

// The product's extension: the cloud sends it as an object, the product table
// keeps it as JSON text.
class MaterialInfoExtend : public JsonRecord<MaterialInfoExtend> {
public:
    std::optional<QList<MaterialInfoAttributes>> attributes;
    std::optional<QList<MaterialDimension>> dimensions;
    std::optional<QString> taxRateTypeCode;

    static const RecordSchema<MaterialInfoExtend> &schema();
};

// One attribute of a document line's product variant.
class MaterialAttribute : public JsonRecord<MaterialAttribute> {
public:
    std::optional<QString> attributeCode;
    std::optional<QString> attributeName;

    // "MaterialAttribute{attributeCode: A1, attributeName: null}"
    QString toString() const;

    static const RecordSchema<MaterialAttribute> &schema();
};

extern template class RecordSchema<MaterialInfoAttributeItem>;
extern template class RecordSchema<MaterialInfoAttributes>;
extern template class RecordSchema<MaterialDimension>;
extern template class RecordSchema<MaterialInfoExtend>;
extern template class RecordSchema<MaterialAttribute>;
