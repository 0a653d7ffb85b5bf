/*
 * Turns the messages of a channel payment into JSON and back: the command, the query, the reply,
 * and the pairing data of a machine. Two more records are cut from a ChannelPaymentActivity:
 * PaymentStatusDTO::of takes its status and amounts, PurchaseDto::valueOf its order, original
 * transaction and status. Both copy and leave the activity as it is. The buzTrxID links them,
 * running through command, query, reply and status and turning up as posRefId in PurchaseDto. Each
 * schema is a function-local static that the references at the end build early.
 */
#include "channel_pay_records.h"

#include "data/business/channel_payment_activity.h"

// Explicit instantiation definitions, which put the code of each schema template into this unit. A
// program may hold only one per type, so a new record gets its line here and no second one
// elsewhere.
template class RecordSchema<ChannelPayCommand>;
template class RecordSchema<ChannelPayQuery>;
template class RecordSchema<ChannelPayResp>;
template class RecordSchema<PaymentStatusDTO>;
template class RecordSchema<PurchaseDto>;
template class RecordSchema<MachinePair>;

const RecordSchema<ChannelPayCommand> &ChannelPayCommand::schema()
{
    using F = Fields<ChannelPayCommand>;
    using R = ChannelPayCommand;
    using B = ChannelBaseCommand;
    // The members named through B belong to ChannelBaseCommand, which ChannelPayQuery draws on as
    // well, so a change to one of them there touches both schemas.
    static const RecordSchema<R> s{
        QStringLiteral("ChannelPayCommand"),
        {
            F::text("deptCode", &R::deptCode),
            F::text("orderNo", &B::orderNo),
            F::text("orderVersion", &R::orderVersion),
            F::text("opName", &R::opName),
            F::text("machineID", &R::machineID),
            F::number("amount", &R::amount),
            F::number("payAmount", &R::payAmount),
            F::number("cashOut", &R::cashOut),
            F::number("surcharge", &R::surcharge),
            F::number("tips", &R::tips),
            F::text("channel", &B::channel),
            F::text("posRefId", &B::posRefId),
            F::text("sessionID", &R::sessionID),
            F::text("originalOrderNo", &R::originalOrderNo),
            F::number("specialCharge", &R::specialCharge),
            F::integer("linkToDevice", &B::linkToDevice),
            F::integer("eftPosType", &R::eftPosType),
            // The node and the cloud take the text "1" as the only yes;
            // anything else, the number 1 too, is a no.
            F::custom(
                "isNewRequest",
                [](R &r, const Json &v) {
                    // The type test has to come first, because get<std::string>() raises on a
                    // value that is no string. So "1" gives true, while 1, true, "true" and null
                    // all give false without raising. The writer below answers with the text "1"
                    // or "0", which this reads back to the same flag.
                    r.isNewRequest = v.is_string() && v.get<std::string>() == "1";
                },
                [](const R &r) { return Json(r.isNewRequest ? "1" : "0"); },
                [](R &r) { r.isNewRequest = false; }),
            F::text("buzTrxID", &B::buzTrxID),
            F::text("originalBuzTrxID", &R::originalBuzTrxID),
            F::text("refundOrderNo", &R::refundOrderNo),
        }};
    return s;
}

// A posRefId set on the base part of a query is not written, as no entry here points to it.
const RecordSchema<ChannelPayQuery> &ChannelPayQuery::schema()
{
    using F = Fields<ChannelPayQuery>;
    using R = ChannelPayQuery;
    using B = ChannelBaseCommand;
    // posRefId is no part of a query.
    static const RecordSchema<R> s{QStringLiteral("ChannelPayQuery"),
                                   {
                                       F::text("orderNo", &B::orderNo),
                                       F::text("orderVersion", &R::orderVersion),
                                       F::text("channel", &B::channel),
                                       F::text("machineID", &R::machineID),
                                       F::text("buzTrxID", &B::buzTrxID),
                                       F::text("deptCode", &R::deptCode),
                                       F::integer("linkToDevice", &B::linkToDevice),
                                   }};
    return s;
}

// isNewRequest is a JSON boolean here and may be unset, whereas ChannelPayCommand uses the texts
// "1" and "0". The two forms cannot be swapped: the command would read a JSON true as a no.
const RecordSchema<ChannelPayResp> &ChannelPayResp::schema()
{
    using F = Fields<ChannelPayResp>;
    using R = ChannelPayResp;
    static const RecordSchema<R> s{QStringLiteral("ChannelPayResp"),
                                   {
                                       F::text("buzTrxID", &R::buzTrxID),
                                       F::text("orderNo", &R::orderNo),
                                       F::text("orderVersion", &R::orderVersion),
                                       F::text("codeUrl", &R::codeUrl),
                                       // Capital C here, unlike PurchaseDto.
                                       F::text("qrCode", &R::qrCode),
                                       F::text("redirectUrl", &R::redirectUrl),
                                       F::triState("isNewRequest", &R::isNewRequest,
                                                   FlagRead::booleanOnly, FlagWrite::trueFalse),
                                   }};
    return s;
}

