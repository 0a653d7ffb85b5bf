/*
 * Gives tests two fixed lists of table names. Each list is built on the first call, in a
 * function-local static, and handed out by const reference, so a caller that wants to change one
 * must copy it first.
 */
#pragma once

#include <QStringList>

// The seven tables of the product pull, in pull order, and the tables their
// pulls fill beside them.
inline const QStringList &productTables()
{
    // A new table goes in at its place in the pull, not simply at the end.
    static const QStringList tables{"gy_materialsort",         "gy_materialinfo",
                                    "gy_dept_product_channel", "gy_sellpricing_main",
                                    "gy_familypromotionmain",  "gy_product_promotionmain",
                                    "gy_sellpromotion"};
    return tables;
}

// No name here is also in productTables(), so the two lists can be joined without duplicates.
inline const QStringList &dependentTables()
{
    static const QStringList tables{"gy_material",
                                    "gy_material_unit",
                                    "gy_materialunit_price",
                                    "gy_materialinfo_auxsort",
                                    "gy_material_dimensions",
                                    "gy_sellpricing_sub",
                                    "gy_sellpricesub_material",
                                    "gy_product_promotionsub",
                                    "gy_sellpromotion_rule",
                                    "gy_sellpromotion_reward",
                                    "gy_sellpromotion_among"};
    return tables;
}
