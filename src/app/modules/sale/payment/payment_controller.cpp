/*
 * Runs the payment screen: it adds tenders, has pending ones settled, checks that the payment may
 * be closed and then posts it. A tender starts in newPayment, may pass through
 * sendPaymentActivity, and ends as a line of the request that PaymentConfirm builds. The payment
 * model from the service locator is the shared state; the PaymentConfirm functions look it up
 * themselves and need no controller. Much of the work is done in coroutines that can outlast the
 * controller, so a shared flag tells them whether it still exists.
 */
#include "payment_controller.h"

#include "config/config_x_service.h"
#include "core/screen_units.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/second_screen/second_messages.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/loading/app_loading.h"
#include "core/responsive.h"
#include "modules/sale/loyalty/depositverify/deposit_verify_page.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"
#include "modules/sale/payment/print_invoice/print_invoice_after_payment_widget.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "core/guarded_zone.h"

#include "common/id_generator.h"
#include "config/infrastructure_options.h"
#include "services/print/print_x_service.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "dataservices/ar_need_bill_service.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kLogHead = QStringLiteral("======Payment issue log=======PaymentController====== ");

Decimal payDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// A missing number counts as 0.
double numberOr0(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// Starts the dialog without waiting for it, so the caller can return its result at once.
void showMessageLater(const QString &key)
{
    GuardedZone::start(AppDialog::showMessageDialog(Texts::lookup(key)));
}

// rate percent of base, exactly.
double percentOf(double rate, double base)
{
    return (payDec(rate) * payDec(base)) / Decimal(qint64(100));
}

// Joins the tenders into a JSON array for the log; an empty list gives "[]".
QString tendersJson(const QList<PaymentTender> &tenders)
{
    QStringList texts;
    for (const PaymentTender &tender : tenders)
        texts << QString::fromStdString(tender->toJson().dump());
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The terminal configuration when one is registered; screens opened without
// one (route tests) take its defaults.
std::shared_ptr<ConfigXService> foundConfig()
{
    return ServiceLocator::find<ConfigXService>();
}

// True only for payment type 0 when the terminal has warehouse positions and the account setting
// allows shipping later. Without a configuration nothing is required.
bool shippingLaterRequired(const PaymentViewModel &payment)
{
    const std::shared_ptr<ConfigXService> config = foundConfig();
    if (!config)
        return false;
    const bool enabled = config->accSettings && config->accSettings->shippingLaterEnabled.value_or(false);
    return payment.paymentType == 0 && config->warehousePositionEnabled && enabled;
}

std::shared_ptr<PaymentViewModel> locatedPayment()
{
    return ServiceLocator::find<PaymentViewModel>();
}

std::shared_ptr<OrderViewModel> locatedOrder()
{
    return ServiceLocator::find<OrderViewModel>();
}

QString paymentLogLine(const char *owner, const QString &step, const PaymentViewModel &payment)
{
    return QStringLiteral("======Payment issue log=======") + QString::fromLatin1(owner) +
           QStringLiteral("====== ") + step + QStringLiteral(" clientEntityMainID:") +
           payment.clientEntityMainID.value_or(QString()) + QStringLiteral(", entityCode:") +
           payment.entityCode.value_or(QString());
}

} // namespace

// Builds the machine flag followed by the time in milliseconds, padded with zeros to 16 characters
// in all. A two-character flag and a 13-digit time give the flag, one zero and the time.
QString PaymentActivityIds::next(const QString &machineFlag)
{
    // Two tenders within one millisecond still get two ids.
    static qint64 last = 0;
    const qint64 now = Clock::instance().nowMsecsSinceEpoch();
    // The number also keeps rising when the clock stands still or steps back: with last at 1000
    // and now at 998, the next one is 1001.
    last = now > last ? now : last + 1;
    return machineFlag + QString::number(last).rightJustified(16 - machineFlag.size(), u'0');
}

// Finds the shared models, or registers new ones, before the steps are set up. The steps capture
// this controller, so they must not be called after it is destroyed.
PaymentController::PaymentController()
    : paymentViewModel(locatedPayment())
    , orderViewModel(locatedOrder())
{
    if (!paymentViewModel)
        paymentViewModel = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
    if (!orderViewModel)
        orderViewModel = ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
    steps.depositPayVerify = [this](PaymentTender tender) { return depositPayVerify(std::move(tender)); };
    steps.giftCardPayVerify = [this](PaymentTender tender) { return giftCardPayVerify(std::move(tender)); };
    steps.virtualCurrencyPay = [this](double amount, PaymentTender tender, SettlementRedeemRule rule) {
        return virtualCurrencyPay(amount, std::move(tender), std::move(rule));
    };
    steps.pointRedeemPay = [this](QPointer<QWidget> context, double amount, PaymentTender tender,
                                  SettlementBrief method) {
        return pointRedeemPay(std::move(context), amount, std::move(tender), std::move(method));
    };
    steps.outstandingPay = [this](double amount, PaymentTender tender, SettlementBrief method) {
        return outstandingPay(amount, std::move(tender), std::move(method));
    };
    installChannelSteps();
}

// Rounds to money first, so that 12.34 becomes 1234. If the exact conversion refuses the value,
// the rounded conversion of the original amount is used instead of letting the error out.
qint64 PaymentController::centsOf(double amount)
{
    try {
        return PaymentCents::exact(NumberRounding::toMoney(amount));
    } catch (const std::exception &) {
        return PaymentCents::rounded(amount);
    }
}

// Asks for the deposit to be verified for the member and the tender's amount in cents, then hands
// the answer to depositPay.
QCoro::Task<> PaymentController::depositPayVerify(PaymentTender tender)
{
    // This copy of the flag lives in the coroutine, so it can be read after the dialog even if the
    // controller is gone.
    const std::shared_ptr<bool> alive = m_alive;
    qint64 cents = 0;
    try {
        cents = centsOf(numberOr0(tender->payAmount));
    } catch (const std::exception &e) {
        // No amount to verify: the tender stays pending.
        logE(QStringLiteral("depositPayVerify"), e);
        co_return;
    }
    const std::optional<bool> answer =
        co_await DepositVerifyPage::show(paymentViewModel->memberCode, cents);
    if (*alive)
        depositPay(answer, tender);
}

// Only an explicit true settles the tender. False and no answer leave it pending, so a later
// payment finds it again; the balance is refreshed either way.
bool PaymentController::depositPay(std::optional<bool> answer, const PaymentTender &tender)
{
    if (answer == true) {
        tender->isPending = false;
        paymentViewModel->refreshBalance();
        paymentViewModel->refreshPaymentActivityListUI();
        return true;
    }
    paymentViewModel->refreshBalance();
    return false;
}

// Coroutines hold their own pointer to this flag and test it after waiting, before they use the
// controller's members again.
PaymentController::~PaymentController()
{
    *m_alive = false;
}

QString PaymentController::logLine(const QString &step) const
{
    return paymentLogLine("PaymentController", step, *paymentViewModel);
}

void PaymentController::onInit()
{
    // A second call is logged and ignored, so it cannot put a payment in progress back to step 0.
    if (m_initialised) {
        logE(QStringLiteral("PaymentController onInit called twice"));
        return;
    }
    m_initialised = true;
    logI(logLine(QStringLiteral("onInit")));
    validCoupon = paymentViewModel->validCoupon;
    // Step 0 whatever quick pay says.
    paymentViewModel->paymentStepIndex = 0;
    state.paymentStep = paymentViewModel->paymentStep;
    pointInputController = NumberDisplay::toMoneyString(0);
}

void PaymentController::onReady()
{
    GuardedZone::start(onReadyAsync());
}

// Copies the order's figures into the payment model, shows the order on the second display and
// starts the background work of the screen.
QCoro::Task<> PaymentController::onReadyAsync()
{
    const std::shared_ptr<bool> alive = m_alive;
    PaymentViewModel &payment = *paymentViewModel;
    // Both figures are needed later: buildPaymentRequest subtracts the discount from this base to
    // work out the reward points.
    payment.rewardPointBaseAmount = orderViewModel->calPointRewardBaseTotalAmount();
    payment.discountOfSum = orderViewModel->discountOfSum.value();
    logI(kLogHead + QStringLiteral("onReady clientEntityMainID:") +
         payment.clientEntityMainID.value_or(QString()) + QStringLiteral(", entityCode:") +
         payment.entityCode.value_or(QString()) + QStringLiteral(", salesAmount:") +
         numberText(payment.salesAmount.value()) + QStringLiteral(",paidAmount:") +
         numberText(payment.paidAmount.value()) + QStringLiteral(",shouldPayAmount:") +
         numberText(payment.shouldPayAmount()) + QStringLiteral(", changeAmount:") +
         numberText(payment.changeOrBalanceValue.value()) + QStringLiteral(", roundingAmount:") +
         numberText(payment.roundingAmount.value()));
    sendSalesOrderToSecond(false);
    if (steps.restoreChannelPaymentResult) {
        co_await steps.restoreChannelPaymentResult();
        // The local reference to the model relies on the controller holding it, so nothing below
        // may run once the controller is gone.
        if (!*alive)
            co_return;
    }
    // Not awaited, so a slow answer about credit notes does not hold up the screen.
    GuardedZone::start(queryCreditNoteRemaining());
    // Preset where it is required, so that paymentChecks refuses the payment only if the cashier
    // has switched it off.
    if (shippingLaterRequired(payment))
        payment.shippingLater = true;
}

void PaymentController::onClose()
{
    stopQuery = true;
    // Drops only this controller's coupon; the payment model keeps its own for building the
    // request.
    validCoupon.reset();
    tapTimer.stop();
}

// Returns whether the screen may be left. Once tenders exist the cashier must confirm, and leaving
// then undoes the coupon, point and rounding values in both models.
QCoro::Task<bool> PaymentController::onWillPopBack()
{
    const std::shared_ptr<bool> alive = m_alive;
    // Local owners keep both models alive while the dialog is open, so the resets below work even
    // without the controller.
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    const std::shared_ptr<OrderViewModel> order = orderViewModel;
    const bool anyTender =
        std::any_of(payment->paymentActivityList.cbegin(), payment->paymentActivityList.cend(),
                    [](const PaymentTender &tender) { return tender->ssCode.has_value(); });
    if (anyTender) {
        const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(
            Texts::lookup(QStringLiteral("payment_activity_add_quit_pay_message")));
        // Closing the dialog without an answer counts as staying, and nothing has been reset at
        // this point.
        if (answer != true)
            co_return false;
    }
    order->voucherDiscountOfSum = 0;
    order->pointEqAmountOfSmum = 0;
    order->pointOfSum = 0;
    order->couponId = QString();
    payment->voucherDiscountOfSum = 0;
    payment->setPointOfSum(0);
    payment->setPointEqAmountOfSmum(0);
    payment->roundingAmount = 0;
    payment->pointDeductEquAmountSum = 0;
    if (*alive)
        sendSalesOrderToSecond(true);
    co_return true;
}

// Going forward shows the payment on the second display. Going back shows the order again if the
// payment came from one, and the idle screen otherwise. A display error is logged and does not
// stop the payment.
void PaymentController::sendSalesOrderToSecond(bool back)
{
    try {
        SecondSendService &second = SecondSendService::instance();
        if (!second.secondDisplayAvailable())
            return;
        if (!back)
            second.sendPayingInfo(SecondMessages::orderData(*orderViewModel, paymentViewModel.get()));
        else if (paymentViewModel->isFromOrderConsume)
            second.sendOrderingInfo(*orderViewModel);
        else
            second.sendBackIdle();
    } catch (const std::exception &e) {
        logE(QStringLiteral("sendSalesOrderToSecond"), e);
    }
}

// Adds a tender for the method and selects it, or returns a null pointer when the method is
// refused, which callers must check. Charges are worked out here from the amount entered.
QCoro::Task<PaymentTender> PaymentController::newPayment(SettlementBrief method,
                                                         std::optional<double> inputValue)
{
    const qint64 link = method.linkToDevice.value_or(-1);
    const qint64 kind = method.kind.value_or(-1);
    // Coupon tenders come from the coupon step, so they cannot be entered here.
    if (link == SettlementLink::coupon) {
        showMessageLater(QStringLiteral("coupon_cannot_modify"));
        co_return PaymentTender();
    }
    // These links and kinds may appear once per payment; other methods may be split over several
    // tenders.
    const bool onlyOne = link == SettlementLink::customerDeposit || link == SettlementLink::points ||
                         kind == SettlementKind::singleTender ||
                         kind == SettlementKind::receivableItems ||
                         kind == SettlementKind::receivableOffset ||
                         kind == SettlementKind::virtualCurrency;
    if (onlyOne) {
        const QList<PaymentTender> &tenders = paymentViewModel->paymentActivityList;
        const bool repeated = std::any_of(tenders.cbegin(), tenders.cend(), [&](const PaymentTender &t) {
            // A tender without a code never counts as a repeat, even if the method has no code
            // either.
            return t->ssCode && t->ssCode == method.ssCode;
        });
        if (repeated) {
            showMessageLater(QStringLiteral("repeat_add_payment_method_forbidden"));
            co_return PaymentTender();
        }
    }
    const double amount = inputValue.value_or(0);
    logI(logLine(QStringLiteral("newPayment")) + QStringLiteral(",init inputValue:") + numberText(amount));

    const bool refund = paymentViewModel->isRefund;
    // Stays empty on refunds and for methods without the charge.
    std::optional<double> specialCharge;
    if (!refund && method.specialChargeEnable())
        specialCharge = NumberRounding::toMoney(percentOf(method.specialChargeRate.value_or(0), amount));
    std::optional<double> surcharge;
    if (paymentViewModel->showsSurcharge(method)) {
        // The surcharge is taken on the amount plus the special charge. An amount of 100 with a
        // special charge of 1 percent gives a base of 101, and a surcharge of 2 percent on that is
        // 2.02.
        const double base =
            NumberRounding::toMoney((payDec(amount) + payDec(specialCharge.value_or(0))).toDouble());
        surcharge = percentOf(method.surchargeRate.value_or(0), base);
    }
    PaymentTender tender = addPayment(amount, method, surcharge, 0, 0, std::nullopt, specialCharge);
    paymentViewModel->selectPaymentActivity(int(paymentViewModel->paymentActivityList.size()) - 1);
    co_return tender;
}

// Builds the tender, puts it in the payment model and refreshes the list on screen. The pointer
// returned is the tender handed to the model, so later changes to it, such as clearing the pending
// flag, show there too.
PaymentTender PaymentController::addPayment(double amount, const SettlementBrief &method,
                                            std::optional<double> surcharge, double tips,
                                            double cashOut, std::optional<QString> handNumber,
                                            std::optional<double> specialCharge)
{
    PaymentTender tender =
        buildPaymentActivity(amount, method, surcharge, tips, cashOut, std::move(handNumber),
                             specialCharge);
    tender->isPending = needPending(method.linkToDevice, method.kind);
    paymentViewModel->addPaymentActivity(tender, -1);
    paymentViewModel->refreshPaymentActivityListUI();
    return tender;
}

// Only fills a new tender and does not add it to the payment. A missing surcharge is written as 0,
// while a missing special charge leaves the field as it was created.
PaymentTender PaymentController::buildPaymentActivity(double amount, const SettlementBrief &method,
                                                      std::optional<double> surcharge, double tips,
                                                      double cashOut,
                                                      std::optional<QString> handNumber,
                                                      std::optional<double> specialCharge) const
{
    auto tender = std::make_shared<PaymentActivityDTO>();
    tender->buzTrxID = getActivityUqId();
    tender->ssCode = method.ssCode;
    tender->ssName = method.ssName;
    tender->payAmount = amount;
    tender->surcharge = surcharge.value_or(0.0);
    if (specialCharge)
        tender->specialCharge = *specialCharge;
    tender->tips = tips;
    tender->cashOut = cashOut;
    tender->paymentFlag = method.kind;
    tender->linkDeviceFlag = method.linkToDevice;
    tender->handNumber = std::move(handNumber);
    tender->referRefundNeedBillCode.reset();
    tender->referRefundNeedBillID.reset();
    tender->isPending = needPending(method.linkToDevice, method.kind);
    return tender;
}

// Tells whether a tender needs a further step before it counts as settled. Either the kind or the
// link is enough: a missing kind with an EFTPOS link gives true, and a tender matching neither
// list gives false.
bool PaymentController::needPending(std::optional<qint64> link, std::optional<qint64> kind)
{
    if (kind) {
        switch (*kind) {
        case SettlementKind::receivableItems:
        case SettlementKind::receivableOffset:
        case SettlementKind::virtualCurrency:
            return true;
        default:
            break;
        }
    }
    if (link) {
        switch (*link) {
        case SettlementLink::eftpos:
        case SettlementLink::giftCard:
        case SettlementLink::customerDeposit:
        case SettlementLink::points:
        case SettlementLink::supay:
        case SettlementLink::eftposSecond:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString PaymentController::getActivityUqId() const
{
    return PaymentActivityIds::next(configXService().machineSimpleFlag);
}

// Lists the tenders that still have to be settled. Those with neither an amount nor a cash-out are
// left out, so an empty entry does not block the payment; 0 with a cash-out of 20 is still listed.
QList<PaymentTender> PaymentController::listPendingPayments() const
{
    QList<PaymentTender> pending;
    for (const PaymentTender &tender : paymentViewModel->paymentActivityList) {
        if (!tender->isPending.value_or(false))
            continue;
        if (!consideredAsZero(numberOr0(tender->payAmount)) || !consideredAsZero(numberOr0(tender->cashOut)))
            pending << tender;
    }
    return pending;
}

// Sends one tender to the step that settles it. Receivable kinds are tested before any link, and
// virtual currency only after the EFTPOS, deposit and point links, so a method matching two tests
// takes the earlier one.
QCoro::Task<bool> PaymentController::sendPaymentActivity(QPointer<QWidget> context,
                                                         PaymentTender tender)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    std::optional<SettlementBrief> found;
    // The tender holds only the method's code, so its settings are looked up again. The loop runs
    // on after a match, and the last method with the code is used.
    for (const SettlementBrief &method : payment->settlementList)
        if (method.ssCode == tender->ssCode)
            found = method;
    if (!found)
        co_return false;
    const SettlementBrief method = *found;
    const qint64 link = method.linkToDevice.value_or(-1);
    const qint64 kind = method.kind.value_or(-1);
    // Set on every call, so a tender for the second terminal does not affect the next one.
    useBackupEftPos = link == SettlementLink::eftposSecond;
    const double amount = numberOr0(tender->payAmount);

    if (kind == SettlementKind::receivableItems || kind == SettlementKind::receivableOffset) {
        if (consideredAsZero(amount)) {
            co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("not_balance_to_pay")));
            co_return false;
        }
        if (!steps.outstandingPay)
            co_return false;
        const bool paid = co_await steps.outstandingPay(amount, tender, method);
        co_return paid;
    }
    if (link == SettlementLink::eftpos || link == SettlementLink::supay ||
        link == SettlementLink::eftposSecond) {
        if (consideredAsZero(amount)) {
            co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("not_balance_to_pay")));
            co_return false;
        }
        // The cash-out typed on the screen goes on the tender before the channel is called, and
        // the input is cleared afterwards so that the next tender does not take it again.
        const double cashOut = payment->cashOutInput.value();
        tender->cashOut = cashOut;
        if (steps.channelPay) {
            const QString buzTrxID = tender->buzTrxID.value_or(QString());
            co_await steps.channelPay(link, amount, buzTrxID, cashOut, numberOr0(tender->specialCharge),
                                      numberOr0(tender->surcharge), numberOr0(tender->tips));
        }
        payment->cashOutInput = 0;
        // True does not tell that the tender was paid; paymentChecks looks at the pending list
        // again for that.
        co_return true;
    }
    // The result of the verification shows in the tender's pending flag, not in the value
    // returned, which is false in every case here. Gift cards below work the same way.
    if (link == SettlementLink::customerDeposit) {
        if (steps.depositPayVerify)
            co_await steps.depositPayVerify(tender);
        co_return false;
    }
    if (link == SettlementLink::points) {
        if (!steps.pointRedeemPay)
            co_return false;
        const bool redeemed = co_await steps.pointRedeemPay(context, amount, tender, method);
        co_return redeemed;
    }
    if (kind == SettlementKind::virtualCurrency) {
        // The redeem rule is optional and is dereferenced below, so a method without one stops
        // here.
        if (!method.redeemRule || !steps.virtualCurrencyPay)
            co_return false;
        co_return co_await steps.virtualCurrencyPay(amount, tender, *method.redeemRule);
    }
    if (link == SettlementLink::giftCard) {
        if (steps.giftCardPayVerify)
            co_await steps.giftCardPayVerify(tender);
        co_return false;
    }
    co_return false;
}

