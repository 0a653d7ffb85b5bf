#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One node of the tree of customer types.
class CustypeBrief : public StoredRecord<CustypeBrief> {
public:
    std::optional<QString> cusTypeCode;
    std::optional<QString> identityCode;
    std::optional<QString> cusTypeName;
    std::optional<QString> treeCode;
    std::optional<QString> parentCode;
    std::optional<QString> codeLevel;
    std::optional<QString> sortCode;
    // The type is a leaf of the tree.
    bool endFlag = false;
    std::optional<QString> updateAt;

    static const RecordSchema<CustypeBrief> &schema();
};

extern template class RecordSchema<CustypeBrief>;
