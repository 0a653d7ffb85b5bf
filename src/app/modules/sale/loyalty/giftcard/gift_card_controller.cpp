/*
 * Runs a gift card from its lookup to its information or payment dialog, and from there through
 * activation, sale or payment. fetchGiftCardInfo is the hub: it stores the card in state.cardInfo,
 * which the dialogs and later steps read, and state.forPayment picks the dialog. A card with a
 * price is sold through the payment screen, which calls back into doPaymentOrder; a free one is
 * activated directly. A pending entry written before the bill lets an interrupted sale finish
 * without a second payment. m_busy covers lookup and sale, m_verifying the payment check.
 */
#include "gift_card_controller.h"

#include "gift_card_info_widget.h"
#include "gift_card_payment_widget.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "core/navigator.h"
#include "core/save_guard.h"
#include "data/common/document_amounts.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/sale/loyalty/loading_scope.h"
#include "modules/sale/loyalty/stored_value_pending.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "data/model/sales/payment_view_model.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/material_info_data_service.h"
#include "dataservices/model/loyalty/gift_card_requests.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <cmath>
#include <exception>

namespace {
namespace gift_card_controller {

// Reads one text setting by member pointer, so configured(&ConfigXService::branchID) gives the
// branch. Without a registered configuration the result is an empty string.
QString configured(QString ConfigXService::*field)
{
    const auto config = ServiceLocator::find<ConfigXService>();
    return config ? (*config).*field : QString();
}

// A card sale is paid as payment kind 7 and billed as need type 5.
constexpr int s_cardSaleType = 7;
constexpr qint64 s_cardNeedType = 5;
constexpr qint64 s_cardBuzType = 7;

// The QPointer turns null when the dialog is destroyed, so a dialog already gone by the time an
// answer arrives is skipped.
void closeDialog(const QPointer<QWidget> &dialog)
{
    if (dialog)
        DialogHandle::of(dialog).close();
}

} // namespace gift_card_controller
} // namespace

using namespace gift_card_controller;

GiftCardController::GiftCardController()
    : paymentViewModel(ArPaymentHandover::sharedPaymentModel())
    , showMessage([](QString message) { return AppDialog::showMessageDialog(std::move(message)); })
{
}

// The argument is built before the call, so the constructor runs even when a controller is already
// registered. Keep it cheap and free of side effects.
std::shared_ptr<GiftCardController> giftCardControllerForLookup()
{
    return ServiceLocator::putIfAbsent<GiftCardController>(std::make_shared<GiftCardController>());
}

// The smaller of due and balance: 50.00 asked from a card holding 30.25 gives 30.25.
double GiftCardController::maxPayAmount() const
{
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    // The due in cents: carried as a double, it may be a hair below them.
    const Decimal balance = card ? DocumentAmounts::of(card->cardBalance) : Decimal();
    const Decimal due = Decimal::fromDouble(state.amountToPay.value()).rounded(2);
    return std::min(due, balance).toDouble();
}

QCoro::Task<> GiftCardController::startLookup(QString cardCode, bool forPayment, double amountToPay,
                                              PayAction pay, CardCheck check,
                                              QPointer<QWidget> searchDialog)
{
    // Shares m_busy with onGiftCardSale, so a lookup and a sale cannot overlap. A second press
    // returns without a message.
    SaveGuard guard(m_busy);
    if (!guard)
        co_return;
    // Trimmed first, so a code of spaces only counts as empty, and the check and the request get
    // the same text.
    const QString code = cardCode.trimmed();
    if (code.isEmpty()) {
        co_await showMessage(Texts::lookup(QStringLiteral("please_enter_card_id")));
        co_return;
    }
    // Runs before any state is written: a refused card leaves the amount, the purpose and onPay of
    // the earlier lookup as they were.
    if (check) {
        const bool allowed = co_await check(code);
        if (!allowed)
            co_return;
    }
    // Set anew on each lookup: a controller kept registered serves the next.
    state.forPayment = forPayment;
    state.amountToPay = amountToPay;
    // Outlives this call: giftCardPayDialog calls it only after the payment dialog has returned a
    // result.
    onPay = std::move(pay);
    co_await fetchGiftCardInfo(code, std::move(searchDialog));
}

