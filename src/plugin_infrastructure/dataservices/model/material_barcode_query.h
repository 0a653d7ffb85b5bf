#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A scanned or typed code to look up, with the terminal's department and channels.
class MaterialBarcodeQuery : public JsonRecord<MaterialBarcodeQuery> {
public:
    std::optional<QString> barCode;
    std::optional<QString> deptCode;
    std::optional<QStringList> salesChannels;
    std::optional<QStringList> channelIdentityCodes;

    static const RecordSchema<MaterialBarcodeQuery> &schema();
};

extern template class RecordSchema<MaterialBarcodeQuery>;
