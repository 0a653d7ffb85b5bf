/*
 * Runs the top-up of a member's stored value, from the amount entered to the credit on the card.
 * start loads the product and the bonus offers and then offers to resend a paid top-up that was
 * never credited. onRecharge checks the input, the permission and any owed credit, makes sure the
 * customer is known locally, and opens the payment screen, which calls back into doPaymentOrder
 * and afterPayment. A pending entry is written before the bill is stored, so an interrupted credit
 * can be found again by resendPending. The coroutines can outlast the controller, so many of them
 * test a guarded pointer after waiting.
 */
#include "recharge_controller.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/navigator.h"
#include "core/save_guard.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/application/loyalty_data_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/infra_error_codes.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/sale/loyalty/loading_scope.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/strict_number.h"

#include <QDateTime>

#include <algorithm>
#include <exception>

namespace {
namespace recharge_controller {

// A top-up is paid as payment kind 2 and billed as need type 4.
constexpr int s_topUpType = 2;
constexpr qint64 s_topUpNeedType = 4;
constexpr qint64 s_topUpBuzType = 2;

// Amounts are compared as whole cents, because doubles such as 19.99 have no exact binary form;
// here 19.99 becomes 1999.
qint64 centsOf(double amount)
{
    return Decimal::fromDouble(amount).toMinorUnits();
}

// The amount typed, 0 when it is no number.
Decimal typedAmount(const QString &text)
{
    return StrictNumber::readTyped(text).value_or(Decimal());
}

} // namespace recharge_controller
} // namespace

using namespace recharge_controller;

RechargeController::RechargeController()
    : paymentViewModel(ArPaymentHandover::sharedPaymentModel())
    , showMessage([](QString message) { return AppDialog::showMessageDialog(std::move(message)); })
    , showToast([](QString message) { return AppDialog::showToast(std::move(message)); })
    , confirm([](QString message) -> QCoro::Task<bool> {
        // A confirmation closed without an answer yields no value and counts as no.
        const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(std::move(message));
        co_return answer.value_or(false);
    })
{
}

// The order matters: the product and the offers are loaded before an owed credit is asked about.
// After each of the first two waits the controller may be gone, and going on would touch deleted
// members.
QCoro::Task<> RechargeController::start(CustomerItem member)
{
    QPointer<RechargeController> self(this);
    customer = std::move(member);
    amountText = QStringLiteral("0.00");
    co_await getRechargeMaterial();
    if (!self)
        co_return;
    co_await getRechargeStrategy();
    if (!self)
        co_return;
    (void)co_await resendPending();
}

QCoro::Task<> RechargeController::getRechargeMaterial()
{
    const std::optional<StoredValueSale::Product> found =
        co_await StoredValueSale::findProduct(QStringLiteral("recharge"));
    // With nothing found this stays empty, and both onRecharge and doPaymentOrder refuse to go on.
    rechargeProduct = found;
}

