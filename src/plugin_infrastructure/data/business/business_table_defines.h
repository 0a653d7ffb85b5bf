#pragma once

#include "data/common/table_define.h"

#include <vector>

// The document tables that the application hands to
// InfrastructureStartup::initDatabase after its own menu tables: the data
// layer's own table list does not hold them.
std::vector<TableDefine> businessExtraTableDefines();