// Fills each of the nine fields that the schema below lists. A field added to the schema needs its
// line here too, or it goes out with its default value.
PaymentStatusDTO PaymentStatusDTO::of(const ChannelPaymentActivity &activity)
{
    PaymentStatusDTO status;
    status.linkToDevice = activity.linkToDevice;
    status.status = activity.status;
    status.buzTrxID = activity.buzTrxID;
    status.channelTrxId = activity.channelTrxId;
    // The amounts are passed on one by one with no sums: surcharge, tips, cashOut and
    // specialCharge are not added to amount here, nor taken from it.
    status.amount = activity.amount;
    status.surcharge = activity.surcharge;
    status.tips = activity.tips;
    status.cashOut = activity.cashOut;
    status.specialCharge = activity.specialCharge;
    return status;
}

const RecordSchema<PaymentStatusDTO> &PaymentStatusDTO::schema()
{
    using F = Fields<PaymentStatusDTO>;
    using R = PaymentStatusDTO;
    static const RecordSchema<R> s{QStringLiteral("PaymentStatusDTO"),
                                   {
                                       F::integer("linkToDevice", &R::linkToDevice),
                                       F::integer("status", &R::status),
                                       F::text("channelTrxId", &R::channelTrxId),
                                       F::text("buzTrxID", &R::buzTrxID),
                                       F::number("amount", &R::amount),
                                       F::number("surcharge", &R::surcharge),
                                       F::number("tips", &R::tips),
                                       F::number("cashOut", &R::cashOut),
                                       F::number("specialCharge", &R::specialCharge),
                                   }};
    return s;
}

// Describes a purchase that has an activity already. codeUrl, qrcode and redirectUrl are not
// filled from it and keep their defaults, so a caller that needs them has to set them afterwards.
PurchaseDto PurchaseDto::valueOf(const ChannelPaymentActivity &activity)
{
    PurchaseDto purchase;
    // The activity exists by now, so this is no new request.
    purchase.isNewRequest = false;
    purchase.orderNo = activity.orderNo;
    purchase.orderVersion = activity.orderVersion;
    purchase.originalChannelTrxId = activity.originalChannelTrxId;
    purchase.originalChannelBalance = activity.originalChannelBalance;
    // The reference comes from the activity's buzTrxID, not from a field of the same name; whoever
    // gets the purchase finds the transaction id under posRefId.
    purchase.posRefId = activity.buzTrxID;
    // The status at the moment of the copy; later changes to the activity do not reach the
    // purchase.
    purchase.initStatus = activity.status;
    return purchase;
}

const RecordSchema<PurchaseDto> &PurchaseDto::schema()
{
    using F = Fields<PurchaseDto>;
    using R = PurchaseDto;
    // isNewRequest is a plain flag here with no unset state, unlike in ChannelPayResp, and the
    // only key marked as required.
    static const RecordSchema<R> s{
        QStringLiteral("PurchaseDto"),
        {
            F::text("orderNo", &R::orderNo),
            F::text("orderVersion", &R::orderVersion),
            F::text("codeUrl", &R::codeUrl),
            F::text("qrcode", &R::qrcode),
            F::text("posRefId", &R::posRefId),
            F::text("redirectUrl", &R::redirectUrl),
            F::flag("isNewRequest", &R::isNewRequest, FlagRead::booleanOnly, FlagWrite::trueFalse)
                .requiredKey(),
            F::text("originalChannelTrxId", &R::originalChannelTrxId),
            F::number("originalChannelBalance", &R::originalChannelBalance),
            F::integer("initStatus", &R::initStatus),
        }};
    return s;
}

const RecordSchema<MachinePair> &MachinePair::schema()
{
    using F = Fields<MachinePair>;
    using R = MachinePair;
    // Three of the yes-or-no settings are tri-state JSON booleans, but isSelfDivice is an integer
    // and must be compared as one. Mind the case of "eftposType": ChannelPayCommand spells its key
    // "eftPosType", and JSON keys are case-sensitive, so neither spelling serves for the other.
    static const RecordSchema<R> s{QStringLiteral("MachinePair"),
                                   {
                                       F::triState("integratedReceipt", &R::integratedReceipt,
                                                   FlagRead::booleanOnly, FlagWrite::trueFalse),
                                       F::triState("integratedSurcharge", &R::integratedSurcharge,
                                                   FlagRead::booleanOnly, FlagWrite::trueFalse),
                                       F::integer("eftEnvironment", &R::eftEnvironment),
                                       F::text("pairStatusDesc", &R::pairStatusDesc),
                                       // Spelled as the cloud spells it.
                                       F::integer("isSelfDivice", &R::isSelfDivice),
                                       F::integer("machineType", &R::machineType),
                                       F::text("machineID", &R::machineID),
                                       F::text("eftPosAddress", &R::eftPosAddress),
                                       F::integer("eftPort", &R::eftPort),
                                       F::triState("autoAddress", &R::autoAddress,
                                                   FlagRead::booleanOnly, FlagWrite::trueFalse),
                                       F::integer("eftposType", &R::eftposType),
                                   }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_channelPayCommandSchema = ChannelPayCommand::schema();
// Each of these lines only makes the first call of its schema(). They do not depend on one
// another, so their order is free. A new record needs a line of its own, or its schema is built
// only when it is first used.
[[maybe_unused]] const auto &s_channelPayQuerySchema = ChannelPayQuery::schema();
[[maybe_unused]] const auto &s_channelPayRespSchema = ChannelPayResp::schema();
[[maybe_unused]] const auto &s_paymentStatusSchema = PaymentStatusDTO::schema();
[[maybe_unused]] const auto &s_purchaseDtoSchema = PurchaseDto::schema();
[[maybe_unused]] const auto &s_machinePairSchema = MachinePair::schema();
} // namespace
