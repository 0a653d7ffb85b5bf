#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A sales channel of a department, delivered inside the public department list.
class SalesChannelBrief : public JsonRecord<SalesChannelBrief> {
public:
    std::optional<QString> channelCode;
    std::optional<QString> identityCode;
    std::optional<QString> channelName;
    std::optional<qint64> channelType;

    static const RecordSchema<SalesChannelBrief> &schema();
};

extern template class RecordSchema<SalesChannelBrief>;
