/*
 * Works out what a payment still owes from the document's amounts and the tenders taken, and
 * prepares the copies of the tenders to commit. initPaymentInfo resets the figures and the tender
 * list, tenders are then added or removed, and refreshBalance sums them into the balance or
 * change, the rounding and the charges. The charges quoted for a method, the completion check and
 * the document version read the figures of the last refreshBalance, so they lag behind until it
 * has run after a tender change. Sums are taken in Decimal and become double when stored or
 * returned. The balance text doubles as the flag that tells a balance from change.
 */
#include "payment_view_model.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "config/config_x_service.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <algorithm>
#include <cmath>

namespace {

// A missing amount counts as zero, so tenders without change, tips or a surcharge can be summed
// without a check.
Decimal tenderDecimal(const std::optional<JsonNumber> &value)
{
    return BrannixNum::toDigitDecimal(JsonNumbers::orZero(value));
}

// Property values pass through the same digit conversion as tender amounts, so a difference such
// as 0.3 - 0.1 is taken on decimal digits and leaves no binary remainder that could look like an
// open balance.
Decimal amountDecimal(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// Change and rounding entries count as cash, so a list of cash with its change and rounding still
// reads as cash alone in calcRounding.
bool isCashKind(const PaymentActivityDTO &tender)
{
    const qint64 kind = tender.paymentFlag.value_or(0);
    return kind == SettlementKind::change || kind == SettlementKind::rounding ||
           kind == SettlementKind::cash;
}

// Tenders a device or service confirms: their amount is theirs to set once
// they are no longer pending.
bool isConfirmedElsewhere(const PaymentActivityDTO &tender)
{
    const qint64 kind = tender.paymentFlag.value_or(0);
    const qint64 link = tender.linkDeviceFlag.value_or(0);
    // Either field can decide: these kinds qualify whatever their link, and for the other kinds
    // the device link is looked at.
    if (kind == SettlementKind::receivableItems || kind == SettlementKind::receivableOffset ||
        kind == SettlementKind::virtualCurrency)
        return true;
    return link == SettlementLink::eftpos || link == SettlementLink::giftCard ||
           link == SettlementLink::customerDeposit || link == SettlementLink::points ||
           link == SettlementLink::supay || link == SettlementLink::eftposSecond;
}

// The card terminal behind a method, by the configuration's EFTPOS type (the
// backup terminal's for the backup link): Worldline's hosted page is sent the
// amount alone and its terminal reports no surcharge, so a surcharge shown
// for it would be neither charged nor recorded. Every other terminal either
// takes the till's surcharge with the amount or applies and reports its own.
bool terminalChargesSurcharge(const SettlementBrief &method)
{
    constexpr qint64 worldline = 6;
    const qint64 link = method.linkToDevice.value_or(SettlementLink::none);
    // The terminal type matters for the two card links alone; a method with another link, or none,
    // keeps its surcharge.
    if (link != SettlementLink::eftpos && link != SettlementLink::eftposSecond)
        return true;
    const ConfigXService &config = configXService();
    const qint64 type =
        link == SettlementLink::eftposSecond ? config.eftPosBackupType : config.eftPosType;
    return type != worldline;
}

} // namespace

PaymentViewModel::PaymentViewModel(QObject *parent)
    : QObject(parent)
{
    // showsBalance compares this property with the same lookup, so without the text a fresh model
    // would count as showing change.
    changeOrBalanceText = Texts::lookup(QStringLiteral("balance"));
}

// Order matters here: the amounts and the emptied tender list come first, then the pay condition,
// and the balance last, because refreshBalance reads all of the former. The request id is not
// touched; ensureRequestId decides by document whether it is kept.
QCoro::Task<> PaymentViewModel::initPaymentInfo(
    QList<SettlementBrief> settlements, QList<PayConBrief> payCons, bool refund, int type,
    QString customerClientId, double paid, double sales, std::optional<QString> entityMainClientId,
    QString customerCode, QString customerEmail, QString customerName, std::optional<QString> code,
    PaymentInfoOptions options)
{
    isRefund = refund;
    paymentType = type;
    salesAmount = sales;
    paidAmount = paid;
    originSalesAmount = options.originSalesAmount.value_or(0);
    eRefundAmount = options.eRefundAmount.value_or(0);

    entityCode = std::move(code);
    clientEntityMainID = std::move(entityMainClientId);
    originalEntityCode = options.originalEntityCode;
    cusCode = std::move(customerCode);
    clientCusID = std::move(customerClientId);
    cusName = std::move(customerName);
    email = std::move(customerEmail);
    memberCode = options.memberCode.value_or(QString());

    voucherDiscountOfSum = 0;
    m_pointOfSum = 0;
    m_pointEqAmountOfSmum = 0;
    payConCode.reset();

    shippingLater = options.shippingLater.value_or(false);
    isFromOrderConsume = options.isFromOrderConsume.value_or(false);
    isFromCloud = options.isFromCloud.value_or(false);

    pointDeductEquAmountSum = 0;
    pointDeductSum = 0;
    rewardPointBaseAmount = 0;
    // Emits balanceChanged while the balance is still the previous payment's; the new figures come
    // with the emission of refreshBalance further down.
    clearPaymentActivity();
    totalCashOut = 0;
    totalTips = 0;

    // An empty list means "keep what was offered before", so a caller need not pass the methods
    // again. The pay conditions below follow the same rule.
    if (!settlements.isEmpty())
        settlementList = std::move(settlements);
    if (!payCons.isEmpty())
        payConList = payCons;

    // A condition is chosen only for payment type 0, from the list passed in and not from the one
    // kept: the first marked as default, or else the first of the list. In any other case the
    // payment runs without a condition.
    payCon.reset();
    if (!payCons.isEmpty() && paymentType == 0) {
        const auto preferred = std::find_if(payCons.cbegin(), payCons.cend(),
                                            [](const PayConBrief &c) { return c.isDefault; });
        payCon = preferred != payCons.cend() ? *preferred : payCons.first();
    }

    resetPayCon(payCon);
    roundingAmount = 0;
    initPaymentActivity();
    refreshBalance();
    refreshPaymentActivityListUI();

    logI(QStringLiteral("======Payment issue log=======Payment Model====== initPaymentInfo "
                        "clientEntityMainID:")
         + clientEntityMainID.value_or(QString()) + QStringLiteral(", entityCode:")
         + entityCode.value_or(QString()) + QStringLiteral(", salesAmount:")
         + numberText(salesAmount.value()) + QStringLiteral("} shouldPayAmount:")
         + numberText(shouldPayAmount()) + QStringLiteral(",paidAmount:")
         + numberText(paidAmount.value()) + QStringLiteral(", changeAmount:")
         + numberText(changeOrBalanceValue.value()));
    // Nothing above awaits, and a QCoro task starts running at once, so the model is already set
    // up when the call returns.
    co_return;
}

// A condition is a down payment when its minimum percentage is given and below 100: 30 makes one,
// 100 does not, and neither does a condition without a percentage, although minPayPercent then
// reads 0.
void PaymentViewModel::resetPayCon(const std::optional<PayConBrief> &condition)
{
    payCon = condition;
    const std::optional<double> percent = condition ? condition->minPayPercent : std::nullopt;
    minPayPercent = percent.value_or(0);

    const bool downPayment = percent && NumberCompare::lessThan(*percent, 100);
    // Flipped first so that its listeners always hear it.
    isDownPayment = !isDownPayment.value();
    // The flip above makes this write a change if the value stays the same, as a QProperty stays
    // silent when it is given the value it already holds. Observers may briefly see the opposite
    // value.
    isDownPayment = downPayment;

    if (!condition) {
        // Without a condition nothing is paid later: a top-up, a gift card or
        // a receivable is no down-payment invoice.
        shippingLater = false;
        paymentNoteType = 1;
        return;
    }
    payConCode = condition->payConCode;
    shippingLater = condition->shippingLater;
    paymentNoteType = int(condition->paymentNoteType.value_or(1));
}

// What the document leaves open before any tender of this payment, never below zero: sales 100
// with 30 paid earlier gives 70, and sales 100 with 120 paid gives 0.
double PaymentViewModel::receivableAmount() const
{
    const Decimal rest = amountDecimal(salesAmount.value()) - amountDecimal(paidAmount.value());
    const double value = rest.toDouble();
    return NumberCompare::greaterThan(value, 0) ? value : 0;
}

// The receivable less the rounding, without regard to the tenders already in the list: 47.52 with
// a rounding of 0.02 gives 47.50. For what is open after the tenders, read dueAmount.
double PaymentViewModel::shouldPayAmount() const
{
    return (amountDecimal(receivableAmount()) - amountDecimal(roundingAmount.value())).toDouble();
}

// The text itself is the state, so whoever writes changeOrBalanceText must use the looked-up
// balance text for an open amount.
bool PaymentViewModel::showsBalance() const
{
    return changeOrBalanceText.value() == Texts::lookup(QStringLiteral("balance"));
}

// changeOrBalanceValue holds change as a positive number too; without the check, change to hand
// back would be taken for money still owed.
double PaymentViewModel::dueAmount() const
{
    return showsBalance() ? changeOrBalanceValue.value() : 0;
}

void PaymentViewModel::refreshBalance()
{
    Decimal paid, change, charges, special, cashOut, tips, rounding;
    for (const PaymentTender &tender : std::as_const(paymentActivityList)) {
        // Change handed back is no payment: a tender of 50 with 2.50 recorded as its change pays
        // 47.50.
        paid += tenderDecimal(tender->payAmount) - tenderDecimal(tender->change);
        change += tenderDecimal(tender->change);
        charges += tenderDecimal(tender->surcharge);
        special += tenderDecimal(tender->specialCharge);
        cashOut += tenderDecimal(tender->cashOut);
        tips += tenderDecimal(tender->tips);
        rounding += tenderDecimal(tender->roundingAmount);
    }
    surcharge = charges.toDouble();
    specialCharge = special.toDouble();
    totalCashOut = cashOut.toDouble();
    totalTips = tips.toDouble();
    roundingAmount = rounding.toDouble();
    currentPaidAmount = paid.rounded(2).toDouble();
    totalChange = change.rounded(2).toDouble();

    // Uses the unrounded sum of the payments; the two-place rounding above is for the properties.
    // With 47.52 receivable, 47.50 paid and a rounding of 0.02 the rest is 0.
    const Decimal rest = amountDecimal(receivableAmount()) - rounding - paid;
    const double restValue = rest.toDouble();
    const bool due = NumberCompare::greaterThan(restValue, 0);
    if (due) {
        changeOrBalanceText = Texts::lookup(QStringLiteral("balance"));
        changeOrBalanceValue = restValue;
    } else {
        // A rest of exactly zero lands here as change of 0. Overpayment turns positive: 47.50
        // receivable and 50 paid, with no change recorded on the tender yet, shows change of 2.50.
        changeOrBalanceText = Texts::lookup(QStringLiteral("change"));
        changeOrBalanceValue = (-rest).toDouble();
    }
    // Kept apart from changeOrBalanceValue so that the charge calculations see 0, and not the
    // change, once nothing is due.
    remainingDue = due ? restValue : 0;
    emit balanceChanged();
}

// Adjusts the rounding, and possibly the tender's amount, after the list has changed. The steps
// below are ordered exits: the first that applies ends the call. Totals are not summed here;
// refreshBalance later takes the rounding from the tenders.
void PaymentViewModel::calcRounding(const PaymentTender &tender, std::optional<double> inputValue,
                                    bool remove)
{
    const auto tenders = [this](auto predicate) {
        // Rows without an ssCode are placeholders and take no part in the tests.
        return std::any_of(paymentActivityList.cbegin(), paymentActivityList.cend(),
                           [&](const PaymentTender &t) { return t->ssCode && predicate(*t); });
    };
    if (remove) {
        // The removed tender has already left the list, so this asks whether any cash entry
        // remains; the rounding is kept as long as one does.
        if (!tenders([](const PaymentActivityDTO &t) { return isCashKind(t); }))
            roundingAmount = 0;
        return;
    }
    if (tenders([](const PaymentActivityDTO &t) { return t.paymentFlag.value_or(0) == 3; }))
        return;
    // With cash entries alone, the rounding is cleared and the tender keeps the amount it came
    // with.
    if (!tenders([](const PaymentActivityDTO &t) { return !isCashKind(t); })) {
        roundingAmount = 0;
        return;
    }
    if (!tender || !tender->ssCode)
        return;
    // A pending tender of this sort has no confirmed amount yet, so it may still be set below;
    // once confirmed, overwriting it would make the till differ from the device or service.
    if (isConfirmedElsewhere(*tender) && !tender->isPending.value_or(false))
        return;
    // addPaymentActivity passes the tender's own rounded amount, which therefore stays. Without an
    // input the tender takes the whole shouldPayAmount, whatever other tenders hold.
    tender->payAmount = inputValue.value_or(shouldPayAmount());
}

// A percentage of what is still due, rounded to money: a rate of 2 on 50 gives 1.00. With nothing
// due the charge is 0.
double PaymentViewModel::getPaymentMethodSpecialCharge(const SettlementBrief &method) const
{
    if (isRefund || !method.specialChargeEnable())
        return 0;
    const Decimal base = amountDecimal(method.specialChargeRate.value_or(0))
                         * amountDecimal(remainingDue.value());
    return NumberRounding::toMoney(base / Decimal(qint64(100)));
}

bool PaymentViewModel::showsSurcharge(const SettlementBrief &method) const
{
    return !isRefund && method.surchargeEnable() && terminalChargesSurcharge(method);
}

// The surcharge is taken on the due amount with the special charge included. With 50 due, a
// special charge rate of 2 and a surcharge rate of 2, it is 2 percent of 51, which is 1.02, and
// the total payable becomes 52.02.
double PaymentViewModel::getPaymentMethodSurcharge(const SettlementBrief &method) const
{
    if (!showsSurcharge(method))
        return 0;
    const Decimal charged =
        amountDecimal(remainingDue.value()) + amountDecimal(getPaymentMethodSpecialCharge(method));
    const Decimal base = amountDecimal(method.surchargeRate.value_or(0)) * charged;
    return NumberRounding::toMoney(base / Decimal(qint64(100)));
}

double PaymentViewModel::getShowPaymentMethodTotalPayable(const SettlementBrief &method) const
{
    return (amountDecimal(remainingDue.value())
            + amountDecimal(getPaymentMethodSpecialCharge(method))
            + amountDecimal(getPaymentMethodSurcharge(method)))
        .toDouble();
}

// Change to hand back also counts as complete, since dueAmount is 0 then.
bool PaymentViewModel::getFullPaymentComplete() const
{
    return consideredAsZero(dueAmount());
}

// With quick pay and auto confirm enabled the requested step is ignored and the index stays at 0.
void PaymentViewModel::setPaymentStep(int step)
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    paymentStepIndex = settings && settings->quickPayAndAutoConfirmEnabled ? 0 : step;
}

