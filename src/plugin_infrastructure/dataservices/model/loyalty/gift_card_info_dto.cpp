#include "gift_card_info_dto.h"

#include "dataservices/infra_error_codes.h"
#include "utils/time/time_text.h"

template class RecordSchema<GiftCardScopBranchDTO>;
template class RecordSchema<GiftCardInfoDTO>;

namespace {

// A date or date and time in ISO-8601; zone-less texts are local time, so a
// date alone is the start of that day here.
FieldDef<GiftCardInfoDTO> isoDate(const char *key,
                                  std::optional<QDateTime> GiftCardInfoDTO::*member)
{
    using R = GiftCardInfoDTO;
    return Fields<R>::custom(
        QString::fromLatin1(key),
        [member](R &record, const Json &value) {
            const std::optional<QDateTime> parsed =
                TimeText::tryParse(RecordFields::readText(value), TimeText::Zoneless::Local);
            if (!parsed)
                throw RecordFields::KindMismatch{QStringLiteral("an ISO-8601 date"), {}};
            record.*member = parsed;
        },
        [member](const R &record) {
            const std::optional<QDateTime> &value = record.*member;
            // With its offset, so the text names the same instant whatever reads it.
            return value ? Json(value->toString(Qt::ISODateWithMs)) : Json(nullptr);
        },
        [member](R &record) { (record.*member).reset(); });
}

} // namespace

const RecordSchema<GiftCardScopBranchDTO> &GiftCardScopBranchDTO::schema()
{
    using F = Fields<GiftCardScopBranchDTO>;
    using R = GiftCardScopBranchDTO;
    static const RecordSchema<R> s{QStringLiteral("GiftCardScopBranchDTO"),
                                   {
                                       F::text("merchantId", &R::merchantId),
                                       F::text("branchId", &R::branchId),
                                   }};
    return s;
}

const RecordSchema<GiftCardInfoDTO> &GiftCardInfoDTO::schema()
{
    using F = Fields<GiftCardInfoDTO>;
    using R = GiftCardInfoDTO;
    static const RecordSchema<R> s{
        QStringLiteral("GiftCardInfoDTO"),
        {
            F::text("cardCode", &R::cardCode),
            F::number("cardValue", &R::cardValue),
            F::number("cardBalance", &R::cardBalance),
            F::number("salePrice", &R::salePrice),
            isoDate("activationDate", &R::activationDate),
            isoDate("expireDate", &R::expireDate),
            F::integer("validityTerm", &R::validityTerm),
            F::integer("validityTermType", &R::validityTermType),
            F::text("phoneRegion", &R::phoneRegion),
            F::text("phoneNumber", &R::phoneNumber).personalField(),
            F::integer("state", &R::state),
            F::recordList("scopeBranchList", &R::scopeBranchList).whenPresent(),
        }};
    return s;
}

QString GiftCardInfoDTO::getValidityTermTypeDesc() const
{
    switch (validityTermType.value_or(0)) {
    case 1:
        return InfraErrorCodes::giftCardValidityTermTypeYear();
    case 2:
        return InfraErrorCodes::giftCardValidityTermTypeMonth();
    case 3:
        return InfraErrorCodes::giftCardValidityTermTypeDay();
    default:
        return {};
    }
}

QString GiftCardInfoDTO::getGiftCardStateDesc() const
{
    if (!state)
        return {};
    switch (*state) {
    case 0:
        return InfraErrorCodes::giftCardStateNonActive();
    case 1:
        return InfraErrorCodes::giftCardStateActive();
    case 2:
        return InfraErrorCodes::giftCardStateExpired();
    case 3:
        return InfraErrorCodes::giftCardStateFrozen();
    default:
        return {};
    }
}

bool GiftCardInfoDTO::branchValid(const QString &branchId) const
{
    if (!scopeBranchList || scopeBranchList->isEmpty())
        return true;
    for (const GiftCardScopBranchDTO &scope : *scopeBranchList) {
        // Exactly: an entry without a branch id matches no branch, not even the empty id.
        if (scope.branchId && *scope.branchId == branchId)
            return true;
    }
    return false;
}

namespace {
// Built at start-up so that the holder's phone is masked from the first logged reply.
[[maybe_unused]] const auto &s_giftCardInfoSchema = GiftCardInfoDTO::schema();
} // namespace
