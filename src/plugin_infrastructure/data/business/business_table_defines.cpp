#include "business_table_defines.h"

#include "data/business/finalise_taking_bill_brief.h"

std::vector<TableDefine> businessExtraTableDefines()
{
    return {FinaliseTakingBillBrief::tableDefine()};
}
