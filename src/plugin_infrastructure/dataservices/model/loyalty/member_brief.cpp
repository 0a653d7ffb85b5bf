#include "member_brief.h"

template class RecordSchema<MemberBrief>;
template class RecordSchema<MemberListRecord>;
template class RecordSchema<MemberCodeRuleDTO>;

const RecordSchema<MemberBrief> &MemberBrief::schema()
{
    using F = Fields<MemberBrief>;
    using R = MemberBrief;
    static const RecordSchema<R> s{QStringLiteral("MemberBrief"),
                                   {
                                       F::text("merchantId", &R::merchantId),
                                       F::text("customerId", &R::customerId),
                                       F::text("memberCode", &R::memberCode),
                                       F::text("alias", &R::alias).personalField(),
                                       F::text("email", &R::email).personalField(),
                                       F::text("region", &R::region),
                                       F::text("mobile", &R::mobile).personalField(),
                                       F::text("hardwareCode", &R::hardwareCode),
                                   }};
    return s;
}

const RecordSchema<MemberListRecord> &MemberListRecord::schema()
{
    using F = Fields<MemberListRecord>;
    using R = MemberListRecord;
    static const RecordSchema<R> s{QStringLiteral("MemberListRecord"),
                                   {
                                       F::recordList("recordList", &R::recordList).whenPresent(),
                                   }};
    return s;
}

const RecordSchema<MemberCodeRuleDTO> &MemberCodeRuleDTO::schema()
{
    using F = Fields<MemberCodeRuleDTO>;
    using R = MemberCodeRuleDTO;
    static const RecordSchema<R> s{QStringLiteral("MemberCodeRuleDTO"),
                                   {
                                       F::text("prefix", &R::prefix),
                                       F::integer("ruleType", &R::ruleType),
                                       F::text("suffix", &R::suffix),
                                       F::integer("length", &R::length),
                                   }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_memberBriefSchema = MemberBrief::schema();
[[maybe_unused]] const auto &s_memberListSchema = MemberListRecord::schema();
[[maybe_unused]] const auto &s_memberCodeRuleSchema = MemberCodeRuleDTO::schema();
} // namespace
