#include "sales_channel_brief.h"

template class RecordSchema<SalesChannelBrief>;

const RecordSchema<SalesChannelBrief> &SalesChannelBrief::schema()
{
    using F = Fields<SalesChannelBrief>;
    using S = SalesChannelBrief;
    static const RecordSchema<SalesChannelBrief> s{QStringLiteral("SalesChannelBrief"),
                                                   {
                                                       F::text("channelCode", &S::channelCode),
                                                       F::text("identityCode", &S::identityCode),
                                                       F::text("channelName", &S::channelName),
                                                       F::integer("channelType", &S::channelType),
                                                   }};
    return s;
}

namespace {
// Built at start-up so that its secret marks are known before any log line.
[[maybe_unused]] const auto &s_salesChannelBriefSchema = SalesChannelBrief::schema();
} // namespace