QString PaymentViewModel::ensureRequestId(const QString &documentKey)
{
    // The id and its document key are replaced together; changing one alone would let an id answer
    // for the wrong document.
    if (!paymentRequestID || requestIdDocumentKey != documentKey) {
        paymentRequestID = IdGenerator::instance().uuidV4();
        requestIdDocumentKey = documentKey;
    }
    return *paymentRequestID;
}

// On a refund the version stands for what remains of the original sale: 100 sold, 20 refunded
// before and 30 in this payment give 50, hence 5000. On a sale it follows the amount due, so it
// changes as tenders come in.
QString PaymentViewModel::getOrderVersion() const
{
    const double amount =
        isRefund ? (amountDecimal(originSalesAmount.value()) - amountDecimal(eRefundAmount.value())
                    - amountDecimal(currentPaidAmount.value()))
                       .toDouble()
                 : dueAmount();
    return versionText(amount);
}

// The sign is dropped, so 12.5 and -12.5 both give 1250.
QString PaymentViewModel::versionText(double amount)
{
    // The amount's own digits, so a sign placed after the figure loses none.
    return NumberDisplay::toDecimal(std::abs(amount), 2).remove(QLatin1Char('.'));
}

// An index inside the list inserts there; any other, such as -1, adds at the end. The rounded
// amount is written into the shared tender, so the caller's pointer sees it as well.
void PaymentViewModel::addPaymentActivity(const PaymentTender &tender, int index)
{
    const double rounded = NumberRounding::toMoney(JsonNumbers::toDouble(tender->payAmount));
    tender->payAmount = rounded;

    if (index < 0 || index >= paymentActivityList.size()) {
        const bool placeholder =
            std::any_of(paymentActivityList.cbegin(), paymentActivityList.cend(),
                        [](const PaymentTender &t) { return !t->ssCode; });
        if (placeholder)
            paymentActivityList.insert(paymentActivityList.size() - 1, tender);
        else
            paymentActivityList.append(tender);
    } else {
        paymentActivityList.insert(index, tender);
    }

    selectPaymentActivity(int(paymentActivityList.size()) - 1);
    // Passing through 0 makes the following write a change for observers, even if the count had
    // already been set to the new size.
    paymentActivityCount = 0;
    paymentActivityCount = int(paymentActivityList.size());
    calcRounding(tender, rounded);
    emit balanceChanged();
    logAfter("addPaymentActivity");
}