// Also reached after an activation or a sale, with forPayment set to false so that the refreshed
// card lands in the information dialog. It takes no guard of its own: startLookup and
// onGiftCardSale already hold m_busy when they get here, and a second guard on it would stop the
// refresh.
QCoro::Task<> GiftCardController::fetchGiftCardInfo(QString cardCode, QPointer<QWidget> replacing)
{
    // Errors are only collected inside the try block and shown after it. C++ allows no co_await in
    // a catch handler, and this way the loading scope has ended before the message appears.
    QString failure;
    std::optional<GiftCardInfoDTO> found;
    try {
        LoadingScope loading;
        // Set before the request, because fetchGiftCardTransactionList takes its card code from
        // here and compares against it.
        state.currentCardCode = cardCode;
        LoyaltyDataService service;
        const ApiResponse<GiftCardInfoDTO> answer = co_await service.giftCardInfo(cardCode);
        if (!answer.isSuccess())
            failure = answer.message;
        else if (answer.data)
            found = *answer.data;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty()) {
        co_await showMessage(failure);
        co_return;
    }
    if (!found)
        co_return;
    // A card that is active already owes nothing: its activation went
    // through even when the answer was lost.
    if (found->state.value_or(-1) != 0)
        co_await StoredValuePending::remove(PendingCredit::Kind::giftCard, cardCode);
    // Stored before the payment checks and before a dialog is built, since both dialogs work from
    // this value. A card refused below therefore still becomes the current one.
    state.cardInfo = found;
    if (!state.forPayment.value()) {
        // Only the dialog this lookup replaces closes, whatever is on top.
        closeDialog(replacing);
        // Started, not awaited: awaiting would keep the caller's m_busy held while the dialog is
        // open, and its Activate button, which needs the same flag, would do nothing.
        GuardedZone::start(showGiftCardInfoDialog());
        co_return;
    }
    // Only state 1 can pay. A missing state becomes -1 and is refused too. The search dialog
    // closes after both checks, so on a refusal it stays open for another code.
    if (found->state.value_or(-1) != 1) {
        co_await showMessage(found->getGiftCardStateDesc());
        co_return;
    }
    if (!found->branchValid(configured(&ConfigXService::branchID))) {
        co_await showMessage(Texts::lookup(QStringLiteral("gift_card_not_available_in_store")));
        co_return;
    }
    closeDialog(replacing);
    // Not awaited either, so m_busy is free again while the payment dialog is open.
    GuardedZone::start(giftCardPayDialog());
}

QCoro::Task<> GiftCardController::fetchGiftCardTransactionList()
{
    // Remembered for the comparison after the await: if card A was asked for and card B is looked
    // up meanwhile, A's answer no longer matches and is dropped.
    const QString code = state.currentCardCode.value();
    LoyaltyDataService service;
    const ApiResponse<GiftCardTransactionPage> answer = co_await service.giftCardTransaction(code);
    // A late answer for a card no longer shown changes nothing.
    if (code != state.currentCardCode.value())
        co_return;
    // A successful answer without a record list leaves the shown movements alone and gives no
    // message.
    if (answer.isSuccess() && answer.data && answer.data->recordList) {
        state.activityList = *answer.data->recordList;
        co_return;
    }
    if (!answer.isSuccess() && !answer.message.isEmpty())
        co_await showMessage(answer.message);
}

QCoro::Task<> GiftCardController::showGiftCardInfoDialog()
{
    // Emptied before the widget is built, or it would first show the movements of the previous
    // card. The widget requests the new ones itself.
    state.activityList = QList<GiftCardActivityDTO>();
    co_await AppDialog::show(new GiftCardInfoWidget(this));
}

// The card is taken by value because the coroutine suspends while state.cardInfo may change. The
// bill of a sale carries the full price, but this request only whole units: 49.90 is sent as 49.
QCoro::Task<bool> GiftCardController::activateCard(GiftCardInfoDTO card)
{
    GiftCardActivationReq request;
    request.merchantId = configured(&ConfigXService::merchantID);
    request.branchId = configured(&ConfigXService::branchID);
    request.cardCode = card.cardCode.value_or(QString());
    // Whole units, the fraction dropped, as the backend takes it.
    request.saleAmount = double(Decimal::toWholeUnitsCutOff(JsonNumbers::orZero(card.salePrice)));
    request.operatedBy = infraOptions().authSettings.userName.value_or(QString());
    ApiResponse<BooleanResult> answer;
    try {
        LoadingScope loading;
        LoyaltyDataService service;
        answer = co_await service.giftCardActivation(request);
    } catch (const std::exception &error) {
        // A thrown error becomes a failed answer, so a lost connection and a refusal by the
        // backend take the same path to the message below.
        answer = ApiResponse<BooleanResult>::failure(error);
    }
    if (isConfirmed(answer))
        co_return true;
    co_await showMessage(refusalText(answer));
    co_return false;
}