// Confirms the payment without a further tap when it is fully covered, the last tender belongs to
// a linked device and the account setting allows it. Returns true only if the payment went
// through.
QCoro::Task<bool> PaymentController::autoPaymentComplete(QPointer<QWidget> context,
                                                         PaymentTender tender,
                                                         std::function<void()> completed)
{
    if (!paymentViewModel->getFullPaymentComplete())
        co_return false;
    // A missing or zero link, as for a tender entered by hand, leaves the confirmation to the
    // cashier.
    if (!tender || tender->linkDeviceFlag.value_or(0) == 0)
        co_return false;
    const std::shared_ptr<ConfigXService> config = foundConfig();
    if (!config || !config->accSettings || !config->accSettings->quickPayAndAutoConfirmEnabled)
        co_return false;
    const bool paid = co_await payment(context, onPaymentConfirm, onAfterPayment);
    if (paid && completed)
        completed();
    co_return paid;
}

// Shows a digit keyboard and waits for an amount. Only OK stores the typed value; leaving in
// another way returns 0.
QCoro::Task<double> PaymentController::onShowPaymentInputDialog(
    QPointer<QWidget> context, QString title, QString footer, std::optional<double> defaultValue,
    std::optional<double> maxValue, std::optional<double> minValue)
{
    const bool mobile = context ? Responsive::isMobile(context.data())
                                : ScreenUnits::instance()->isMobile();
    const QString exitText = Texts::lookup(QStringLiteral("exit"));
    const QString okText = Texts::lookup(QStringLiteral("ok"));
    // Shared between this coroutine and the keyboard's callback, which writes it while the dialog
    // is open.
    auto answer = std::make_shared<double>(0);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("paymentInputDialog"));
    DigitKeyboardSettings settings;
    settings.title = title;
    settings.maxValue = maxValue;
    settings.minValue = minValue;
    settings.defaultValue = defaultValue;
    settings.decimalPlaces = 2;
    settings.firstPressClear = true;
    settings.extend2 = exitText;
    settings.extend2Style = Buttons::secondary;
    settings.extend3 = okText;
    settings.paddingWidth = mobile ? 12 : ScreenUnits::w(16);
    QPointer<QWidget> guard(content);
    // A sign only where the dialog takes amounts below zero.
    const bool allowSign = minValue && *minValue < 0;
    // The value is stored before the dialog is closed, because the coroutine reads it once the
    // dialog has ended.
    settings.onExtendClick = [answer, okText, guard, allowSign](const QString &label, const QString &text) {
        if (label == okText) {
            *answer = StrictNumber::typedOrZero(text, allowSign);
        }
        if (guard)
            DialogHandle::of(guard).close();
    };
    if (!footer.isEmpty()) {
        auto *note = new QLabel(footer);
        note->setObjectName(QStringLiteral("footer"));
        note->setWordWrap(true);
        AppTextStyle::normalRegular().withColor(AppColorStyle::hint()).applyTo(note);
        settings.extendFooter = note;
    }
    const qreal keyW = mobile ? 60 : ScreenUnits::w(90);
    const qreal keyH = mobile ? 52 : ScreenUnits::h(64);
    auto *keyboard = new DigitKeyboard(AppTextStyle::largeMedium(), keyH, keyW, settings, content);
    keyboard->setContentsMargins(0, mobile ? 12 : qRound(ScreenUnits::h(12)), 0, 0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->addWidget(keyboard);
    if (mobile)
        co_await AppDialog::showSystemDialog(content, AppColorStyle::backgroundNormal());
    else
        co_await AppDialog::show(content);
    co_return *answer;
}

