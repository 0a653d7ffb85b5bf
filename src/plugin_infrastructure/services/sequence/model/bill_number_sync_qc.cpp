/*
 * Describes the query of the counter pull as JSON, with the bill codes taken from BillNumberRules
 * both when the object is made and when it is written.
 */
#include "bill_number_sync_qc.h"

#include "services/sequence/service/bill_number_rules.h"

template class RecordSchema<BillNumberSyncQC>;

BillNumberSyncQC::BillNumberSyncQC()
    : billCodes(BillNumberRules::exchangedBillCodes())
{
}

const RecordSchema<BillNumberSyncQC> &BillNumberSyncQC::schema()
{
    using F = Fields<BillNumberSyncQC>;
    static const RecordSchema<BillNumberSyncQC> s{
        QStringLiteral("BillNumberSyncQC"),
        {
            F::text("billCodes", &BillNumberSyncQC::billCodes)
                .writeWith([](const BillNumberSyncQC &) {
                    // Ignores the member, so a billCodes value set or read in after construction
                    // does not reach the written JSON.
                    return Json(BillNumberRules::exchangedBillCodes());
                }),
            F::text("itemCode1", &BillNumberSyncQC::itemCode1),
            F::text("itemCode2", &BillNumberSyncQC::itemCode2),
            F::text("itemCode3", &BillNumberSyncQC::itemCode3),
            F::textList("itemCodes", &BillNumberSyncQC::itemCodes),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_billNumberSyncQcSchema = BillNumberSyncQC::schema();
} // namespace
