#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A product category; the tree code of a category begins with its parent's.
class MaterialSortBrief : public StoredRecord<MaterialSortBrief> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> materialSortCode;
    std::optional<QString> materialSortName;
    std::optional<QString> materialSortName2;
    std::optional<QString> materialSortName3;
    std::optional<QString> materialSortName4;
    std::optional<QString> identityCode;
    // Empty for a category at the top of the tree.
    std::optional<QString> parentCode;
    std::optional<QString> treeCode;
    std::optional<QString> updateAt;
    bool isDeleted = false;

    // The name shown for a description index (2 to 4) when it is filled,
    // else the first name.
    QString getDescription(int index) const;

    static const RecordSchema<MaterialSortBrief> &schema();
};

extern template class RecordSchema<MaterialSortBrief>;