// Fetches the total of the customer's credit notes for display. A failed answer leaves the earlier
// value as it is.
QCoro::Task<> PaymentController::queryCreditNoteRemaining()
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString customer = orderViewModel->cusCode.value();
    ArNeedBillService service;
    const ApiResponse<CreditNoteTotalDTO> answer = co_await service.cloudQueryTotalCreditNote(customer);
    // The flag is tested first, since the state belongs to the controller.
    if (!*alive || !answer.hasSuccessData())
        co_return;
    state.creditNoteRemaining = JsonNumbers::toDouble(answer.data->totalAmount);
}

// Switching on needs a confirmation. Switching off does not, and a declined confirmation ends in
// the same place, with the option off.
QCoro::Task<> PaymentController::changeShippingLater(bool value)
{
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    if (value) {
        const std::optional<bool> answer =
            co_await AppDialog::showConfirmDialog(Texts::lookup(QStringLiteral("operation_confirm")));
        if (answer == true) {
            payment->shippingLater = true;
            co_return;
        }
    }
    payment->shippingLater = false;
}

// Lets one payment run at a time. A second tap while one is running returns false at once and is
// not queued.
QCoro::Task<bool> PaymentController::payment(QPointer<QWidget> context, OnPaymentConfirm confirm,
                                             OnAfterPayment afterPayment)
{
    if (paymentRunning.value())
        co_return false;
    const std::shared_ptr<bool> alive = m_alive;
    paymentRunning = true;
    bool paid = false;
    QString failure;
    try {
        paid = co_await paymentChecks(context, std::move(confirm), std::move(afterPayment));
    } catch (const std::exception &e) {
        // The text is kept so that the code below runs after an error too; otherwise
        // paymentRunning would stay true and block each later attempt.
        failure = QString::fromUtf8(e.what());
    }
    if (*alive)
        paymentRunning = false;
    if (!failure.isEmpty())
        logE(QStringLiteral("payment"), failure);
    co_return paid;
}

