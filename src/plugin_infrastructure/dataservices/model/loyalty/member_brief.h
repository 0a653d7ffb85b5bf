#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>

#include <optional>

// A loyalty member as the member list and the registration answer give it.
class MemberBrief : public JsonRecord<MemberBrief> {
public:
    std::optional<QString> merchantId;
    // Ends the member's top-up and coupon paths.
    std::optional<QString> customerId;
    std::optional<QString> memberCode;
    // The name lists show and sort by.
    std::optional<QString> alias;
    std::optional<QString> email;
    // "+" and the country code.
    std::optional<QString> region;
    // Without the region.
    std::optional<QString> mobile;
    // Code of the member's physical card.
    std::optional<QString> hardwareCode;

    static const RecordSchema<MemberBrief> &schema();
};

// The member list.
class MemberListRecord : public JsonRecord<MemberListRecord> {
public:
    std::optional<QList<MemberBrief>> recordList;

    static const RecordSchema<MemberListRecord> &schema();
};

// The rule the merchant's member codes follow; also kept in the preferences
// in its written form.
class MemberCodeRuleDTO : public JsonRecord<MemberCodeRuleDTO> {
public:
    std::optional<QString> prefix;
    // As the backend numbers its kinds of rule.
    std::optional<qint64> ruleType;
    std::optional<QString> suffix;
    std::optional<qint64> length;

    static const RecordSchema<MemberCodeRuleDTO> &schema();
};

extern template class RecordSchema<MemberBrief>;
extern template class RecordSchema<MemberListRecord>;
extern template class RecordSchema<MemberCodeRuleDTO>;
