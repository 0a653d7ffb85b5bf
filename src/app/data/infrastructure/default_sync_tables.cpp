/*
 * Holds two fixed lists of table names, one for each direction, which
 * UseInfrastructure::listScheduleTasks hands to the sync service as its default tables. Each list
 * is built on its first call and shared by reference from then on. The lists do not depend on each
 * other: a table that travels both ways, such as "xs_order", has to stand in both.
 */
#include "default_sync_tables.h"

namespace DefaultSyncTables {

const QStringList &pull()
{
    // The menu table is spelt out here, in the push list and in CustomMenuGroup's schema, while
    // listScheduleTasks takes its name from the schema; a rename has to reach all three.
    static const QStringList s_tables{"gy_bill",
                                      "gy_accinformation",
                                      "gy_department",
                                      "gy_deptuser",
                                      "gy_warehouse",
                                      "gy_settlement",
                                      "gy_paycon",
                                      "gy_encoding_relation",
                                      "gy_materialsort",
                                      "gy_materialinfo",
                                      "gy_dept_product_channel",
                                      "gy_sellpricing_main",
                                      "gy_familypromotionmain",
                                      "gy_product_promotionmain",
                                      "gy_sellpromotion",
                                      "gy_texttemplate",
                                      "gy_supplier",
                                      "gy_person",
                                      "gy_printlog",
                                      "gy_customer",
                                      "gy_custype",
                                      "ar_needbill",
                                      "xs_order",
                                      "gy_return_reason",
                                      "gy_cashdeclaration",
                                      "ar_takingsbill",
                                      "eft_channel_payment_activity",
                                      "gy_custommenugroup"};
    // The list lives until the process ends, so the reference may be kept; a caller that wants
    // other tables has to copy it first.
    return s_tables;
}

// Five of these names are pushed and not pulled: "gy_billbumber", "gy_loginlog",
// "xs_payment_activity", "eft_channel_payment_transaction" and "gy_cashfloat".
const QStringList &push()
{
    // "gy_billbumber" is the counters' table name as the engine knows it.
    static const QStringList s_tables{"gy_billbumber",
                                      "gy_printlog",
                                      "gy_customer",
                                      "gy_loginlog",
                                      "xs_order",
                                      "ar_needbill",
                                      "xs_payment_activity",
                                      "eft_channel_payment_activity",
                                      "eft_channel_payment_transaction",
                                      "gy_cashfloat",
                                      "gy_cashdeclaration",
                                      "ar_takingsbill",
                                      "gy_custommenugroup"};
    return s_tables;
}

} // namespace DefaultSyncTables
