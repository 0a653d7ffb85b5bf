#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The numbering rule of one bill type.
class BillBrief : public StoredRecord<BillBrief> {
public:
    std::optional<QString> billCode;
    std::optional<QString> billName;
    std::optional<QString> billTypeCode;
    std::optional<QString> billTypeName;
    // Prefix of every number; the wire and column name is spelt so on purpose.
    std::optional<QString> profix;
    // "Y", "M", "D" or "L"; compared trimmed and in upper case.
    std::optional<QString> glideMode;
    bool mGetMode = false;
    // The period loses its century.
    bool getYearMode = false;
    // The period is left out of the number.
    bool notIncludeYMN = false;
    qint64 numberLength = 1;
    // The serial is zero-padded to numberLength digits.
    bool fillCipher = false;
    bool includeItemCode = false;
    std::optional<QString> updateAt;

    static const RecordSchema<BillBrief> &schema();
};

extern template class RecordSchema<BillBrief>;
