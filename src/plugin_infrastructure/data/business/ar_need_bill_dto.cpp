/*
 * Maps a receivable bill and its lines to and from JSON through two schemas, and derives from them
 * the paid state, totals, a change fingerprint and the upload request. The request takes its data
 * by way of those schemas: the bill and each line are written to JSON and the request types read
 * it back, so renaming a key in a schema also affects the upload. The fingerprint uses the two
 * totals over the lines. Apart from negative(), which changes the bill in place, the calculations
 * leave their record untouched.
 */
#include "ar_need_bill_dto.h"

#include "data/business/document_fields.h"
#include "data/business/document_text.h"
#include "utils/number_extensions.h"

#include <cmath>

template class RecordSchema<ArNeedBillItemDTO>;
template class RecordSchema<ArNeedBillDTO>;

// Hands over the billed amount and price together with the plain amount and price, and leaves the
// choice among them to the shared helper. The result can be absent, so a caller has to test it
// before use.
std::optional<JsonNumber> ArNeedBillItemDTO::getRealPrice() const
{
    return DocumentText::lineRealPrice(billAmount, fAmount, billPrice, price);
}

// An absent quantity is passed on as absent rather than as 0, so the shared helper decides how it
// is shown.
QString ArNeedBillItemDTO::getDisplayQuantity() const
{
    return DocumentText::lineQuantity(quantity, scalable);
}

// The last argument is true only when both flags are: a line with weightChanged set and scalable
// false is named as if its weight had not changed.
QString ArNeedBillItemDTO::getDisplayMaterialName() const
{
    return DocumentText::lineDisplayName(customeMaterialName, materialName, model, colorName,
                                         scalable && weightChanged);
}

// The members from unitCode to hsUnitRatio and from normalPrice to deductAmount have no entry of
// their own here; the shared blocks lineUnit and linePrices stand in their places. A member
// without an entry in any of the spliced lists is neither read nor written.
const RecordSchema<ArNeedBillItemDTO> &ArNeedBillItemDTO::schema()
{
    using R = ArNeedBillItemDTO;
    using F = Fields<R>;
    // Read true for true or 1 and false otherwise; always written true or false.
    const auto flag = [](const char *key, bool R::*member) {
        // The member is a plain bool, so a null has to become false.
        return F::flag(key, member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse);
    };
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const RecordSchema<R> s{
        QStringLiteral("ArNeedBillItemDTO"),
        F::spliced({
            {
                F::text("matInCode", &R::matInCode),
                F::text("materialCode", &R::materialCode),
                F::text("materialIdentityCode", &R::materialIdentityCode),
                F::text("materialName", &R::materialName),
                F::text("materialName2", &R::materialName2),
                F::text("materialName3", &R::materialName3),
                F::text("materialName4", &R::materialName4),
                F::text("model", &R::model),
            },
            DocumentFields::lineUnit<R>(),
            {
                flag("isColor", &R::isColor),
                flag("isShelfLife", &R::isShelfLife),
                F::integer("trackingType", &R::trackingType),
                F::text("colorCode", &R::colorCode),
                F::text("colorName", &R::colorName),
                F::text("productNumber", &R::productNumber),
                F::number("serialNumberCount", &R::serialNumberCount),
                F::text("serialNumber", &R::serialNumber),
                F::number("gstRate", &R::gstRate),
                flag("openPrice", &R::openPrice),
                flag("allowDiscount", &R::allowDiscount),
                F::number("itemDiscountRate", &R::itemDiscountRate),
                F::text("manufactureDate", &R::manufactureDate),
                F::number("expenseAmount", &R::expenseAmount),
            },
            DocumentFields::linePrices<R>(),
            {
                F::number("gstAmount", &R::gstAmount),
                F::number("originPrice", &R::originPrice),
                F::number("needBillMainID", &R::needBillMainID),
                F::integer("needBillSubID", &R::needBillSubID),
                F::number("quantity", &R::quantity),
                F::number("refundQuantity", &R::refundQuantity),
                F::number("price", &R::price),
                F::number("fAmount", &R::fAmount),
                F::text("remarkSub", &R::remarkSub),
                F::integer("referSubID", &R::referSubID),
                F::integer("coreSubID", &R::coreSubID),
                F::integer("referNeedBillSubID", &R::referNeedBillSubID),
                F::number("eRefundQuantity", &R::eRefundQuantity),
                // The cloud's spelling.
                F::text("customeMaterialName", &R::customeMaterialName),
                F::text("imagePathUrl", &R::imagePathUrl),
                F::recordList("serialItems", &R::serialItems).whenPresent(),
                F::objectList("dimensionsItems", &R::dimensionsItems).whenPresent(),
                flag("scalable", &R::scalable),
                flag("weightChanged", &R::weightChanged),
                F::number("costPrice", &R::costPrice),
                F::number("sharedDiscountAmt", &R::sharedDiscountAmt),
                F::number("sharedDiscountRate", &R::sharedDiscountRate),
                flag("isRefundGoods", &R::isRefundGoods),
                F::text("warehouseCode", &R::warehouseCode),
                flag("allowRewardPoint", &R::allowRewardPoint),
                F::number("rewardPointsMultiplier", &R::rewardPointsMultiplier),
                F::objectList("materialAttributes", &R::materialAttributes).whenPresent(),
                F::text("materialSortName", &R::materialSortName),
                F::text("materialSortCode", &R::materialSortCode),
            },
        })};
    return s;
}