// Goes through the conditions for closing the payment, each with its own message, and posts it
// only when all of them hold. Returning false leaves the tenders in place, so the cashier can
// correct them and try again.
QCoro::Task<bool> PaymentController::paymentChecks(QPointer<QWidget> context,
                                                   OnPaymentConfirm confirm,
                                                   OnAfterPayment afterPayment)
{
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    // Payment terms without a minimum, or no terms at all, ask for the full 100 percent.
    const double minPayPercent =
        payment->payCon && payment->payCon->minPayPercent ? *payment->payCon->minPayPercent : 100;
    logI(logLine(QStringLiteral("payment")) + QStringLiteral(", minPayPercent:") +
         numberText(minPayPercent) + QStringLiteral(",salesAmount:") +
         numberText(payment->salesAmount.value()) + QStringLiteral(",paidAmount:") +
         numberText(payment->paidAmount.value()) + QStringLiteral(",shouldPayAmount:") +
         numberText(payment->shouldPayAmount()) + QStringLiteral(",changeOrBalanceValue:") +
         numberText(payment->changeOrBalanceValue.value()) + QStringLiteral(" roundingAmount:") +
         numberText(payment->roundingAmount.value()));

    // With a minimum of 100 a remaining balance stops the payment; with 50 the balance is not
    // tested here.
    const bool fullPayRequired = consideredAsZero((payDec(minPayPercent) - payDec(100.0)).toDouble());
    if (fullPayRequired &&
        payment->changeOrBalanceText.value() == Texts::lookup(QStringLiteral("balance")) &&
        NumberCompare::greaterThan(payment->changeOrBalanceValue.value(), 0)) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("balance_shouldbe_zero")));
        co_return false;
    }
    if (shippingLaterRequired(*payment) && !payment->shippingLater.value()) {
        co_await AppDialog::showMessageDialog(
            Texts::lookup(QStringLiteral("location_enabled_set_shipping_later")));
        co_return false;
    }
    // A single pending tender is settled as part of this call. Several are refused, because the
    // cashier has to process them one by one.
    const QList<PaymentTender> pending = listPendingPayments();
    if (pending.size() == 1) {
        co_await sendPaymentActivity(context, pending.first());
        // The list is read again instead of trusting the returned value, since some steps report
        // success only through the pending flag.
        if (!listPendingPayments().isEmpty())
            co_return false;
    } else if (pending.size() > 1) {
        co_await AppDialog::showMessageDialog(Texts::lookup(QStringLiteral("exits_not_processed")));
        co_return false;
    }
    co_return co_await PaymentConfirm::doPayment(std::move(confirm), std::move(afterPayment));
}