// The route without payment. onGiftCardSale holds m_busy around it; the method itself takes no
// guard.
QCoro::Task<> GiftCardController::giftCardActivate(QPointer<QWidget> replacing)
{
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    if (!card)
        co_return;
    const bool active = co_await activateCard(*card);
    if (!active)
        co_return;
    // The controller may still carry true from a lookup for payment, which would send the
    // refreshed card to the payment dialog.
    state.forPayment = false;
    co_await fetchGiftCardInfo(card->cardCode.value_or(QString()), std::move(replacing));
}

// Picks one of three routes: a price above zero with a pending entry only finishes the activation,
// a price without one opens the sale, and no price activates at once. m_busy stays held until the
// chosen route ends, payment screen included.
QCoro::Task<> GiftCardController::onGiftCardSale(QPointer<QWidget> infoDialog)
{
    SaveGuard guard(m_busy);
    if (!guard)
        co_return;
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    if (!card)
        co_return;
    const auto config = ServiceLocator::find<ConfigXService>();
    if (!config)
        co_return;
    // A missing price counts as zero, so such a card takes the route without payment.
    const double price = JsonNumbers::orZero(card->salePrice);
    if (price > 0) {
        // Money is taken, or was: the right to take payments is asked.
        const bool allowed = co_await config->checkPermission(QStringLiteral("Pos_CheckOut"));
        if (!allowed)
            co_return;
        // Asked before selling: an entry here means that this card's sale got as far as the bill,
        // and selling again would charge the customer twice.
        const std::optional<PendingCredit> paid = co_await StoredValuePending::cardOf(card->cardCode.value_or(QString()));
        if (paid) {
            co_await activatePaid(*card, *paid, std::move(infoDialog));
            co_return;
        }
        co_await sellCard(*card, std::move(infoDialog));
        co_return;
    }
    // No money taken: the right to handle customers' cards is asked.
    const bool allowed = co_await config->checkPermission(QStringLiteral("Pos_Customer"));
    if (!allowed)
        co_return;
    co_await giftCardActivate(std::move(infoDialog));
}

// Finishes a sale that stopped between payment and activation. The entry goes only after the
// activation succeeds, so after a refusal the next press of Activate comes back here.
QCoro::Task<> GiftCardController::activatePaid(GiftCardInfoDTO card, PendingCredit paid, QPointer<QWidget> infoDialog)
{
    const QString code = card.cardCode.value_or(QString());
    // Paid, but stopped before its bill was stored: the bill first.
    if (!paid.bill.isEmpty()) {
        // Stores the bill from the text kept in the entry, the same call doPaymentOrder makes, so
        // no new payment is composed.
        const StoredValueSale::Billed billed = co_await StoredValueSale::storeKept(paid);
        if (!billed.stored.saved.hasSuccessData()) {
            co_await showMessage(billed.stored.answer.message);
            co_return;
        }
    }
    const bool active = co_await activateCard(card);
    if (!active)
        co_return;
    co_await StoredValuePending::remove(PendingCredit::Kind::giftCard, code);
    state.forPayment = false;
    co_await fetchGiftCardInfo(code, std::move(infoDialog));
}