QCoro::Task<> RechargeController::getRechargeStrategy()
{
    QString failure;
    // Tells two cases apart: no value means the query failed, while an empty list means it
    // succeeded and there are no offers.
    std::optional<QList<RechargeStrategyDTO>> listed;
    try {
        LoadingScope loading;
        LoyaltyDataService service;
        const ApiResponse<RechargeStrategyListRecord> answer =
            co_await service.listRechargeStrategyQuery(LoyaltyPaths::rechargeStrategies());
        if (answer.isSuccess())
            listed = answer.data ? answer.data->recordList.value_or(QList<RechargeStrategyDTO>())
                                 : QList<RechargeStrategyDTO>();
        else
            failure = answer.message;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (listed) {
        // giftFor relies on this ascending order, as it walks the list from its end. The stable
        // sort keeps offers with equal amounts in the order received, so the last of them is tried
        // first.
        std::stable_sort(listed->begin(), listed->end(), [](const RechargeStrategyDTO &a, const RechargeStrategyDTO &b) {
            return centsOf(a.rechargeAmount) < centsOf(b.rechargeAmount);
        });
        state.strategyList = listed;
        // An amount may have been entered before the offers arrived, so its bonus is worked out
        // again.
        valueChanged(state.enteredAmount.value());
        co_return;
    }
    // Reached when the query failed; the strategy list in the state is left as it was.
    co_await showMessage(failure);
}

// Sets the text and the number together: onRecharge checks the text, while the bill and the bonus
// are taken from the number.
void RechargeController::rechargeAmountChanged(double amount)
{
    amountText = plainNumber(amount);
    state.enteredAmount = amount;
    valueChanged(amount);
}

void RechargeController::valueChanged(double amount)
{
    const std::optional<QList<RechargeStrategyDTO>> strategies = state.strategyList.value();
    // Until the offers are loaded, or when loading them failed, the bonus shows as 0.
    state.currentGiftAmount = strategies ? giftFor(*strategies, amount) : 0.0;
}

// Gives the bonus of the largest running offer the amount reaches, neither scaled nor added up;
// strategies must be sorted by ascending amount. With offers 50 for 5, 100 for 15 and 200 for 40,
// an amount of 150 passes over 200 and gives 15. If the offer at 100 is stopped, it gives 5; an
// amount of 30 gives 0.
double RechargeController::giftFor(const QList<RechargeStrategyDTO> &strategies, double amount)
{
    const qint64 cents = centsOf(amount);
    // Largest first; a stopped offer is no offer, so it never gives a bonus.
    for (auto each = strategies.crbegin(); each != strategies.crend(); ++each)
        if (!each->stopFlag.value_or(false) && centsOf(each->rechargeAmount) <= cents)
            return each->giftAmount;
    return 0;
}

QString RechargeController::plainNumber(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

QCoro::Task<> RechargeController::onRecharge()
{
    // The guard lives in the coroutine frame until this method returns, which includes the wait
    // for the payment screen, so a second press in that time starts nothing.
    SaveGuard guard(m_busy);
    if (!guard)
        co_return;
    QPointer<RechargeController> self(this);
    const QString text = amountText.value().trimmed();
    if (text.isEmpty()) {
        co_await showToast(Texts::lookup(QStringLiteral("please_input_recharge_amt")));
        co_return;
    }
    // Text that is no number reads as 0 and gets the same toast as a typed 0.
    if (!(typedAmount(text) > Decimal())) {
        co_await showToast(Texts::lookup(QStringLiteral("recharge_amt_greater_than_zero")));
        co_return;
    }
    // Without the configuration service the permission cannot be asked, so the top-up ends here
    // without a message.
    const auto config = ServiceLocator::find<ConfigXService>();
    if (!config)
        co_return;
    // Money is taken: the right to take payments is asked.
    const bool allowed = co_await config->checkPermission(QStringLiteral("Pos_CheckOut"));
    if (!self || !allowed)
        co_return;
    if (!rechargeProduct) {
        co_await showToast(Texts::lookup(QStringLiteral("select_recharge_product")));
        co_return;
    }
    // A paid top-up that has not reached the card goes first: no new
    // payment is taken while one is owed.
    const std::optional<PendingCredit> owed = co_await StoredValuePending::topUpOf(customer.customerId.value_or(QString()));
    if (!self)
        co_return;
    // This run ends after the resend whatever its outcome, so the user has to start the new top-up
    // again. A member without a customer id goes on, because resendPending looks entries up by
    // that id.
    if (owed && !customer.customerId.value_or(QString()).isEmpty()) {
        (void)co_await resendPending();
        co_return;
    }
    const double amount = state.enteredAmount.value();
    // One request id per member and amount, kept over retries of this top-up.
    const QString documentKey = QStringLiteral("recharge/%1/%2")
                                    .arg(customer.customerId.value_or(QString()))
                                    .arg(centsOf(amount));
    paymentViewModel->ensureRequestId(documentKey);

    CustomerUniqueQuery query;
    query.cusCode = customer.customerCode;
    query.clientCusID = customer.clientCusId;
    // The query has three outcomes. A record fills local; an error other than "data does not
    // exist", or an exception, fills unreadable; with neither set the customer is missing locally
    // and is stored below.
    std::optional<CustomerBrief> local;
    std::optional<QString> unreadable;
    try {
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
        if (found.hasSuccessData())
            local = found.data;
        else if (!found.isSuccess() && found.message != InfraErrorCodes::dataNotExists())
            unreadable = found.message;
    } catch (const std::exception &error) {
        unreadable = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // A customer that cannot be read is not a missing one: storing the
    // member again would make a second customer of it.
    if (unreadable) {
        co_await showMessage(*unreadable);
        co_return;
    }
    if (!local) {
        // Known only to the loyalty backend: its code is the backend's id.
        const QString id = customer.customerId.value_or(QString());
        // onSaveCustomer returns early when a customer code is set. A code that merely repeats the
        // backend's id is therefore dropped first, or the customer would never be stored here.
        if (!id.isEmpty() && customer.customerCode.value_or(QString()) == id)
            customer.customerCode.reset();
        co_await onSaveCustomer();
        if (!self)
            co_return;
    }
    // The e-mail comes from the local record; for a customer that was not found locally it is
    // empty, even if the member has one.
    const QString email = local ? local->email.value_or(QString()) : QString();
    // Must come after the customer has been stored, since it passes on the client id that
    // onSaveCustomer may just have set.
    co_await initPaymentModel(customer.customerCode.value_or(QString()), customer.customerName.value_or(QString()),
                              email, customer.clientCusId.value_or(QString()), amount);
    if (!self)
        co_return;
    // Called by the payment screen with its finished request; the bill itself is put together in
    // doPaymentOrder. The callbacks hold a plain this, so a guarded pointer to the same object is
    // handed over beside them.
    ArPaymentHandover::Confirm confirmPayment = [this](SalesPaymentBillReq request) {
        return doPaymentOrder(std::move(request));
    };
    ArPaymentHandover::After after = [this]() { return afterPayment(); };
    Navigator *shownOn = ArPaymentHandover::navigatorOr(navigator.data());
    const QPointer<QObject> owner(this);
    QCoro::Task<bool> paying = ArPaymentHandover::open(shownOn, *paymentViewModel, documentKey, owner,
                                                       std::move(confirmPayment), std::move(after));
    (void)co_await std::move(paying);
}

// Stores the member as a local customer and keeps the client id it receives. Failing does not stop
// the top-up: the reason is shown and the caller carries on.
QCoro::Task<> RechargeController::onSaveCustomer()
{
    // Either id means the customer already has a local identity, and saving again could create a
    // second record.
    if (!customer.customerCode.value_or(QString()).isEmpty() || !customer.clientCusId.value_or(QString()).isEmpty())
        co_return;
    QPointer<RechargeController> self(this);
    CustomerBrief brief;
    brief.cusName = customer.customerName;
    brief.customerType = QStringLiteral("03");
    brief.birthday = customer.parseBirthday();
    brief.region = customer.region;
    brief.cellTel = customer.mobile;
    brief.email = customer.email;
    brief.memberCode = customer.memberCode;
    brief.customerId = customer.customerId;
    // Today's date at midnight, as ISO text with milliseconds, for example
    // "2024-03-02T00:00:00.000".
    brief.relationDate = QDateTime(Clock::instance().nowLocal().date(), QTime(0, 0)).toString(Qt::ISODateWithMs);
    QString failure;
    try {
        LoadingScope loading;
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> saved = co_await customers.saveCustomer(brief);
        // The client id is later written on the bill. If the controller has gone during the save,
        // customer must not be touched, and the message below is skipped as well.
        if (self && saved.hasSuccessData())
            customer.clientCusId = saved.data->clientCusID;
        else
            failure = saved.message;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The top-up goes on without a client id.
    if (self && !failure.isEmpty())
        co_await showMessage(failure);
}

QCoro::Task<> RechargeController::initPaymentModel(QString customerCode, QString customerName, QString email,
                                                   QString clientId, double amount)
{
    StoredValueSale::Payment details;
    details.paymentType = s_topUpType;
    details.depositPage = true;
    details.withConditions = true;
    details.customerCode = std::move(customerCode);
    details.customerName = std::move(customerName);
    details.email = std::move(email);
    details.clientCusID = std::move(clientId);
    details.amount = amount;
    details.codeSuffix = QStringLiteral("-recharge");
    // Fills the shared payment model in place, so this has to finish before the payment screen is
    // opened on that model.
    QCoro::Task<> preparing = StoredValueSale::preparePayment(*paymentViewModel, std::move(details), showMessage);
    co_await std::move(preparing);
}

// Books the paid top-up in three steps: keep a pending entry, store the bill, credit the card. The
// returned response is what the payment side receives, so a failure at any step is reported
// through it.
QCoro::Task<ApiResponse<CommonActionResult>> RechargeController::doPaymentOrder(SalesPaymentBillReq request)
{
    if (!rechargeProduct)
        co_return ApiResponse<CommonActionResult>::failure(Texts::lookup(QStringLiteral("select_recharge_product")));
    StoredValueSale::Bill bill;
    bill.amount = state.enteredAmount.value();
    bill.needType = s_topUpNeedType;
    bill.cusCode = customer.customerCode.value_or(QString());
    bill.clientCusID = customer.clientCusId;
    bill.lineRemark = QStringLiteral("recharge");
    // The id that ensureRequestId secured for this member and amount. It is also the entry's
    // reference, which ties the bill and the pending entry together.
    bill.requestID = paymentViewModel->paymentRequestID;
    // Kept before the bill is stored: money taken is credited after a stop
    // at any step, under the one bill its request id books.
    PendingCredit entry;
    entry.kind = PendingCredit::Kind::topUp;
    entry.reference = bill.requestID.value_or(QString());
    entry.customerId = customer.customerId.value_or(QString());
    entry.memberCode = customer.memberCode.value_or(QString());
    entry.cents = centsOf(paymentViewModel->salesAmount.value());
    entry.at = Clock::instance().nowMsecsSinceEpoch();
    const ArNeedAddPayReq addPay = StoredValueSale::addPayRequest(StoredValueSale::needRequest(*rechargeProduct, bill),
                                                                  request, s_topUpBuzType);
    // storeKept is given nothing but the entry, so the whole bill request travels inside it as
    // JSON text.
    entry.bill = QString::fromStdString(addPay.toJson().dump());
    // Has to finish before storeKept starts; otherwise a stop in between could leave a stored bill
    // with no entry to credit it from.
    co_await StoredValuePending::put(entry);
    const StoredValueSale::Billed billed = co_await StoredValueSale::storeKept(entry);
    if (!billed.stored.saved.hasSuccessData()) {
        // Refused: nothing is booked, and the payment screen shows why.
        co_await StoredValuePending::remove(PendingCredit::Kind::topUp, entry.reference);
        co_return billed.stored.answer;
    }
    // Works on the entry that storeKept gave back, not on the one built above.
    const bool credited = co_await StoredValueSale::settle(billed.entry);
    // The bill is stored but the credit failed. Unlike the refusal above, this path does not
    // remove the entry, and resendPending looks for what is still owed.
    if (!credited)
        co_return ApiResponse<CommonActionResult>::failure(Texts::lookup(QStringLiteral("deposit_fail")));
    co_return billed.stored.answer;
}

QCoro::Task<> RechargeController::afterPayment()
{
    // The top-up's own page, whatever the payment screen left on top.
    Navigator *shownOn = ArPaymentHandover::navigatorOr(navigator.data());
    // The page is removed with the result true, which tells whoever opened it that the top-up went
    // through. With no navigator or page left there is nothing to close.
    if (shownOn && page)
        shownOn->removePage(page, std::any(true));
    co_return;
}

// Looks for a top-up of this member that was paid but not credited, and sends it after asking.
// True means that nothing was owed or that the credit succeeded; false means that it was declined,
// that it failed, or that the controller went away before sending.
QCoro::Task<bool> RechargeController::resendPending()
{
    QPointer<RechargeController> self(this);
    const QString customerId = customer.customerId.value_or(QString());
    if (customerId.isEmpty())
        co_return true;
    const std::optional<PendingCredit> entry = co_await StoredValuePending::topUpOf(customerId);
    if (!self)
        co_return false;
    if (!entry)
        co_return true;
    // The amount is kept in cents and divided back for display: 5000 is put into the question as
    // 50 in money form.
    const QString question = Texts::lookup(QStringLiteral("recharge_credit_pending"))
                                 .replace(QStringLiteral("%s"), DoubleDisplay::toMoneyString(double(entry->cents) / 100));
    const bool send = co_await confirm(question);
    if (!self || !send)
        co_return false;
    // Kept outside the block so that the loading indicator is down before a failure message
    // appears.
    bool credited = false;
    {
        LoadingScope loading;
        credited = co_await StoredValueSale::settle(*entry);
    }
    // The credit was attempted either way, so its real result is returned even when the controller
    // is gone; just the message is left out.
    if (!self)
        co_return credited;
    if (!credited)
        co_await showMessage(Texts::lookup(QStringLiteral("deposit_fail")));
    co_return credited;
}
