/*
 * Builds the JSON field definitions that the print models splice into their schemas. Small helpers
 * define the kinds of field: true/false values, keys computed at writing and free JSON values. The
 * group templates then list the shared header and line keys in writing order, binding them to
 * members of the record type R by name. R needs no common interface, but a member or method that a
 * group uses and R lacks stops the build. A schema joins the groups as lead, middle and end, with
 * its own keys and line lists between them.
 */
#pragma once

#include "data/common/record_fields.h"
#include "utils/number_extensions.h"

#include <functional>
#include <vector>

// Field kinds the print models share: their data documents are read by
// templates, which test truth values as true/false.
namespace PrintModelFields {

// A money text other than the zero money text.
inline bool nonZeroMoney(const std::optional<QString> &money)
{
    // The check for a value comes first, so an unset text gives false and is never opened. The
    // comparison is between texts, which means the amount must have been formatted like
    // toMoneyString(0); an empty text or a bare "0" counts as non-zero.
    return money && *money != DoubleDisplay::toMoneyString(0);
}

// R is the record, C the class that declares the member (a shared header).
template<typename R, typename C> FieldDef<R> truth(QString key, std::optional<bool> C::*member)
{
    // The member stays optional, so unset remains distinct from false. C is deduced from the
    // member pointer: for a job list, &R::printed points into PrintDocumentHeader, not into R. R
    // itself cannot be deduced from the arguments, which is why callers write truth<R>.
    return Fields<R>::triState(std::move(key), member, FlagRead::trueOrOne, FlagWrite::trueFalse);
}

// For a plain bool, which has no unset state. Here R is deduced from the member pointer when the
// caller does not name it, so the member has to be declared in the record itself; an inherited one
// would yield a field of the base type.
template<typename R> FieldDef<R> truthFlag(QString key, bool R::*member)
{
    return Fields<R>::flag(std::move(key), member, FlagRead::trueOrOne, FlagWrite::trueFalse);
}

// A key worked out at writing; never read back.
template<typename R> FieldDef<R> computed(QString key, std::function<Json(const R &)> write)
{
    // The reading and clearing steps do nothing, so a document that carries the key leaves the
    // record unchanged when read. The value is worked out from the record at each write and cannot
    // go stale. Callers name R explicitly because it cannot be deduced from a lambda.
    return Fields<R>::custom(std::move(key), [](R &, const Json &) {}, std::move(write), [](R &) {});
}

// Whatever JSON value arrives; null reads as empty.
template<typename R> FieldDef<R> anyValue(QString key, std::optional<Json> R::*member)
{
    // Suits values whose shape the record does not check, such as the attribute list of a job list
    // line. An unset member is written as a default Json value.
    return Fields<R>::custom(
        std::move(key),
        [member](R &record, const Json &value) {
            // Only null clears the member: an empty array or an empty text is a value and stays
            // set. The explicit optional gives both branches of the choice one type.
            record.*member = value.is_null() ? std::nullopt : std::optional<Json>(value);
        },
        [member](const R &record) { return (record.*member).value_or(Json()); },
        [member](R &record) { (record.*member).reset(); });
}

// The leading keys of the document header (PrintDocumentHeader) that receipts
// and job lists write in the same order.
template<typename R> std::vector<FieldDef<R>> documentHeaderLead()
{
    using F = Fields<R>;
    // The order here is the order in the printed document's data. The key text is what a template
    // looks up, so changing it alters the document even when the member keeps its name.
    // desContactName stands last because a job list continues with its other destination keys
    // directly after this group. A key added here appears in every model that splices the group,
    // and each of them must then have the member.
    return {
        F::text("pageTitle", &R::pageTitle),
        F::text("companyLogo", &R::companyLogo),
        F::text("billCode", &R::billCode),
        F::text("referBillCode", &R::referBillCode),
        F::text("clientNeedBillID", &R::clientNeedBillID),
        F::text("billNumber", &R::billNumber),
        F::text("coreMainCode", &R::coreMainCode),
        F::text("billDate", &R::billDate),
        F::text("personName", &R::personName),
        F::text("supplierAbn", &R::supplierAbn),
        F::text("supplierName", &R::supplierName),
        F::text("supplierAddress", &R::supplierAddress),
        F::text("supplierTelephone", &R::supplierTelephone),
        F::text("supplierCellTel", &R::supplierCellTel),
        F::text("supplierContactName", &R::supplierContactName),
        F::text("supplierFax", &R::supplierFax),
        F::text("supplierEmail", &R::supplierEmail),
        F::text("supplierAccountName", &R::supplierAccountName),
        F::text("supplierBSB", &R::supplierBSB),
        F::text("supplierAccount", &R::supplierAccount),
        F::text("cusName", &R::cusName),
        F::text("cusABN", &R::cusABN),
        F::text("cusAddress", &R::cusAddress),
        F::text("cusTelephone", &R::cusTelephone),
        F::text("cusMobile", &R::cusMobile),
        F::text("cusFax", &R::cusFax),
        F::text("cusEmail", &R::cusEmail),
        F::text("cusContactName", &R::cusContactName),
        F::text("deliverTo", &R::deliverTo),
        F::text("totalFAmount", &R::totalFAmount),
        F::text("subTotalFAmount", &R::subTotalFAmount),
        F::text("totalBillAmount", &R::totalBillAmount),
        F::text("totalPrimeAmount", &R::totalPrimeAmount),
        F::text("totalPrimeGstAmount", &R::totalPrimeGstAmount),
        F::text("totalGSTAmount", &R::totalGSTAmount),
        F::text("totalDeductAmount", &R::totalDeductAmount),
        F::text("totalSavingAmount", &R::totalSavingAmount),
        F::text("totalPaidAmount", &R::totalPaidAmount),
        F::text("makerName", &R::makerName),
        F::text("makeTime", &R::makeTime),
        truth<R>("existEftpos", &R::existEftpos),
        F::text("balance", &R::balance),
        F::text("eSurcharge", &R::eSurcharge),
        F::text("eRoundingAmount", &R::eRoundingAmount),
        F::text("eCashOut", &R::eCashOut),
        F::text("eTips", &R::eTips),
        F::text("machineID", &R::machineID),
        F::text("condition", &R::condition),
        F::text("qrCodeCondition", &R::qrCodeCondition),
        F::text("notes", &R::notes),
        F::text("replyTo", &R::replyTo),
        F::text("desContactName", &R::desContactName),
    };
}

// The header keys both write after their own destination keys, up to their
// line lists; R has items and existWeight.
template<typename R> std::vector<FieldDef<R>> documentHeaderMiddle()
{
    using F = Fields<R>;
    // The computed keys spare the templates from comparing amounts. For the surcharge, tips,
    // rounding and cash-out, a text such as "$1.50" gives true, while an unset or zero money text
    // gives false. itemsLength is 3 for three lines and 0 for an unset list; it counts items
    // alone, not lines held in categories. existWeightEnable asks the record's own existWeight, so
    // each model decides what a weighed line is. companyLogoImage has no member behind it, unlike
    // the logo's Base64 text and local path.
    return {
        F::text("pointBalance", &R::pointBalance),
        F::text("depositBalance", &R::depositBalance),
        F::text("eSpecialCharge", &R::eSpecialCharge),
        truth<R>("printed", &R::printed),
        F::text("displayPhone", &R::displayPhone),
        computed<R>("totalDeductAmountEnable", [](const R &m) { return Json(m.totalDeductAmount != DoubleDisplay::toMoneyString(0)); }),
        computed<R>("eSurchargeEnable", [](const R &m) { return Json(nonZeroMoney(m.eSurcharge)); }),
        computed<R>("eTipsEnable", [](const R &m) { return Json(nonZeroMoney(m.eTips)); }),
        computed<R>("eRoundingAmountEnable", [](const R &m) { return Json(nonZeroMoney(m.eRoundingAmount)); }),
        computed<R>("eCashOutEnable", [](const R &m) { return Json(nonZeroMoney(m.eCashOut)); }),
        computed<R>("itemsLength", [](const R &m) { return Json(qint64(m.items ? m.items->size() : 0)); }),
        F::text("barCodeStr", &R::barCodeStr),
        F::text("eftRePrintText", &R::eftRePrintText),
        F::text("eftPosContent", &R::eftPosContent),
        computed<R>("existWeightEnable", [](const R &m) { return Json(m.existWeight()); }),
        truth<R>("showDesc", &R::showDesc),
        truth<R>("showDesc2", &R::showDesc2),
        truth<R>("showDesc3", &R::showDesc3),
        truth<R>("showDesc4", &R::showDesc4),
        truth<R>("showTicketCompanyLogo", &R::showTicketCompanyLogo),
        truth<R>("showTicketQrCode", &R::showTicketQrCode),
        F::text("qrCodeSvgStr", &R::qrCodeSvgStr),
        F::text("qrCodeStr", &R::qrCodeStr),
        F::text("companyLogoBase64", &R::companyLogoBase64),
        F::placeholder("companyLogoImage"),
        F::text("companyLogoLocalPath", &R::companyLogoLocalPath),
        F::text("formatedPrintDate", &R::formatedPrintDate),
        F::text("mealType", &R::mealType),
        F::text("orderDisplayNo", &R::orderDisplayNo),
    };
}

// The leading keys of a line (PrintLineTexts).
template<typename R> std::vector<FieldDef<R>> lineTextsLead()
{
    using F = Fields<R>;
    // Meant to open a line's schema; the job list line follows it with its own keys, and its
    // computed desc and pricePrint are built from members listed here. Apart from the integer
    // lineNo these are texts, so quantities and amounts pass through exactly as formatted. The
    // spelling of the keys, normaAmount included, is part of the document and has to match the
    // templates.
    return {
        F::integer("lineNo", &R::lineNo),
        F::text("materialIdentityCode", &R::materialIdentityCode),
        F::text("materialDescription", &R::materialDescription),
        F::text("materialDescription2", &R::materialDescription2),
        F::text("materialDescription3", &R::materialDescription3),
        F::text("materialDescription4", &R::materialDescription4),
        F::text("unitName", &R::unitName),
        F::text("hsUnitName", &R::hsUnitName),
        F::text("subModel", &R::subModel),
        F::text("model", &R::model),
        F::text("normalPrice", &R::normalPrice),
        F::text("salePrice", &R::salePrice),
        F::text("primePrice", &R::primePrice),
        F::text("price", &R::price),
        F::text("hsUnitPrimePrice", &R::hsUnitPrimePrice),
        F::text("quantity", &R::quantity),
        F::text("hsUnitQty", &R::hsUnitQty),
        F::text("gst", &R::gst),
        F::text("preGst", &R::preGst),
        F::text("discountAmount", &R::discountAmount),
        F::text("discountRate", &R::discountRate),
        F::text("fAmount", &R::fAmount),
        F::text("remark", &R::remark),
        F::text("primeAmount", &R::primeAmount),
        F::text("normaAmount", &R::normaAmount),
    };
}

// The keys both write last, after their line lists.
template<typename R> std::vector<FieldDef<R>> documentHeaderEnd()
{
    using F = Fields<R>;
    // Kept apart from the middle group because the line lists, which differ between the models,
    // are written in between. The special charge amount itself is in the middle group; here follow
    // its name and the flag, which is true when the amount is set and is not the zero money text.
    return {
        F::text("itemsQty", &R::itemsQty),
        F::text("specialChargeName", &R::specialChargeName),
        computed<R>("eSpecialChargeEnable", [](const R &m) { return Json(nonZeroMoney(m.eSpecialCharge)); }),
    };
}

} // namespace PrintModelFields
