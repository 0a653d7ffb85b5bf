#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The categories the product grid shows, for the terminal's sales channels.
class MaterialSortFilter : public JsonRecord<MaterialSortFilter> {
public:
    std::optional<QString> deptCode;
    // The terminal's bound channels; left out when absent.
    std::optional<QStringList> salesChannels;
    // The category list is always that of the point-of-sale channel and of
    // what is shown there: written as ["POS-SALE"] and 1 whatever they hold.
    QStringList channelIdentityCodes{QStringLiteral("POS-SALE")};
    qint64 showOnPos = 1;

    static const RecordSchema<MaterialSortFilter> &schema();
};

extern template class RecordSchema<MaterialSortFilter>;
