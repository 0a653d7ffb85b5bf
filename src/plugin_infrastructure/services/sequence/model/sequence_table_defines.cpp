/*
 * Gathers the table definitions of counters and rules into one list for set-up.
 */
#include "sequence_table_defines.h"

#include "services/sequence/model/bill_brief.h"
#include "services/sequence/model/bill_number_brief.h"

std::vector<TableDefine> SequenceTables::tableDefines()
{
    return {BillNumberBrief().getTableDefine(), BillBrief().getTableDefine()};
}
