#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A page of a product's past sales in a department, asked of the cloud. Only
// written: the page size is the cloud's.
class SalesProductQuery : public JsonRecord<SalesProductQuery> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> matInCode;
    // Any JSON value; null when unset.
    std::optional<Json> sortBy;
    // 1 for the first page.
    qint64 pageIndex = 1;

    static const RecordSchema<SalesProductQuery> &schema();
};

// One invoiced sale of a product.
class SalesProductHistoryItemDTO : public JsonRecord<SalesProductHistoryItemDTO> {
public:
    std::optional<QString> orderCode;
    std::optional<QString> billDate;
    std::optional<JsonNumber> quantity;
    std::optional<JsonNumber> normalPrice;
    std::optional<JsonNumber> billPrice;
    std::optional<JsonNumber> fAmount;
    std::optional<JsonNumber> billAmount;
    std::optional<JsonNumber> deductAmount;
    std::optional<JsonNumber> gstAmount;
    std::optional<JsonNumber> gstRate;
    std::optional<QString> cusCode;
    std::optional<QString> cusName;
    std::optional<QString> personCode;
    std::optional<QString> personName;
    std::optional<QString> makeTime;
    std::optional<QString> checkTime;
    std::optional<QString> remarkSub;
    std::optional<QString> matInCode;
    std::optional<QString> materialCode;
    std::optional<QString> materialIdentityCode;
    std::optional<QString> materialName;
    std::optional<QString> model;
    std::optional<QString> unitCode;
    std::optional<QString> unitName;
    std::optional<QString> colorName;
    std::optional<QString> subModel;

    static const RecordSchema<SalesProductHistoryItemDTO> &schema();
};

extern template class RecordSchema<SalesProductQuery>;
extern template class RecordSchema<SalesProductHistoryItemDTO>;