namespace PaymentConfirm {

namespace {

// Each default looks the payment model up when it is called, so it works on the model registered
// at that time and not on the one present when the outputs were made.
Outputs defaultOutputs()
{
    Outputs outputs;
    outputs.openDrawer = []() -> QCoro::Task<> {
        const std::shared_ptr<PaymentViewModel> payment = locatedPayment();
        if (payment)
            co_await PaymentPrintProcess::openDrawerAfterPayment(*payment);
    };
    outputs.autoPrintAllTicket = []() -> QCoro::Task<> {
        const std::shared_ptr<PaymentViewModel> payment = locatedPayment();
        if (payment)
            co_await PaymentPrintProcess::autoPrintAllTicket(*payment);
    };
    outputs.showResultPage = []() -> QCoro::Task<> {
        const std::shared_ptr<PaymentViewModel> payment = locatedPayment();
        co_await PrintInvoiceAfterPaymentWidget::show(*payment, &PaymentPrintProcess::printBuz,
                                                      &PaymentPrintProcess::sendEmail);
    };
    return outputs;
}

ApiResponse<CommonActionResult> refused(const QString &message)
{
    return ApiResponse<CommonActionResult>::failure(message);
}

// Returns a pointer into the payment's settlement list, or null. It is valid only while that list
// is unchanged.
const SettlementBrief *firstMethodOfKind(const PaymentViewModel &payment, qint64 kind)
{
    for (const SettlementBrief &method : payment.settlementList)
        if (method.kind == kind)
            return &method;
    return nullptr;
}

// Makes a line that no cashier entered, for cash-out, change or rounding. The amount is used as
// given, so the caller decides its sign.
PaymentActivityDTO generatedLine(const SettlementBrief &method, double amount)
{
    PaymentActivityDTO line;
    line.ssCode = method.ssCode;
    line.ssName = method.ssName;
    line.paymentFlag = method.kind;
    line.payAmount = amount;
    line.machineID = configXService().machineID;
    return line;
}

// A missing number becomes 0, so on a refund the negated fields are always filled in.
JsonNumber negated(const std::optional<JsonNumber> &value)
{
    return -value.value_or(JsonNumber(qint64(0)));
}

} // namespace

// Made at first use and returned by reference, so an output replaced by a caller stays replaced
// until resetOutputs.
Outputs &outputs()
{
    static Outputs current = defaultOutputs();
    return current;
}

void resetOutputs()
{
    outputs() = defaultOutputs();
}

// Turns the payment model into the request that is posted: tenders first, then the generated
// lines, the signs for a refund, the bill header and the points. On an error the text goes into
// failure and an empty request is returned, so the caller must test failure before using the
// result.
SalesPaymentBillReq buildPaymentRequest(const PaymentViewModel &payment, QString *failure)
{
    const auto fail = [failure](const QString &message) {
        if (failure)
            *failure = message;
        return SalesPaymentBillReq{};
    };
    QList<PaymentActivityDTO> lines = payment.listCommitPaymentActivities();
    // Makes generated lines run against the tenders: a cash-out of 20 becomes -20 on a sale and
    // +20 on a refund.
    const Decimal sign = Decimal(qint64(payment.isRefund ? -1 : 1));
    const double totalCashOut = payment.totalCashOut.value();
    if (NumberCompare::lessThan(totalCashOut, 0))
        return fail(QStringLiteral("Cash out cannot less than zero."));
    if (!consideredAsZero(totalCashOut)) {
        const SettlementBrief *cashOut = firstMethodOfKind(payment, SettlementKind::cashOut);
        if (!cashOut)
            return fail(QStringLiteral("Cash out payment method is not exist"));
        lines << generatedLine(*cashOut,
                               NumberRounding::toMoney((-sign * payDec(totalCashOut)).toDouble()));
    }
    // Looked up once, but missing it matters only if some tender really gave change.
    const SettlementBrief *changeMethod = firstMethodOfKind(payment, SettlementKind::change);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double change = numberOr0(lines[i].change);
        if (consideredAsZero(change))
            continue;
        if (!changeMethod)
            return fail(QStringLiteral("Change payment method is not exist"));
        // The change goes directly after its own tender. For a sale, a tender of 50 with change of
        // 5 is followed by a line of -5.
        lines.insert(i + 1, generatedLine(*changeMethod,
                                          NumberRounding::toPrecision((-sign * payDec(change)).toDouble(), 2)));
        // Steps over the line just inserted, so the loop goes on with the next tender.
        ++i;
    }
    const double rounding = payment.roundingAmount.value();
    if (!consideredAsZero(rounding)) {
        const SettlementBrief *roundingMethod = firstMethodOfKind(payment, SettlementKind::rounding);
        if (!roundingMethod)
            return fail(QStringLiteral("Rounding payment method is not exist"));
        // Added without the sign, because the loop below turns it on a refund together with the
        // tenders.
        lines << generatedLine(*roundingMethod, NumberRounding::toMoney(rounding));
    }

