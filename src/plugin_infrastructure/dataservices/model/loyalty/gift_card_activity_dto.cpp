#include "gift_card_activity_dto.h"

template class RecordSchema<GiftCardActivityDTO>;
template class RecordSchema<GiftCardTransactionPage>;

const RecordSchema<GiftCardActivityDTO> &GiftCardActivityDTO::schema()
{
    using F = Fields<GiftCardActivityDTO>;
    using R = GiftCardActivityDTO;
    static const RecordSchema<R> s{QStringLiteral("GiftCardActivityDTO"),
                                   {
                                       F::text("merchantId", &R::merchantId),
                                       F::text("branchId", &R::branchId),
                                       F::text("cardCode", &R::cardCode),
                                       F::integer("activityType", &R::activityType),
                                       F::text("activityTypeName", &R::activityTypeName),
                                       F::text("buzTime", &R::buzTime),
                                       F::number("amount", &R::amount),
                                   }};
    return s;
}

const RecordSchema<GiftCardTransactionPage> &GiftCardTransactionPage::schema()
{
    using F = Fields<GiftCardTransactionPage>;
    using R = GiftCardTransactionPage;
    static const RecordSchema<R> s{QStringLiteral("GiftCardTransactionPage"),
                                   {
                                       F::integer("itemCount", &R::itemCount),
                                       F::integer("currentPage", &R::currentPage),
                                       F::recordList("recordList", &R::recordList).whenPresent(),
                                   }};
    return s;
}
