#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The query of a document's payment activities. Of its fifteen keys only
// these four are ever given; the others are written as null.
class ArPayActivityQC : public JsonRecord<ArPayActivityQC> {
public:
    // The code of the document whose payments are wanted.
    std::optional<QString> referMainCode;
    std::optional<QString> deptCode;
    std::optional<QString> referBillCode;
    std::optional<qint64> referMainID;

    static const RecordSchema<ArPayActivityQC> &schema();
};

extern template class RecordSchema<ArPayActivityQC>;