    const ConfigXService &config = configXService();
    for (PaymentActivityDTO &line : lines) {
        line.machineID = config.machineID;
        const qint64 flag = line.paymentFlag.value_or(-1);
        // Change and cash-out already carry their refund sign and must not be turned twice. A
        // refund with a tender of 30 and change of 5 is posted as -30 and +5.
        if (payment.isRefund && flag != SettlementKind::change && flag != SettlementKind::cashOut) {
            line.payAmount = negated(line.payAmount);
            line.surcharge = negated(line.surcharge);
            line.specialCharge = negated(line.specialCharge);
            line.tips = negated(line.tips);
            line.cashOut = negated(line.cashOut);
        }
    }

    PaymentBillReq bill;
    // Copied from the payment, so paymentOrder has to set the id before it calls this function.
    bill.requestID = payment.paymentRequestID;
    const QDateTime now = Clock::instance().nowLocal();
    bill.localBillTime = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The first ten characters of the time are the date, so both come from the same reading of the
    // clock.
    bill.billDate = bill.localBillTime->left(10);
    bill.deptCode = config.deptCode;
    bill.cusCode = payment.cusCode;
    bill.clientCusID = payment.clientCusID;
    if (const auto options = ServiceLocator::find<InfrastructureOptions>())
        bill.operateUserCode = options->authSettings.userCode;
    bill.paymentItems = lines;
    bill.machineID = config.machineID;
    bill.syncStatus = 1;
    bill.cctvID = config.cctvID;
    // Points stay 0 unless the payment is complete and a member's coupon record exists.
    bill.timePoint = JsonNumber(0.0);
    bill.pointUsed = JsonNumber(0.0);
    bill.pointReward = JsonNumber(0.0);
    if (payment.getFullPaymentComplete() && payment.validCoupon) {
        const ValidCouponDTO &member = *payment.validCoupon;
        bill.timePoint = JsonNumber(member.point.value_or(0));
        bill.pointUsed = JsonNumber(payment.pointDeductSum.value());
        // A missing rule, or a missing part of it, counts as 1, which gives one point for each
        // unit of income.
        const double income = member.rewardRule && member.rewardRule->incomeAmount
                                  ? *member.rewardRule->incomeAmount
                                  : 1;
        const double perIncome = member.rewardRule && member.rewardRule->rewardPoint
                                     ? *member.rewardRule->rewardPoint
                                     : 1;
        // Amounts covered by points, discounts and vouchers earn nothing: 120 less 10, 10 and 5
        // leaves a base of 95.
        const Decimal base = payDec(payment.rewardPointBaseAmount.value()) -
                             payDec(payment.pointDeductEquAmountSum.value()) -
                             payDec(payment.discountOfSum.value()) -
                             payDec(payment.voucherDiscountOfSum.value());
        const Decimal divisor = payDec(income);
        // Only whole points are given: a base of 95 at 1 point per 10 gives 9.5, rounded down to
        // 9. An income amount of zero gives no points instead of a division by zero.
        const double reward = divisor.isZero() ? 0 : std::floor((base * payDec(perIncome)) / divisor);
        bill.pointReward = JsonNumber(reward);
    }

