#include "customer_person_relation_brief.h"

template class RecordSchema<CustomerPersonRelationBrief>;

static_assert(TableRecord<CustomerPersonRelationBrief>);

const RecordSchema<CustomerPersonRelationBrief> &CustomerPersonRelationBrief::schema()
{
    using F = Fields<CustomerPersonRelationBrief>;
    using C = CustomerPersonRelationBrief;
    static const RecordSchema<CustomerPersonRelationBrief> s{
        QStringLiteral("CustomerPersonRelationBrief"),
        StoredTable(QStringLiteral("gy_customer_person_relation"), 1.3)
            // Index names are unique in the database: ix_customer_cus is the customer table's.
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_customer_person_relation_cus ON "
                                    "%1 (cusCode);"))
            .columnsInOrder({"clientCusPersonRelationID", "deptCode", "personCode", "cusCode"}),
        {
            F::text("clientCusPersonRelationID", &C::clientCusPersonRelationID)
                .column("nvarchar(50)")
                .primaryKey(),
            F::text("cusCode", &C::cusCode).column("nvarchar(50)"),
            F::text("deptCode", &C::deptCode).column("nvarchar(50)"),
            F::text("personCode", &C::personCode).column("nvarchar(50)"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_customerPersonRelationBriefSchema =
    CustomerPersonRelationBrief::schema();
} // namespace
