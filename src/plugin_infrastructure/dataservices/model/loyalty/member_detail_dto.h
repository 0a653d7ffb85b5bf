#pragma once

#include "coupon_info_dto.h"
#include "data/common/record_fields.h"
#include "dataservices/enums/gender_type.h"
#include "valid_coupon_dto.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The membership as a guest profile shows it.
class GuestMemberInfoDTO : public JsonRecord<GuestMemberInfoDTO> {
public:
    std::optional<QString> customerId;
    std::optional<QString> merchantId;
    std::optional<QString> memberId;
    std::optional<QString> memberCode;
    // Local time.
    std::optional<QDateTime> joinTime;
    std::optional<QString> customerName;
    // As the backend writes it.
    std::optional<QString> birthday;
    std::optional<QString> phoneRegion;
    std::optional<QString> phone;
    std::optional<QString> email;
    // As the backend writes it, not read as a GenderType.
    std::optional<QString> gender;
    std::optional<QString> hardwareCode;
    std::optional<QString> notes;

    static const RecordSchema<GuestMemberInfoDTO> &schema();
};

// A member's guest profile: visits, reservations and address.
class GuestInfoDTO : public JsonRecord<GuestInfoDTO> {
public:
    std::optional<QString> id;
    std::optional<QString> merchantId;
    std::optional<QString> branchId;
    // The visits the backend counts.
    std::optional<qint64> times;
    std::optional<QString> customerId;
    std::optional<QString> memberCode;
    std::optional<QString> userName;
    std::optional<QString> phoneRegion;
    std::optional<QString> phone;
    std::optional<QString> email;
    // Local times.
    std::optional<QDateTime> firstReservationTime;
    std::optional<QDateTime> lastReservationTime;
    std::optional<QString> address;
    // U for a missing, empty or unknown text.
    GenderType gender = GenderType::U;
    std::optional<QString> notes;
    // As the backend writes it.
    std::optional<QString> birthday;
    std::optional<GuestMemberInfoDTO> memberInfo;
    std::optional<QString> street;
    std::optional<QString> streetNo;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> postcode;
    std::optional<QString> companyName;

    static const RecordSchema<GuestInfoDTO> &schema();
};

// One loyalty member in full: grade, points, stored value, held coupons, the
// points-redemption rule and the guest profile.
class MemberDetailDTO : public JsonRecord<MemberDetailDTO> {
public:
    std::optional<QString> merchantId;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    std::optional<QString> memberCode;
    std::optional<QString> region;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<QString> gradeCode;
    std::optional<QString> gradeName1;
    std::optional<QString> gradeName2;
    // A fraction: 0.1 is 10 %.
    std::optional<double> defaultDiscount;
    std::optional<qint64> points;
    // Stored value in cents.
    std::optional<qint64> balance;
    std::optional<qint64> couponCount;
    // The local date "yyyy-MM-dd" of the backend's milliseconds, or empty. It
    // is written as this text, so a written record does not read back.
    QString birthday;
    std::optional<bool> isActive;
    std::optional<QString> notes;
    // Kept, never acted on.
    std::optional<qint64> pointModeType;
    std::optional<QString> hardwareCode;
    std::optional<QList<CouponInfoDTO>> couponList;
    std::optional<RedeemRuleDTO> redeemRule;
    std::optional<GuestInfoDTO> guestsInfo;

    // "+61-0412345678" for display; the number alone without a region, and
    // empty without a number.
    QString getMobileNo() const;

    static const RecordSchema<MemberDetailDTO> &schema();
};

extern template class RecordSchema<GuestMemberInfoDTO>;
extern template class RecordSchema<GuestInfoDTO>;
extern template class RecordSchema<MemberDetailDTO>;