// Tries two tests in turn: first the stored balance, then the amounts themselves. The second one
// catches a bill whose balance still shows something open although its payments already cover it.
// A bill with none of these amounts set counts as paid, since 0 - 0 + 0 leaves nothing open.
bool ArNeedBillDTO::isPaid() const
{
    // An absent amount counts as 0 and so takes the branch for invoices below.
    const double bill = JsonNumbers::orZero(billAmount);
    // The direction follows the sign of the bill. An invoice of 100 is settled at a balance of 0
    // or below, a refund of -50 at a balance of 0 or above; a single direction would take the
    // refund's open balance of -50 as settled.
    const bool byBalance =
        bill >= 0 ? NumberCompare::lessThanOrEqualTo(JsonNumbers::toDouble(balance), 0.0)
                  : NumberCompare::greaterThanOrEqualTo(JsonNumbers::toDouble(balance), 0.0);
    if (byBalance)
        return true;
    // The discount is added, so it lowers the open amount when it is negative: 100 billed, 90 paid
    // and a discount of -10 give 100 - 90 - 10 = 0.
    const double open = bill - JsonNumbers::orZero(ePayAmount) + JsonNumbers::orZero(orderDiscount);
    // Taking the absolute value makes one test serve invoices and refunds. It asks for nothing
    // left over on either side: 120 paid on a bill of 100 gives -20 and fails here, so an overpaid
    // bill passes by its balance alone.
    return NumberCompare::lessThanOrEqualTo(std::abs(open), 0.0);
}

// Works in place, and a second call turns the signs back. The balance, the other charges and the
// lines keep their signs.
void ArNeedBillDTO::negative()
{
    // Walks over pointers to members so that the three amounts share one rule; another amount to
    // be negated is added to this list.
    for (std::optional<JsonNumber> ArNeedBillDTO::*amount :
         {&ArNeedBillDTO::billAmount, &ArNeedBillDTO::orderDiscount, &ArNeedBillDTO::ePayAmount})
        this->*amount = -(this->*amount).value_or(0);
}

// Adds up quantity alone; refundQuantity is not taken off.
JsonNumber ArNeedBillDTO::getItemsQuantity() const
{
    JsonNumber total = 0;
    // A bill without a list of lines gives 0, the same as one with an empty list.
    if (!items)
        return total;
    // A line without a quantity adds 0: quantities of 2, absent and 1.5 give 3.5.
    for (const ArNeedBillItemDTO &line : *items)
        total = total + line.quantity.value_or(0);
    return total;
}

// Counts lines, not pieces: a single line with a quantity of 3 counts as 1.
qint64 ArNeedBillDTO::getItemsCount() const
{
    return items ? items->size() : 0;
}

// Two texts can be compared only while the parts and their order stay as they are, so adding or
// moving a part makes unchanged bills look changed. Fields outside the list, such as remark or
// dueDate, do not affect the result, nor does the order of the lines.
QString ArNeedBillDTO::simpleDataVersion() const
{
    using DocumentText::fixedTwo;
    using JsonNumbers::orZero;
    // An absent amount gives the same part as 0. The customer code may be empty and still keeps
    // its place, in which case the text starts with the separator.
    return QStringList{cusCode.value_or(QString()),
                       fixedTwo(orZero(billAmount)),
                       fixedTwo(orZero(ePayAmount)),
                       fixedTwo(orZero(eRefundAmount)),
                       fixedTwo(double(eRefundCount.value_or(0))),
                       fixedTwo(orZero(eRoundingAmount)),
                       fixedTwo(orZero(eSurcharge)),
                       fixedTwo(orZero(totalDeductAmount)),
                       QString::number(getItemsCount()),
                       fixedTwo(getItemsQuantity().toDouble())}
        .join(QLatin1Char('-'));
}

// Picks header keys by name, then sets by hand what the bill holds under another name or not at
// all. Payments and the balance are not among the picked keys. The bill itself is not changed.
ArNeedReq ArNeedBillDTO::generateArNeedReq() const
{
    // The bill's fields of the same names, read with the request's own kinds;
    // the customer's client id and name are not passed.
    ArNeedReq request = ArNeedReq::fromJson(RecordFields::pick(
        toJson(),
        {"billAmount",   "billCode",     "billDate",      "cctvID",           "cusCode",
         "deptCode",     "discountType", "handNumber",    "localBillTime",    "machineID",
         "needType",     "personCode",   "referBillCode", "referMainCode",    "remark",
         "needBillCode", "dueDate",      "referMainID",   "coreBillCode",     "coreMainCode",
         "coreMainID",   "payConCode",   "creditNotes",   "isRefundGoods",    "timePoint",
         "pointUsed",    "pointReward",  "orderDiscount", "orderDiscountRate"}));
    // Set after fromJson, which creates the whole request and would otherwise replace these
    // values. The bill's own isSysCreate is not picked, so it has no influence here.
    request.isSysCreate = false;
    request.isSubmit = true;
    request.isAutoAudit = true;
    // The maker and the making time of the bill become the operator and the time of the operation.
    request.operateUserCode = maker;
    request.operateAt = makeTime;
    // Taken from the bill rather than newly made, so building the request again for the same bill
    // gives the same requestID.
    request.requestID = clientNeedBillID;
    // A bill without lines gives an empty list rather than an error.
    request.items = QList<ArNeedBillItemReq>();
    // The list was created just above because append needs one to exist; the lines keep their
    // order.
    if (items) {
        // Each request line reads its 33 keys from the line; the rest is dropped.
        for (const ArNeedBillItemDTO &line : *items)
            request.items->append(ArNeedBillItemReq::fromJson(line.toJson()));
    }
    return request;
}