// Found by pointer: another object with equal contents is not removed, and the call then returns
// false with nothing changed.
bool PaymentViewModel::removePaymentActivity(const PaymentTender &tender)
{
    if (!paymentActivityList.removeOne(tender))
        return false;
    const qint64 link = tender->linkDeviceFlag.value_or(0);
    // Cleared only once the coupon's tender is really gone.
    if (link == SettlementLink::coupon) {
        voucherDiscountOfSum = 0;
        couponId = QString();
    }
    paymentActivityCount = int(paymentActivityList.size());
    if (!paymentActivityList.isEmpty())
        selectPaymentActivity(int(paymentActivityList.size()) - 1);
    if (link == SettlementLink::points) {
        // The points' value goes down by the removed tender's amount but not below zero: 10 less a
        // tender of 4 leaves 6.
        const Decimal left = amountDecimal(pointDeductEquAmountSum.value())
                             - tenderDecimal(tender->payAmount);
        pointDeductEquAmountSum = left.sign() < 0 ? 0 : left.toDouble();
    }
    calcRounding(tender, std::nullopt, true);
    emit balanceChanged();
    logAfter("removePaymentActivity");
    return true;
}

// An index outside the list leaves both selections as they were. Otherwise the method selection
// follows the tender: the first offered method with the same ssCode, or none for a placeholder or
// a method no longer offered.
void PaymentViewModel::selectPaymentActivity(int index)
{
    if (index < 0 || index >= paymentActivityList.size())
        return;
    paymentActivitySelectedIndex = index;
    payMethodSelectedIndex = kNoSelection;
    const std::optional<QString> &code = paymentActivityList[index]->ssCode;
    if (!code)
        return;
    for (int i = 0; i < settlementList.size(); ++i) {
        if (settlementList[i].ssCode == code) {
            payMethodSelectedIndex = i;
            return;
        }
    }
}