    SalesPaymentRelate relate;
    relate.isDownPayment = payment.isDownPayment.value();
    relate.shippingLater = payment.shippingLater.value();
    relate.payConCode = payment.payConCode;
    relate.paymentNoteType = payment.paymentNoteType.value();

    SalesPaymentBillReq request;
    request.paymentReq = bill;
    request.salesRelateInfo = relate;
    return request;
}

// Makes the request and hands it to the callback that posts it. A request that cannot be built, or
// a missing callback, comes back as a failed response and not as an exception.
QCoro::Task<ApiResponse<CommonActionResult>> paymentOrder(OnPaymentConfirm confirm)
{
    const std::shared_ptr<PaymentViewModel> payment = locatedPayment();
    // The id is made once and kept after a failure, so a new attempt for the same payment carries
    // the same one. doPayment clears it after success.
    if (!payment->paymentRequestID)
        payment->paymentRequestID = IdGenerator::instance().uuidV4();
    logI(paymentLogLine("PaymentController", QStringLiteral("_paymentOrder"), *payment) +
         QStringLiteral(", paymentActivityList:") + tendersJson(payment->paymentActivityList));
    QString failure;
    const SalesPaymentBillReq request = buildPaymentRequest(*payment, &failure);
    if (!failure.isEmpty())
        co_return refused(failure);
    if (!confirm)
        co_return refused(QStringLiteral("not set payment method"));
    logI(paymentLogLine("PaymentController", QStringLiteral("_paymentOrder onPaymentConfirm"), *payment) +
         QStringLiteral(", paymentActivityList:") +
         QString::fromStdString(request.toJson().dump()));
    co_return co_await confirm(request);
}