// The approval block is spliced in after maker; the members from makeTime to makerName have no
// entry of their own here.
const RecordSchema<ArNeedBillDTO> &ArNeedBillDTO::schema()
{
    using R = ArNeedBillDTO;
    using F = Fields<R>;
    // Same reading and writing as the flags of a line, bound to members of the bill.
    const auto flag = [](const char *key, bool R::*member) {
        return F::flag(key, member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse);
    };
    // isSysCreate is the one flag here read as a tri-state, since its member can be absent. The
    // lines and payments are nested lists of records with schemas of their own.
    static const RecordSchema<R> s{
        QStringLiteral("ArNeedBillDTO"),
        F::spliced({
            {
                F::text("clientNeedBillID", &R::clientNeedBillID),
                F::text("maker", &R::maker),
            },
            DocumentFields::approval<R>(),
            {
                F::text("machineID", &R::machineID),
                F::text("referBillCode", &R::referBillCode),
                F::text("referMainCode", &R::referMainCode),
                F::text("referMainClientID", &R::referMainClientID),
                F::integer("referMainID", &R::referMainID),
                F::integer("needBillID", &R::needBillID),
                F::text("needBillCode", &R::needBillCode),
                F::text("billDate", &R::billDate),
                F::text("localBillTime", &R::localBillTime),
                F::text("cusCode", &R::cusCode),
                F::text("clientCusID", &R::clientCusID),
                F::integer("needType", &R::needType),
                F::integer("discountType", &R::discountType),
                F::text("deptCode", &R::deptCode),
                F::text("personCode", &R::personCode),
                F::text("payConCode", &R::payConCode),
                F::text("dueDate", &R::dueDate),
                F::number("billAmount", &R::billAmount),
                F::number("ePayAmount", &R::ePayAmount),
                F::number("eSurcharge", &R::eSurcharge),
                F::number("eSpecialCharge", &R::eSpecialCharge),
                F::number("eRoundingAmount", &R::eRoundingAmount),
                F::number("eCashOut", &R::eCashOut),
                F::number("eTips", &R::eTips),
                F::triState("isSysCreate", &R::isSysCreate, FlagRead::trueOrOne,
                            FlagWrite::trueFalse),
                F::text("remark", &R::remark),
                F::text("personName", &R::personName),
                F::number("balance", &R::balance),
                F::text("deptName", &R::deptName),
                F::text("cusName", &R::cusName),
                F::text("handNumber", &R::handNumber),
                F::text("coreBillCode", &R::coreBillCode),
                F::text("coreMainCode", &R::coreMainCode),
                F::integer("coreMainID", &R::coreMainID),
                F::number("matchAmount", &R::matchAmount),
                F::text("billCode", &R::billCode),
                F::recordList("items", &R::items).whenPresent(),
                F::number("totalGSTAmount", &R::totalGSTAmount),
                F::number("totalDeductAmount", &R::totalDeductAmount),
                F::integer("eRefundCount", &R::eRefundCount),
                F::number("eRefundAmount", &R::eRefundAmount),
                F::number("orderDiscount", &R::orderDiscount),
                F::number("orderDiscountRate", &R::orderDiscountRate),
                flag("creditNotes", &R::creditNotes),
                flag("isRefundGoods", &R::isRefundGoods),
                F::text("paymentMethods", &R::paymentMethods),
                // Older writers sent the lower-case key; it is never written.
                F::text("cctvID", &R::cctvID).orKey("cctvid"),
                F::number("overpaymentBalance", &R::overpaymentBalance),
                F::number("timePoint", &R::timePoint),
                F::number("pointUsed", &R::pointUsed),
                F::number("pointReward", &R::pointReward),
                F::text("updateTimestamp", &R::updateTimestamp),
                F::recordList("payActivities", &R::payActivities).whenPresent(),
            },
        })};
    return s;
}

namespace {
// Asking for the schemas here builds them at start-up, so that their secret marks are known before
// any log line.
[[maybe_unused]] const auto &s_arNeedItemSchema = ArNeedBillItemDTO::schema();
[[maybe_unused]] const auto &s_arNeedBillSchema = ArNeedBillDTO::schema();
} // namespace
