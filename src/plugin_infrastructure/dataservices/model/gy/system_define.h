#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The branding the application shell keeps: the system's display name, its
// logo and the link the receipt's QR code carries.
class SystemDefine : public JsonRecord<SystemDefine> {
public:
    std::optional<QString> systemName;
    std::optional<QString> logo;
    std::optional<QString> rcQrCode;

    static const RecordSchema<SystemDefine> &schema();
};

extern template class RecordSchema<SystemDefine>;
