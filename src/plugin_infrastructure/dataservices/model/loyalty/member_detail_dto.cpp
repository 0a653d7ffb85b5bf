#include "member_detail_dto.h"

#include "member_coupon_fields.h"

template class RecordSchema<GuestMemberInfoDTO>;
template class RecordSchema<GuestInfoDTO>;
template class RecordSchema<MemberDetailDTO>;

namespace {

// Matched exactly, so "m" and "male" read as U; written in its text form.
FieldDef<GuestInfoDTO> genderField()
{
    using R = GuestInfoDTO;
    return Fields<R>::custom(
        QStringLiteral("gender"),
        [](R &r, const Json &v) { r.gender = genderTypeFromText(RecordFields::readText(v)); },
        [](const R &r) { return Json(toString(r.gender)); },
        [](R &r) { r.gender = GenderType::U; });
}

// The backend sends milliseconds; the member screen wants the local date.
FieldDef<MemberDetailDTO> birthdayField()
{
    using R = MemberDetailDTO;
    return Fields<R>::custom(
        QStringLiteral("birthday"),
        [](R &r, const Json &v) {
            r.birthday = MemberCouponFields::localTimeOfMillis(v).date().toString(
                QStringLiteral("yyyy-MM-dd"));
        },
        [](const R &r) { return Json(r.birthday); }, [](R &r) { r.birthday.clear(); });
}

} // namespace

const RecordSchema<GuestMemberInfoDTO> &GuestMemberInfoDTO::schema()
{
    using F = Fields<GuestMemberInfoDTO>;
    using R = GuestMemberInfoDTO;
    static const RecordSchema<R> s{QStringLiteral("GuestMemberInfoDTO"),
                                   {
                                       F::text("customerId", &R::customerId),
                                       F::text("merchantId", &R::merchantId),
                                       F::text("memberId", &R::memberId),
                                       F::text("memberCode", &R::memberCode),
                                       MemberCouponFields::millisTime<R>("joinTime", &R::joinTime),
                                       F::text("customerName", &R::customerName).personalField(),
                                       F::text("birthday", &R::birthday).personalField(),
                                       F::text("phoneRegion", &R::phoneRegion),
                                       F::text("phone", &R::phone).personalField(),
                                       F::text("email", &R::email).personalField(),
                                       F::text("gender", &R::gender),
                                       F::text("hardwareCode", &R::hardwareCode),
                                       F::text("notes", &R::notes),
                                   }};
    return s;
}

const RecordSchema<GuestInfoDTO> &GuestInfoDTO::schema()
{
    using F = Fields<GuestInfoDTO>;
    using R = GuestInfoDTO;
    static const RecordSchema<R> s{
        QStringLiteral("GuestInfoDTO"),
        {
            F::text("id", &R::id),
            F::text("merchantId", &R::merchantId),
            F::text("branchId", &R::branchId),
            F::integer("times", &R::times),
            F::text("customerId", &R::customerId),
            F::text("memberCode", &R::memberCode),
            F::text("userName", &R::userName).personalField(),
            F::text("phoneRegion", &R::phoneRegion),
            F::text("phone", &R::phone).personalField(),
            F::text("email", &R::email).personalField(),
            MemberCouponFields::millisTime<R>("firstReservationTime", &R::firstReservationTime),
            MemberCouponFields::millisTime<R>("lastReservationTime", &R::lastReservationTime),
            F::text("address", &R::address).personalField(),
            genderField(),
            F::text("notes", &R::notes),
            F::text("birthday", &R::birthday).personalField(),
            F::record("memberInfo", &R::memberInfo).whenPresent(),
            F::text("street", &R::street),
            F::text("streetNo", &R::streetNo),
            F::text("city", &R::city),
            F::text("state", &R::state),
            F::text("country", &R::country),
            F::text("postcode", &R::postcode),
            F::text("companyName", &R::companyName),
        }};
    return s;
}

QString MemberDetailDTO::getMobileNo() const
{
    if (!mobile || mobile->isEmpty())
        return QString();
    if (!region || region->isEmpty())
        return *mobile;
    return *region + QLatin1Char('-') + *mobile;
}

const RecordSchema<MemberDetailDTO> &MemberDetailDTO::schema()
{
    using F = Fields<MemberDetailDTO>;
    using R = MemberDetailDTO;
    static const RecordSchema<R> s{
        QStringLiteral("MemberDetailDTO"),
        {
            F::text("merchantId", &R::merchantId),
            F::text("customerId", &R::customerId),
            F::text("customerName", &R::customerName).personalField(),
            F::text("memberCode", &R::memberCode),
            F::text("region", &R::region),
            F::text("mobile", &R::mobile).personalField(),
            F::text("email", &R::email).personalField(),
            F::text("gradeCode", &R::gradeCode),
            F::text("gradeName1", &R::gradeName1),
            F::text("gradeName2", &R::gradeName2),
            F::number("defaultDiscount", &R::defaultDiscount),
            F::integer("points", &R::points),
            F::integer("balance", &R::balance),
            F::integer("couponCount", &R::couponCount),
            birthdayField(),
            F::triState("isActive", &R::isActive, FlagRead::booleanOnly, FlagWrite::trueFalse),
            F::text("notes", &R::notes),
            F::integer("pointModeType", &R::pointModeType),
            F::text("hardwareCode", &R::hardwareCode),
            F::recordList("couponList", &R::couponList).whenPresent(),
            F::record("redeemRule", &R::redeemRule).whenPresent(),
            F::record("guestsInfo", &R::guestsInfo).whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_guestMemberInfoSchema = GuestMemberInfoDTO::schema();
[[maybe_unused]] const auto &s_guestInfoSchema = GuestInfoDTO::schema();
[[maybe_unused]] const auto &s_memberDetailSchema = MemberDetailDTO::schema();
} // namespace