// The difference between the order's list value and the sales amount: 120 against 100 saves 20.
// Without a list value the saving is 0.
double savingOf(const OrderViewModel &order, const PaymentViewModel &payment)
{
    const std::optional<Decimal> listValue = order.listValue();
    if (!listValue)
        return 0;
    return (*listValue - payDec(payment.salesAmount.value())).toDouble();
}

// Cash and cash-out tenders need the drawer by their kind. Others need it if a settlement method
// with the same code has openDrawer set; tenders without a code are not matched.
bool needsDrawer(const PaymentViewModel &payment)
{
    for (const PaymentTender &tender : payment.paymentActivityList) {
        const qint64 flag = tender->paymentFlag.value_or(-1);
        if (flag == SettlementKind::cash || flag == SettlementKind::cashOut)
            return true;
        for (const SettlementBrief &method : payment.settlementList)
            if (tender->ssCode && method.ssCode == tender->ssCode && method.openDrawer)
                return true;
    }
    return false;
}

// Shows the result of the payment on the second display, or returns it to idle when back is true.
// Errors are caught here, because in doPayment they would turn a payment that has been posted into
// a failed one.
void sendDataToSecond(const PaymentViewModel &payment, bool back, double saving)
{
    try {
        SecondSendService &second = SecondSendService::instance();
        // Tested first, so going back to idle does not depend on the refund and availability
        // checks below.
        if (back) {
            second.sendBackIdle();
            return;
        }
        if (payment.isRefund || !second.secondDisplayAvailable())
            return;
        const std::shared_ptr<OrderViewModel> order = locatedOrder();
        if (!order)
            return;
        const std::optional<AccInformationSetting> &settings = configXService().accSettings;
        SecondPaymentData data = SecondMessages::paymentData(
            *order, payment,
            SecondMessages::specialChargeNameOf(settings ? settings->paymentSpecialChargeName
                                                         : std::optional<QString>()));
        // The saving is put into the message only, and only if it holds an order; the order model
        // is not changed.
        if (data.saleOrder)
            data.saleOrder->savePrice = saving;
        second.sendPaySuccessInfo(data);
    } catch (const std::exception &e) {
        logE(QStringLiteral("sendDataToSecond"), e);
    }
}

// Posts the payment and, on success, runs the follow-up in a fixed order: drawer, tickets, second
// display, result page, then the caller's own step. Returns true only at the end of that chain; a
// refusal or an exception is shown to the cashier and gives false.
QCoro::Task<bool> doPayment(OnPaymentConfirm confirm, OnAfterPayment afterPayment)
{
    const std::shared_ptr<PaymentViewModel> payment = locatedPayment();
    const std::shared_ptr<OrderViewModel> order = locatedOrder();
    QString failure;
    try {
        AppLoading::show();
        logI(paymentLogLine("PaymentController", QStringLiteral("doPayment"), *payment) +
             QStringLiteral(", paymentActivityList:") + tendersJson(payment->paymentActivityList));
        const ApiResponse<CommonActionResult> response = co_await paymentOrder(std::move(confirm));
        const double saving = order ? savingOf(*order, *payment) : 0;
        if (!response.isSuccess()) {
            // The loading layer is taken down on each way out, so that it does not stay over the
            // message or the result page.
            AppLoading::dismiss();
            failure = response.message;
        } else {
            if (needsDrawer(*payment) && outputs().openDrawer)
                co_await outputs().openDrawer();
            AppLoading::dismiss();
            // Tickets print in the background while the result page opens.
            if (outputs().autoPrintAllTicket)
                GuardedZone::start(outputs().autoPrintAllTicket());
            sendDataToSecond(*payment, false, saving);
            if (outputs().showResultPage)
                co_await outputs().showResultPage();
            // Sent after the result page has closed, so the customer sees the result for as long
            // as the cashier does.
            sendDataToSecond(*payment, true, saving);
            // Cleared before the caller's step runs, so a payment started from there gets a new
            // id.
            payment->paymentRequestID.reset();
            if (afterPayment)
                co_await afterPayment();
            co_return true;
        }
    } catch (const std::exception &e) {
        AppLoading::dismiss();
        failure = QString::fromUtf8(e.what());
        // An exception without text still needs something to show in the message.
        if (failure.isEmpty())
            failure = QStringLiteral("error");
    }
    // The message is shown out here because a coroutine cannot wait inside a catch block.
    co_await AppDialog::showMessageDialog(failure);
    co_return false;
}

} // namespace PaymentConfirm
