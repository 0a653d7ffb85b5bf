/*
 * Ties a category or product code to a sales channel in gy_dept_product_channel and gives the same
 * fields their JSON keys. The schema lists fields and columns separately because the two orders
 * differ: channelCode leads the columns, relationCode the fields.
 */
#include "dept_product_sales_channel_brief.h"

template class RecordSchema<DeptProductSalesChannelBrief>;

static_assert(TableRecord<DeptProductSalesChannelBrief>,
              "the provider reads and writes sales-channel relations");

const RecordSchema<DeptProductSalesChannelBrief> &DeptProductSalesChannelBrief::schema()
{
    using F = Fields<DeptProductSalesChannelBrief>;
    using R = DeptProductSalesChannelBrief;
    // relationCode and channelCode form the key together; relationType stays outside it. Code "A1"
    // in channel "C1" with relationType 1, and again with 2, therefore has one key, and the table
    // can hold only one of the two rows. Both indexes start with relationCode, so they serve
    // lookups by code, with or without the channel, but not by channel alone.
    static const RecordSchema<R> s{
        QStringLiteral("DeptProductSalesChannelBrief"),
        StoredTable(QStringLiteral("gy_dept_product_channel"), 1)
            .indexes(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_relationCode_channelcode ON "
                                    "%1 (relationCode,channelCode);\n") +
                     QString(12, QLatin1Char(' ')) +
                     QStringLiteral("CREATE INDEX IF NOT EXISTS idx_relationCode_identitycode ON "
                                    "%1 (relationCode,channelIdentityCode);"))
            // The key clause names relationCode first although channelCode is
            // the first column.
            .columnsInOrder({"channelCode", "relationCode", "channelIdentityCode", "relationType",
                             "stopFlag", "updateAt", "showOnDisplay"}),
        {
            F::text("relationCode", &R::relationCode).column("nvarchar(50)").primaryKey(),
            F::text("channelCode", &R::channelCode).column("nvarchar(50)").parentKey(),
            F::text("channelIdentityCode", &R::channelIdentityCode).column("nvarchar(50)"),
            F::integer("relationType", &R::relationType).column("INT"),
            F::flag("stopFlag", &R::stopFlag, FlagRead::trueOrOneElseFalse).column("BOOLEAN"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::flag("showOnDisplay", &R::showOnDisplay, FlagRead::trueOrOneElseFalse)
                .column("BOOLEAN"),
        }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_salesChannelSchema = DeptProductSalesChannelBrief::schema();
} // namespace
