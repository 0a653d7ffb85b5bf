#pragma once

#include "data/common/table_define.h"

#include <vector>

// The definitions of the tables that the data explorer counts, in its order,
// as their records declare them.
namespace ExplorerTables {

std::vector<TableDefine> tableDefines();

} // namespace ExplorerTables
