#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The query of a department's terminals. The cloud takes every terminal in
// one page: device type, page and page size are always written as 1, 1 and
// 10000, whatever they hold.
class MachineQuery : public JsonRecord<MachineQuery> {
public:
    std::optional<QString> deptCode;
    // This device, for the list of terminals still free for it.
    std::optional<QString> deviceID;
    qint64 deviceType = 1;
    // True asks for server-node terminals only.
    bool asServerNode = false;
    qint64 pageIndex = 1;
    qint64 pageItems = 10000;

    static const RecordSchema<MachineQuery> &schema();
};

extern template class RecordSchema<MachineQuery>;