// Prepares the payment, opens the payment screen and waits until it closes. In between, the
// screen's confirmation runs doPaymentOrder, which reads m_selling and giftCardProduct and reports
// back through m_soldAndActive.
QCoro::Task<> GiftCardController::sellCard(GiftCardInfoDTO card, QPointer<QWidget> infoDialog)
{
    // Without the product and its unit the sale's bill cannot be made:
    // refused before any money is taken.
    co_await getGiftCardMaterial();
    if (!giftCardProduct) {
        co_await showMessage(Texts::lookup(QStringLiteral("select_giftcard_product")));
        co_return;
    }
    const QString code = card.cardCode.value_or(QString());
    const ConfigXService &config = configXService();
    // The sale is made out to the configured default customer; doPaymentOrder puts the same code
    // on the bill.
    const QString walkInCode = config.defaultCustomerCode;
    const QString walkInName = config.defaultCustomerName;
    const double price = JsonNumbers::orZero(card.salePrice);
    // One request id per card sold, kept over retries of this card only.
    paymentViewModel->ensureRequestId(QStringLiteral("giftcard/") + code);
    co_await initPaymentModel(walkInCode, walkInName, price);
    // Must be set before the screen opens, as doPaymentOrder fails without it. The flag after it
    // is cleared so that an earlier sale's success cannot count for this one.
    m_selling = card;
    m_soldAndActive = false;
    QPointer<GiftCardController> self(this);
    ArPaymentHandover::Confirm confirm = [this](SalesPaymentBillReq request) {
        return doPaymentOrder(std::move(request));
    };
    ArPaymentHandover::After after = []() -> QCoro::Task<> { co_return; };
    Navigator *shownOn = ArPaymentHandover::navigatorOr(navigator.data());
    const QPointer<QObject> owner(this);
    const QString documentKey = QStringLiteral("giftcard/") + code;
    // The returned bool is dropped: whether the card needs a refresh depends on the activation,
    // not on the payment alone.
    QCoro::Task<bool> paying =
        ArPaymentHandover::open(shownOn, *paymentViewModel, documentKey, owner, std::move(confirm), std::move(after));
    (void)co_await std::move(paying);
    // The controller may be destroyed while the payment screen is open; from here on members may
    // be touched only if it still exists.
    if (!self)
        co_return;
    m_selling.reset();
    // The refreshed card replaces the information dialog once the payment
    // screen has closed, whatever else is on top.
    if (m_soldAndActive) {
        state.forPayment = false;
        co_await fetchGiftCardInfo(code, std::move(infoDialog));
    }
}

// Fills the shared payment model for one card at its sale price. Problems met while preparing are
// reported through the same showMessage.
QCoro::Task<> GiftCardController::initPaymentModel(QString customerCode, QString customerName, double amount)
{
    StoredValueSale::Payment details;
    details.paymentType = s_cardSaleType;
    details.customerCode = std::move(customerCode);
    details.customerName = std::move(customerName);
    details.amount = amount;
    details.codeSuffix = QStringLiteral("-giftcard");
    QCoro::Task<> preparing = StoredValueSale::preparePayment(*paymentViewModel, std::move(details), showMessage);
    co_await std::move(preparing);
}

// The order is what protects the customer's money: keep the entry, store the bill, activate,
// remove the entry. A stop after any step leaves enough behind for activatePaid to continue.
QCoro::Task<ApiResponse<CommonActionResult>> GiftCardController::doPaymentOrder(SalesPaymentBillReq request)
{
    QPointer<GiftCardController> self(this);
    if (!m_selling || !giftCardProduct)
        co_return ApiResponse<CommonActionResult>::failure(QStringLiteral("No gift card is being sold."));
    // Copied, because sellCard resets m_selling when the payment screen closes, which can happen
    // during one of the awaits below.
    const GiftCardInfoDTO card = *m_selling;
    StoredValueSale::Bill bill;
    bill.amount = JsonNumbers::orZero(card.salePrice);
    bill.needType = s_cardNeedType;
    bill.cusCode = configXService().defaultCustomerCode;
    bill.lineRemark = QStringLiteral("gift card sale");
    bill.requestID = paymentViewModel->paymentRequestID;
    // Kept before the bill is stored, until the card is active: a failed
    // activation or a stop at any step is finished later without a second
    // payment.
    PendingCredit entry;
    entry.kind = PendingCredit::Kind::giftCard;
    entry.reference = card.cardCode.value_or(QString());
    // Kept as whole cents, so 49.90 becomes 4990 with no binary fraction left.
    entry.cents = Decimal::fromDouble(bill.amount).toMinorUnits();
    entry.at = Clock::instance().nowMsecsSinceEpoch();
    const ArNeedAddPayReq addPay =
        StoredValueSale::addPayRequest(StoredValueSale::needRequest(*giftCardProduct, bill), request, s_cardBuzType);
    // The whole request is kept as text, so a later run can store exactly this bill without the
    // payment screen.
    entry.bill = QString::fromStdString(addPay.toJson().dump());
    co_await StoredValuePending::put(entry);
    const StoredValueSale::Billed billed = co_await StoredValueSale::storeKept(entry);
    if (!billed.stored.saved.hasSuccessData()) {
        // Refused: nothing is booked, and the payment screen shows why.
        co_await StoredValuePending::remove(PendingCredit::Kind::giftCard, entry.reference);
        co_return billed.stored.answer;
    }
    // With the controller gone the activation is left out, but the entry stays, so the next
    // Activate for this card finishes it.
    if (!self)
        co_return billed.stored.answer;
    const bool active = co_await activateCard(card);
    if (active)
        co_await StoredValuePending::remove(PendingCredit::Kind::giftCard, entry.reference);
    if (self)
        m_soldAndActive = active;
    // The bill's answer is returned even if the activation failed: the payment is booked by then,
    // and activateCard has already shown its own refusal.
    co_return billed.stored.answer;
}

