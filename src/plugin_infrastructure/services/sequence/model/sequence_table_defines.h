#pragma once

#include "data/common/table_define.h"

#include <vector>

namespace SequenceTables {

// The counter and rule tables, in their place in the set-up's order:
// gy_billbumber, then gy_bill.
std::vector<TableDefine> tableDefines();

} // namespace SequenceTables
