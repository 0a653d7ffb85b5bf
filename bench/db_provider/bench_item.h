/*
 * Declares the row type that both sides of the benchmark write and read, with its schema defined
 * in the source file.
 */
#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The benchmark's stored record: a text key, 12 texts, 8 integers (three of
// them 64-bit ids), 6 reals and 3 flags.
class BenchItem : public StoredRecord<BenchItem> {
public:
    // The primary key in the schema. An empty optional stands for NULL in the raw side's bind and
    // read.
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<QString> shortName;
    std::optional<QString> spec;
    std::optional<QString> brand;
    std::optional<QString> origin;
    std::optional<QString> barcode;
    std::optional<QString> unitName;
    std::optional<QString> categoryName;
    std::optional<QString> supplierName;
    std::optional<QString> colour;
    std::optional<QString> remark;
    std::optional<QString> description;
    std::optional<qint64> productId;
    std::optional<qint64> supplierId;
    std::optional<qint64> categoryId;
    std::optional<qint64> groupNo;
    std::optional<qint64> stockQty;
    std::optional<qint64> sortIndex;
    std::optional<qint64> shelfLife;
    std::optional<qint64> createdAtMs;
    std::optional<double> price;
    std::optional<double> costPrice;
    std::optional<double> memberPrice;
    std::optional<double> taxRate;
    std::optional<double> weight;
    std::optional<double> discount;
    // Plain bools, so a flag has no NULL state; the raw side stores 1 or 0.
    bool isActive = false;
    bool isWeighed = false;
    bool allowDiscount = false;

    static const RecordSchema<BenchItem> &schema();
};

// Keeps including units from instantiating the schema class themselves; bench_item.cpp does it
// once.
extern template class RecordSchema<BenchItem>;