// Null when nothing is selected, since kNoSelection normally lies beyond the list; callers must
// check before use.
PaymentTender PaymentViewModel::getCurrentPayment() const
{
    const int index = paymentActivitySelectedIndex.value();
    if (paymentActivityList.isEmpty() || index < 0 || index >= paymentActivityList.size())
        return nullptr;
    return paymentActivityList[index];
}

// Unlike clearPaymentActivity, this leaves the selected index alone.
void PaymentViewModel::initPaymentActivity()
{
    paymentActivityList.clear();
    paymentActivityCount = 0;
    emit balanceChanged();
}

void PaymentViewModel::clearPaymentActivity()
{
    paymentActivityCount = 0;
    paymentActivityList.clear();
    paymentActivitySelectedIndex = kNoSelection;
    emit balanceChanged();
}

void PaymentViewModel::refreshPaymentActivityListUI()
{
    // Stepping away from the current count ensures that observers are notified even if the size is
    // unchanged, for instance after a tender was edited in place.
    paymentActivityCount = paymentActivityCount.value() - 1;
    paymentActivityCount = int(paymentActivityList.size());
}

void PaymentViewModel::calcTotalCashOut()
{
    Decimal sum;
    for (const PaymentTender &tender : std::as_const(paymentActivityList))
        sum += tenderDecimal(tender->cashOut);
    totalCashOut = sum.toDouble();
}