// Looked up anew for each sale. An empty result overwrites an earlier product, so sellCard refuses
// rather than billing an outdated one.
QCoro::Task<> GiftCardController::getGiftCardMaterial()
{
    const std::optional<StoredValueSale::Product> found = co_await StoredValueSale::findProduct(QStringLiteral("giftcard"));
    giftCardProduct = found;
}

QCoro::Task<> GiftCardController::giftCardPayDialog()
{
    // Empty when the dialog closes without a verified payment; onPay is then not called.
    const std::optional<GiftCardPayResult> result =
        co_await AppDialog::showFor<GiftCardPayResult>(new GiftCardPaymentWidget(this));
    if (result && onPay) {
        // Called through a copy, because a new lookup may replace onPay while this call is
        // suspended, and a coroutine lambda needs its closure alive until it finishes.
        PayAction pay = onPay;
        co_await pay(*result);
    }
}

QCoro::Task<> GiftCardController::giftCardVerify(Decimal amount, QString password,
                                                 QPointer<QWidget> paymentDialog)
{
    // A flag of its own, so a second OK during the request is ignored without blocking lookups.
    SaveGuard guard(m_verifying);
    if (!guard)
        co_return;
    const std::optional<GiftCardInfoDTO> card = state.cardInfo.value();
    const QString typed = password.trimmed();
    if (amount.sign() <= 0) {
        co_await showMessage(Texts::lookup(QStringLiteral("input_amount_to_used")));
        co_return;
    }
    if (typed.isEmpty()) {
        co_await showMessage(Texts::lookup(QStringLiteral("please_enter_password")));
        co_return;
    }
    // State and branch are checked again here, since state.cardInfo is read anew and need not be
    // the card the lookup approved.
    if (!card || card->state.value_or(-1) != 1) {
        co_await showMessage(card ? card->getGiftCardStateDesc() : QString());
        co_return;
    }
    if (!card->branchValid(configured(&ConfigXService::branchID))) {
        co_await showMessage(Texts::lookup(QStringLiteral("gift_card_not_available_in_store")));
        co_return;
    }
    GiftCardVerificationReq request;
    request.merchantId = configured(&ConfigXService::merchantID);
    request.branchId = configured(&ConfigXService::branchID);
    request.cardCode = card->cardCode.value_or(QString());
    request.paymentPassword = typed;
    // Sent in cents by the request itself.
    request.paymentAmount = amount.rounded(2).toDouble();
    LoyaltyDataService service;
    const ApiResponse<BooleanResult> answer = co_await service.giftCardVerification(request);
    // A refusal leaves the dialog open, so that the cashier can correct the password or the
    // amount.
    if (!isConfirmed(answer)) {
        co_await showMessage(refusalText(answer));
        co_return;
    }
    GiftCardPayResult result;
    result.paid = true;
    // Rounded just as in the request, so the amount handed to onPay equals the amount verified.
    result.payAmount = amount.rounded(2).toDouble();
    result.cardCode = card->cardCode.value_or(QString());
    if (paymentDialog)
        DialogHandle::of(paymentDialog).close(result);
}
