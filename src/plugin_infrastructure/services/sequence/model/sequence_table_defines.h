#pragma once

#include "data/common/table_define.h"

#include <vector>

namespace SequenceTables {

// The counter and rule tables, in their place in the set-up's order: the
// counters (BillNumberBrief), then the rules (BillBrief).
std::vector<TableDefine> tableDefines();

} // namespace SequenceTables