// Adds the rounding to the full tender amounts and takes off the change last shown: a tender of 50
// with change of 2.50 and no rounding gives 47.50. It needs a refreshBalance after the last tender
// change.
double PaymentViewModel::getTotalPaidAmount() const
{
    Decimal total = amountDecimal(roundingAmount.value());
    for (const PaymentTender &tender : std::as_const(paymentActivityList))
        total += tenderDecimal(tender->payAmount);
    if (!showsBalance())
        total -= amountDecimal(changeOrBalanceValue.value());
    return total.toDouble();
}

QList<PaymentActivityDTO> PaymentViewModel::listCommitPaymentActivities() const
{
    QList<PaymentActivityDTO> committed;
    const auto copyOf = [](const PaymentActivityDTO &tender) {
        // Going through JSON gives the commit list objects of its own, so later edits to the live
        // tenders do not reach it.
        return PaymentActivityDTO::fromJson(tender.toJson());
    };
    for (const PaymentTender &tender : std::as_const(paymentActivityList)) {
        // The zero test looks at the tender as a whole: the parts of a zero tender are dropped
        // with it, while parts of any other tender are copied without a test of their own.
        if (!tender->ssCode || consideredAsZero(JsonNumbers::orZero(tender->payAmount)))
            continue;
        if (tender->subActivities && !tender->subActivities->empty()) {
            for (const PaymentActivityDTO &part : *tender->subActivities)
                committed.append(copyOf(part));
        } else {
            committed.append(copyOf(*tender));
        }
    }
    return committed;
}

void PaymentViewModel::logAfter(const char *operation) const
{
    logI(QStringLiteral("======Payment issue log=======Payment Model====== ")
         + QLatin1String(operation) + QStringLiteral(" after clientEntityMainID:")
         + clientEntityMainID.value_or(QString()) + QStringLiteral(",entityCode:")
         + entityCode.value_or(QString()) + QStringLiteral(", changeOrBalanceValue:")
         + numberText(changeOrBalanceValue.value()));
}
