/*
 * Runs payments, refunds and look-ups on payment terminals and reports the outcome to the data
 * service and to the caller's callback. payment() opens an activity and goes on to _doPurchase or
 * _doRefund by the sign of the amount. These choose a provider from the device link, ask it, log a
 * masked form of the answer and record the transaction unless the answer is unconfirmed.
 * getTransaction asks about an earlier payment and records a success through the same data service
 * call. Messages, printing and page changes go through Outlets shared by the whole process, which
 * can be swapped and reset.
 */
#include "channel_payment_service.h"

#include "common/pos_error.h"
#include "common/unimplemented_error.h"
#include "config/infrastructure_options.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/user_notice.h"
#include "dataservices/application/payment/channel_pay_data_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/channel_payment_activity_data_service.h"
#include "dataservices/settlement_data_service.h"
#include "services/print_job/print_job_x_service.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/logger.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QSet>

#include <cmath>

namespace {

// A link the plug-in serves that no provider was configured for.
class ProviderNotConfigured : public PosError {
public:
    using PosError::PosError;
};

// Counts the first try too. _record makes the attempts one after another without a pause.
constexpr int channelRecordAttempts = 3;

// A payment's trail goes to the plug-in's day log, which support uploads
// carry, not to the application's own logs.
void channelLog(const QString &text)
{
    payment::LogHelper::instance().info(text);
}

// Goes to the same day log at debug level and is used for the reasons why a payment or look-up did
// not go through.
void channelDebug(const QString &text)
{
    payment::LogHelper::instance().debug(text);
}

// The links whose refunds have to be tied to an earlier terminal transaction. An absent link
// equals none of them and gives false.
bool isChannelRefundLink(std::optional<qint64> link)
{
    return link == SettlementLink::eftpos || link == SettlementLink::supay ||
           link == SettlementLink::eftposSecond;
}

// Reads an absent number as 0, which suits sign tests. Amounts meant for the terminal go through
// requiredChannelNumber instead, where absence is an error.
double channelNumber(const std::optional<JsonNumber> &value)
{
    return value ? value->toDouble() : 0.0;
}

// A command amount the terminal needs; absent, or one no terminal takes
// (NaN, infinite, past the cents' range), is a failure of the payment before
// any terminal is asked.
double requiredChannelNumber(const std::optional<JsonNumber> &value, const char *name)
{
    if (!value)
        throw PosError(QStringLiteral("%1 is required").arg(QLatin1String(name)));
    const double figure = value->toDouble();
    // Called for the exception it throws on an unusable figure; its result is dropped and the
    // figure is returned unrounded.
    PaymentCents::rounded(figure);
    return figure;
}

// Brings a sum back to whole cents before it leaves Decimal.
double channelMoney(Decimal value)
{
    return value.rounded(2).toDouble();
}

QString channelOrderNo(const ChannelBaseCommand &command)
{
    return command.orderNo.value_or(QString());
}

// Holds the defaults that resetOutlets returns to, apart from the set in use. As a function-local
// static it is built on first use, so it does not depend on the initialisation order of other
// sources.
ChannelPaymentService::Outlets &windowOutlets()
{
    static ChannelPaymentService::Outlets outlets = ChannelPaymentService::ownOutlets();
    return outlets;
}

} // namespace

// The outlets that need a surrounding window start as functions that do nothing, so that the
// payment code can call them without testing for an empty one.
ChannelPaymentService::Outlets ChannelPaymentService::ownOutlets()
{
    Outlets outlets;
    outlets.sendPaymentUrl = [](QString, double) {};
    outlets.addPrintJob = &ChannelPaymentService::addReceiptPrintJob;
    outlets.openPendingPage = [](QString) {};
    outlets.showMessage = [](QString message) {
        // A QCoro task starts at once and runs on after its Task object is gone, so the message
        // appears without the payment waiting for it.
        QCoro::Task<> shown = UserNotice::showMessage(message);
        Q_UNUSED(shown);
    };
    // Prefers the current page and falls back to the window, which may be null. The QPointer turns
    // null by itself if the widget is destroyed while the terminal is still busy.
    outlets.context = []() -> QPointer<QWidget> {
        MainWindow *window = MainWindow::primary();
        if (window && window->navigator() && window->navigator()->currentPage())
            return window->navigator()->currentPage();
        return window;
    };
    outlets.showLoading = [] {};
    outlets.dismissLoading = [] {};
    return outlets;
}

// The set in use, first copied from the defaults. Changes made through this reference last until
// resetOutlets overwrites them.
ChannelPaymentService::Outlets &ChannelPaymentService::outlets()
{
    static Outlets outlets = windowOutlets();
    return outlets;
}

// Replaces the defaults and also the set in use, so any change made earlier through outlets() is
// lost.
void ChannelPaymentService::setWindowOutlets(Outlets outlets)
{
    windowOutlets() = std::move(outlets);
    resetOutlets();
}

void ChannelPaymentService::resetOutlets()
{
    outlets() = windowOutlets();
}

// Either provider may be null. That is noticed when a payment needs the missing one, so a till
// with a single provider can still use it.
ChannelPaymentService::ChannelPaymentService(std::shared_ptr<BaseProvider> qrPayProvider,
                                             std::shared_ptr<BaseProvider> eftPosProvider,
                                             std::optional<qint64> currencyCode,
                                             qint64 eftPosType)
    : m_qrPayProvider(std::move(qrPayProvider))
    , m_eftPosProvider(std::move(eftPosProvider))
    , m_currencyCode(currencyCode)
    , m_eftPosType(eftPosType)
{
}

PrintJobDTO ChannelPaymentService::receiptPrintJob(const ChannelReceiptJob &job)
{
    PrintJobDTO dto;
    dto.invokeType = 0;
    dto.jobKind = job.jobKind;
    dto.businessAttach = job.businessAttach;
    dto.machineID = job.machineID;
    // The till's own printer prints it, not the shop's shared schedule.
    dto.isUnifiedScheduling = false;
    dto.copies = 1;
    dto.opName = job.opName;
    dto.retryTimes = 0;
    return dto;
}

// True needs a successful answer with data whose result is true; a mere successful reply is not
// enough.
QCoro::Task<bool> ChannelPaymentService::addReceiptPrintJob(ChannelReceiptJob job)
{
    const ApiResponse<BooleanResult> answer =
        co_await printJobXService().addPrintJob(receiptPrintJob(job));
    if (!answer.isSuccess())
        channelLog(QStringLiteral("Channel receipt print job refused: ") + answer.message);
    co_return answer.hasSuccessData() && answer.data->result == true;
}

// An absent code is read as 0 and, like any code outside 1 to 5, gives AUD.
QString ChannelPaymentService::currencyText(std::optional<qint64> currencyCode)
{
    switch (currencyCode.value_or(0)) {
    case 1:
        return QStringLiteral("CNY");
    case 2:
        return QStringLiteral("NZD");
    case 3:
        return QStringLiteral("HKD");
    case 4:
        return QStringLiteral("SGD");
    case 5:
        return QStringLiteral("BDT");
    default:
        return QStringLiteral("AUD");
    }
}

// What may stand in the log: a card number is cut to its last four characters, so one ending in
// 1234 appears as ****1234, and an empty number stays empty. The receipts are left out. Any new
// field should be weighed against this before it is added.
Json ChannelPaymentService::loggedForm(const TransResultFields &result)
{
    Json logged = Json::object();
    logged["txnRef"] = result.txnRef;
    logged["refNo"] = result.refNo;
    logged["status"] = result.status;
    logged["success"] = result.success;
    logged["amount"] = result.amount;
    logged["surcharge"] = result.surcharge;
    logged["tip"] = result.tip;
    if (const auto *purchase = dynamic_cast<const PurchaseResponse *>(&result))
        logged["cashback"] = purchase->cashback;
    logged["responseCode"] = result.responseCode;
    const QString digits = result.cardNo.right(4);
    logged["cardNo"] = result.cardNo.isEmpty() ? QString() : QStringLiteral("****") + digits;
    return logged;
}

// Only supay goes to the QR provider; every other link, an absent one included, goes to the
// terminal provider. A missing provider throws its own exception type, which _doPurchase and
// _doRefund report with a prefix.
std::shared_ptr<BaseProvider>
ChannelPaymentService::_getProvider(std::optional<qint64> linkToDevice) const
{
    if (linkToDevice == SettlementLink::supay) {
        if (!m_qrPayProvider)
            throw ProviderNotConfigured(QStringLiteral("supay is not config"));
        return m_qrPayProvider;
    }
    if (!m_eftPosProvider)
        throw ProviderNotConfigured(QStringLiteral("eftpos is not config"));
    return m_eftPosProvider;
}

// The callback carries the outcome once the activity has started. The returned response reports
// success just for an activity that was already done; after a purchase or refund it is a default
// one. If the start is refused, a message is shown and the callback is not called. An exception
// from filterBuzTrxID goes to the awaiting caller.
QCoro::Task<ApiResponse<BooleanResult>> ChannelPaymentService::payment(ChannelPayCommand command,
                                                                       PaymentCallback callback)
{
    // The sign chooses the path: -25 is a refund, 25 a purchase. An absent amount counts as 0 and
    // takes the purchase path, where requiredChannelNumber rejects it.
    const bool refund = channelNumber(command.payAmount) < 0;
    // Has to come before the start call, which sends the command with the original payment's id in
    // it.
    if (refund)
        command = co_await filterBuzTrxID(std::move(command));

    ChannelPayDataService pay;
    const ApiResponse<PurchaseDto> started = co_await pay.startChannelPayActivity(command);
    if (!started.hasSuccessData()) {
        channelDebug(QStringLiteral("startChannelPayActivity: %1").arg(started.message));
        outlets().showMessage(Texts::lookup(QStringLiteral("start_channel_activity_error")));
        co_return ApiResponse<BooleanResult>();
    }
    // Taken from the start answer and later handed to the provider along with the request.
    command.isNewRequest = started.data->isNewRequest;
    // The activity is reported as done without asking the terminal, so the callback gets no
    // terminal result and must cope with a null one.
    if (started.data->initStatus == 2) {
        BooleanResult done;
        done.result = true;
        callback(done, nullptr);
        co_return ApiResponse<BooleanResult>::success(done);
    }
    if (!refund) {
        co_await _doPurchase(std::move(command), std::move(callback));
    } else {
        // The original's id and balance come from the start answer. The balance stays optional,
        // because _doRefund must tell an unknown balance from one of zero.
        const std::optional<QString> originalTxnId = started.data->originalChannelTrxId;
        std::optional<double> originalBalance;
        if (started.data->originalChannelBalance)
            originalBalance = started.data->originalChannelBalance->toDouble();
        co_await _doRefund(std::move(command), originalTxnId, originalBalance,
                           std::move(callback));
    }
    co_return ApiResponse<BooleanResult>();
}

// The common end of a failed purchase or refund: the reason is logged and shown, and the callback
// gets result false with a null terminal result.
void ChannelPaymentService::fail(const PaymentCallback &callback, const QString &message)
{
    channelDebug(message);
    outlets().showMessage(message);
    BooleanResult failed;
    failed.result = false;
    failed.message = message;
    callback(failed, nullptr);
}

// The handlers merely note the text. The success path leaves by co_return, so fail is reached only
// after an exception.
QCoro::Task<> ChannelPaymentService::_doPurchase(ChannelPayCommand command,
                                                 PaymentCallback callback)
{
    QString failure;
    try {
        const QString currency = currencyText(m_currencyCode);
        // The exact decimal sum, so that 20.1 + 1.2 goes out as 21.3.
        Decimal total = Decimal::fromDouble(requiredChannelNumber(command.payAmount, "payAmount"));
        // The special charge may be absent and is part of the amount, while surcharge, cash-out
        // and tip must be present and travel in fields of their own. A pay amount of 100 with a
        // special charge of 2.5 and a surcharge of 1.2 asks for an amount of 102.5 and a surcharge
        // of 1.2.
        if (command.specialCharge)
            total += Decimal::fromDouble(requiredChannelNumber(command.specialCharge, "specialCharge"));
        // This reference becomes the txnRef sent to the terminal, and getTransaction later looks
        // the payment up by a posRefId in the same way.
        if (!command.posRefId)
            throw PosError(QStringLiteral("posRefId is required"));
        PurchaseRequest request;
        request.txnRef = *command.posRefId;
        request.amount = channelMoney(total);
        request.surcharge = requiredChannelNumber(command.surcharge, "surcharge");
        request.cashOut = requiredChannelNumber(command.cashOut, "cashOut");
        request.tip = requiredChannelNumber(command.tips, "tips");
        request.currency = currency;
        request.items = QList<Json>{Json{{"name", "Goods Payment"}}};
        // The sum of two payable figures may still be past the cents' range.
        PaymentCents::rounded(request.amount);

        const std::shared_ptr<BaseProvider> provider = _getProvider(command.linkToDevice);
        // The display callback keeps its own copies, since the request is moved into the provider
        // before the callback is used.
        const double amount = request.amount;
        const QString machineID = command.machineID.value_or(QString());
        const BaseProvider::DisplayCallback display = [amount, machineID](PayTicketType type,
                                                                         QString value) {
            // An empty link is ignored. Any ticket type other than qrUrl carries receipt text, and
            // whatever is not a signature slip is queued as a merchant receipt.
            if (type == PayTicketType::qrUrl) {
                if (value.isEmpty())
                    return;
                outlets().sendPaymentUrl(value, amount);
                outlets().openPendingPage(value);
                return;
            }
            ChannelReceiptJob job;
            job.jobKind = type == PayTicketType::sign ? signReceiptJob : merchantReceiptJob;
            job.businessAttach = value;
            job.machineID = machineID;
            queueReceipt(std::move(job));
        };
        const QPointer<QWidget> context = outlets().context();
        // A copy is needed because the request is moved away, yet checkedApproval compares the
        // answer with what was asked.
        const PurchaseRequest asked = request;
        // An approval whose figures cannot be is recorded as nothing, and looked up.
        PurchaseResponse delivered = co_await provider->purchaseAsync(
            std::move(request), command.isNewRequest, context, display);
        PurchaseResponse response = BaseProvider::checkedApproval(asked, std::move(delivered));
        // Logged before anything is recorded, so the terminal's answer is in the trail even if
        // recording fails.
        channelLog(QStringLiteral("====== Channel Pay doPurchase response ======%1: %2")
                 .arg(channelOrderNo(command), PosJson::dump(loggedForm(response))));
        // Copied before the response is moved into the recording step; the callback shares this
        // constant copy.
        const auto terminal = std::make_shared<const PurchaseResponse>(response);
        co_await _processPaymentData(command, std::move(response));
        // True means that the exchange ran to its end, not that money was taken. A declined or
        // unconfirmed answer arrives here as well, so the caller has to read the status from the
        // terminal result.
        BooleanResult done;
        done.result = true;
        callback(done, terminal);
        co_return;
    } catch (const ProviderNotConfigured &e) {
        failure = QStringLiteral("Exception: ") + e.message();
    } catch (const std::exception &e) {
        failure = exceptionText(e);
    }
    fail(callback, failure);
}

// Follows the steps of _doPurchase, but first finds the original transaction and holds the amount
// against its remaining balance.
QCoro::Task<> ChannelPaymentService::_doRefund(ChannelPayCommand command,
                                               std::optional<QString> originalTxnId,
                                               std::optional<double> originalBalance,
                                               PaymentCallback callback)
{
    QString failure;
    try {
        const QString currency = currencyText(m_currencyCode);
        // When the start answer named no original transaction, the recorded payment of the
        // refunded order supplies it. The link is certainly set inside this branch, because
        // isChannelRefundLink is false for an absent one. If nothing is found, the request goes on
        // with an empty id.
        if (isChannelRefundLink(command.linkToDevice) && originalTxnId.value_or(QString()).isEmpty()) {
            ChannelPaymentActivityDataService activities;
            const std::optional<ChannelPaymentActivity> original =
                co_await activities.selectOrderNoPayment(command.refundOrderNo.value_or(QString()),
                                                         command.linkToDevice.value_or(-1));
            if (original && original->channelTrxId)
                originalTxnId = original->channelTrxId;
        }
        if (!command.posRefId)
            throw PosError(QStringLiteral("posRefId is required"));
        RefundRequest request;
        request.txnRef = *command.posRefId;
        request.originalTxnId = originalTxnId.value_or(QString());
        // An unknown balance is sent as 0, but the check below tests the optional itself and so
        // does not take it for an exhausted one.
        request.originalBalance = originalBalance.value_or(0);
        // The command carries a refund as a negative amount while the request takes a positive
        // one: -20.5 goes out as 20.5.
        request.amount =
            channelMoney(Decimal::fromDouble(std::fabs(requiredChannelNumber(command.payAmount, "payAmount"))));
        request.currency = currency;
        // Never more than the paid transaction has left; the terminal is not asked.
        if (originalBalance && qRound64(request.amount * 100) > qRound64(*originalBalance * 100)) {
            // The comparison is in whole cents so that binary fractions cannot tip it. With 20.00
            // left, a refund of 20.00 passes, and one of 20.01 (2001 against 2000) ends here.
            failure = Texts::lookupPositional(QStringLiteral("refund_balance_insufficient_message"),
                                              {NumberDisplay::toMoneyString(*originalBalance)});
            fail(callback, failure);
            co_return;
        }

        const std::shared_ptr<BaseProvider> provider = _getProvider(command.linkToDevice);
        const QPointer<QWidget> context = outlets().context();
        const RefundRequest asked = request;
        RefundResponse delivered =
            co_await provider->refundAsync(std::move(request), command.isNewRequest, context);
        RefundResponse response = BaseProvider::checkedApproval(asked, std::move(delivered));
        channelLog(QStringLiteral("====== Channel Pay doRefund response ======%1: %2")
                 .arg(channelOrderNo(command), PosJson::dump(loggedForm(response))));
        // As with a purchase, the copy for the callback is taken before the response is moved.
        const auto terminal = std::make_shared<const RefundResponse>(response);
        co_await _processRefundPaymentData(command, std::move(response));
        BooleanResult done;
        done.result = true;
        callback(done, terminal);
        co_return;
    } catch (const ProviderNotConfigured &e) {
        failure = QStringLiteral("Exception: ") + e.message();
    } catch (const std::exception &e) {
        failure = exceptionText(e);
    }
    fail(callback, failure);
}

// Fills in the operator here, so callers supply just the kind, the text and the machine.
void ChannelPaymentService::queueReceipt(ChannelReceiptJob job)
{
    job.opName = infraOptions().authSettings.userCode.value_or(QString());
    // Queued without waiting: the purchase goes on while the queue stores it.
    struct Queue {
        // A static function taking the job by value, because coroutine parameters are copied into
        // the coroutine's frame. Captures of a lambda would vanish with the lambda object while
        // the coroutine still runs.
        static QCoro::Task<> run(ChannelReceiptJob job)
        {
            // Read before the job is moved away, since the log lines below still need it.
            const qint64 kind = job.jobKind;
            bool queued = false;
            try {
                queued = co_await outlets().addPrintJob(std::move(job));
            } catch (const std::exception &e) {
                // Nobody awaits this task, so an exception has to be dealt with here; a lost
                // receipt is logged and does not disturb the payment.
                payment::LogHelper::instance().error(
                    QStringLiteral("Channel receipt of kind %1 not queued").arg(kind),
                    exceptionText(e));
                co_return;
            }
            if (!queued)
                channelLog(QStringLiteral("Channel receipt of kind %1 not queued").arg(kind));
        }
    };
    QCoro::Task<> queued = Queue::run(std::move(job));
    Q_UNUSED(queued);
}

// Stops at the first successful answer. Refused attempts go to the log, and the user sees one
// message, with the last reason, after all of them have failed.
QCoro::Task<bool> ChannelPaymentService::_record(ChannelPaymentTransaction transaction,
                                                 bool refund)
{
    ChannelPayDataService pay;
    QString lastMessage;
    for (int attempt = 1; attempt <= channelRecordAttempts; ++attempt) {
        const ApiResponse<BooleanResult> answer =
            co_await pay.channelTransactionCompleteCallbackAsync(transaction);
        channelLog(answer.toString([](const BooleanResult &r) { return PosJson::dump(r.toJson()); }));
        if (answer.isSuccess())
            co_return true;
        lastMessage = answer.message;
        channelLog(QStringLiteral("%1,times:%2,error:%3")
                 .arg(refund ? QStringLiteral("Mark refund completed status")
                             : QStringLiteral("Mark purchase completed status"))
                 .arg(attempt)
                 .arg(lastMessage));
    }
    outlets().showMessage((refund ? QStringLiteral("Mark refund completed status error:")
                                  : QStringLiteral("Mark purchase completed status error:")) +
                          lastMessage);
    co_return false;
}

// Both conditions count: a successful result is confirmed whatever its code.
bool ChannelPaymentService::isUnconfirmed(const TransResultFields &result)
{
    // The code every plug-in delivers when its look-up window ends unanswered.
    return !result.transSuccess() && result.responseCode == BaseProvider::unconfirmedCode;
}

// An unconfirmed purchase is not written at all, since any record would mark it as paid or failed.
// With its activity open, a later getTransaction can still settle it.
QCoro::Task<> ChannelPaymentService::_processPaymentData(ChannelPayCommand command,
                                                         PurchaseResponse response)
{
    if (isUnconfirmed(response)) {
        channelLog(QStringLiteral("Purchase of %1 unconfirmed: its activity stays open")
                       .arg(channelOrderNo(command)));
        co_return;
    }
    // Once, before the attempts: a retried write must not print the copy again.
    if (!response.merchantReceipt.isEmpty()) {
        ChannelReceiptJob job;
        job.jobKind = merchantReceiptJob;
        job.businessAttach = response.merchantReceipt;
        job.machineID = command.machineID.value_or(QString());
        queueReceipt(std::move(job));
    }
    co_await _record(_assembleActiveReq(command, response), false);
}

// The same rule as for purchases, but no merchant receipt is queued on this path.
QCoro::Task<> ChannelPaymentService::_processRefundPaymentData(ChannelPayCommand command,
                                                               RefundResponse response)
{
    if (isUnconfirmed(response)) {
        channelLog(QStringLiteral("Refund of %1 unconfirmed: its activity stays open")
                       .arg(channelOrderNo(command)));
        co_return;
    }
    co_await _record(_assembleRefundActiveReq(command, response), true);
}

namespace {

// The part of the record that comes from the terminal's answer, shared by purchase, refund and
// look-up; the callers add who and where.
ChannelPaymentTransaction channelTransactionOf(const TransResultFields &response)
{
    ChannelPaymentTransaction t;
    // There are just two outcomes, so an unconfirmed answer would be written as 3.
    // _processPaymentData and _processRefundPaymentData must therefore filter it out first.
    t.payStatus = response.transSuccess() ? 2 : 3;
    t.result = response.responseCode;
    t.resultText = response.responseText;
    t.cardType = response.cardType;
    // Two ids are kept: transactionId is the reference the request was made under, and
    // channelTrxId is the refNo of the answer, which _doRefund reads back as the original id.
    t.transactionId = response.txnRef;
    t.channelTrxId = response.refNo;
    t.baseAmount = response.amount;
    // Base amount, surcharge and tip are added as Decimals: 100, 1.5 and 2 give 103.5, while
    // baseAmount stays 100. Cashback is not part of this sum.
    t.transactionAmount = channelMoney(Decimal::fromDouble(response.amount) +
                                Decimal::fromDouble(response.surcharge) +
                                Decimal::fromDouble(response.tip));
    t.tipAmount = response.tip;
    t.surcharge = response.surcharge;
    t.customerReceipt = response.customerReceipt;
    t.merchantReceipt = response.merchantReceipt;
    return t;
}

} // namespace

ChannelPaymentTransaction
ChannelPaymentService::_assembleActiveReq(const ChannelPayCommand &command,
                                          const TransResultFields &response)
{
    ChannelPaymentTransaction t = channelTransactionOf(response);
    t.eFTPOSType = command.eftPosType.value_or(0);
    t.isRefund = false;
    t.machineID = command.machineID;
    t.deptCode = command.deptCode;
    t.channel = command.channel;
    t.orderNo = command.orderNo;
    t.sessionID = command.sessionID;
    return t;
}

// Unlike a purchase, which takes machine and department from the command, a refund is recorded
// under those of this till's own settings.
ChannelPaymentTransaction
ChannelPaymentService::_assembleRefundActiveReq(const ChannelPayCommand &command,
                                                const TransResultFields &response)
{
    ChannelPaymentTransaction t = channelTransactionOf(response);
    t.eFTPOSType = command.eftPosType.value_or(0);
    t.isRefund = true;
    const InfrastructureOptions &options = infraOptions();
    t.machineID = options.deviceSettings.machineID;
    t.deptCode = options.deptCode;
    t.channel = command.channel;
    t.orderNo = command.orderNo;
    t.sessionID = command.sessionID;
    return t;
}

// Finds the payment that a refund belongs to and puts its buzTrxID into the command. Other links
// come back unchanged.
QCoro::Task<ChannelPayCommand> ChannelPaymentService::filterBuzTrxID(ChannelPayCommand command)
{
    if (!isChannelRefundLink(command.linkToDevice))
        co_return command;
    SettlementDataService settlementService;
    const ApiResponse<QList<SettlementBrief>> methods = co_await settlementService.queryListAsync();
    // A failed settlement query counts as an empty list and ends without a match, whereas a failed
    // activity query below throws and stops the refund.
    const QList<SettlementBrief> settlements =
        methods.hasSuccessData() ? *methods.data : QList<SettlementBrief>();

    ArPayActivityQC query;
    query.referMainCode = command.originalOrderNo;
    query.deptCode = command.deptCode;
    ArPayActivityService activityService;
    const ApiResponse<QList<ArPayActivityBrief>> found =
        co_await activityService.queryPaymentActivities(query);
    if (!found.isSuccess())
        throw PosError(found.message);
    const QList<ArPayActivityBrief> activities = found.data.value_or(QList<ArPayActivityBrief>());
    // With no activities the command keeps whatever originalBuzTrxID it had; with activities but
    // no match the id is cleared.
    if (activities.isEmpty())
        co_return command;

    // Method codes whose link equals the command's, and those of any refundable link as the wider
    // second choice.
    QSet<QString> sameLink;
    QSet<QString> anyChannelLink;
    for (const SettlementBrief &method : settlements) {
        const QString code = method.ssCode.value_or(QString());
        if (method.linkToDevice == command.linkToDevice)
            sameLink.insert(code);
        if (isChannelRefundLink(method.linkToDevice))
            anyChannelLink.insert(code);
    }
    // Takes the first match in the order the query returned and skips amounts of zero or less, so
    // earlier refunds are passed over: of -10 and 40 it picks 40. The pointer leads into
    // activities, which outlives its use here.
    const auto firstPaidOf = [&activities](const QSet<QString> &codes) -> const ArPayActivityBrief * {
        for (const ArPayActivityBrief &activity : activities) {
            if (codes.contains(activity.ssCode.value_or(QString())) &&
                channelNumber(activity.payAmount) > 0)
                return &activity;
        }
        return nullptr;
    };
    // The same device link wins even if a payment by another channel link stands earlier in the
    // list.
    const ArPayActivityBrief *match = firstPaidOf(sameLink);
    if (!match)
        match = firstPaidOf(anyChannelLink);
    command.originalBuzTrxID = match ? match->buzTrxID : std::nullopt;
    co_return command;
}

// Reports through its return value: standard exceptions from the provider, the recording or the
// callback are logged and not passed on. The callback is awaited only for a transaction that
// succeeded.
QCoro::Task<ChannelPaymentService::LookUp>
ChannelPaymentService::getTransaction(ChannelPayQuery query, TransactionCallback callback)
{
    outlets().showLoading();
    // Starting from failed lets the general handler below leave the outcome alone.
    LookUp outcome = LookUp::failed;
    try {
        const std::shared_ptr<BaseProvider> provider = _getProvider(query.linkToDevice);
        if (!query.posRefId)
            throw PosError(QStringLiteral("posRefId is required"));
        GetTxnRequest request;
        request.txnRef = *query.posRefId;
        request.orderNo = query.orderNo.value_or(QString());
        const GetTxnResponse answer = co_await provider->getTransactionAsync(std::move(request));
        // Null when the answer holds no transaction result, so it is tested before each use.
        const TransResultFields *result = answer.result();
        Json logged = Json::object();
        logged["txnRef"] = answer.txnRef;
        logged["type"] = answer.type;
        logged["success"] = answer.success;
        logged["payload"] = result ? loggedForm(*result) : Json();
        channelLog(QStringLiteral("====== Channel Pay getTransaction response ======%1: %2")
                 .arg(query.orderNo.value_or(QString()), PosJson::dump(logged)));
        // A transaction that was not found and one that did not succeed end alike: noSuccess, with
        // nothing recorded and no callback.
        if (result && result->success) {
            TerminalResult payload;
            if (const auto *purchase = std::get_if<PurchaseResponse>(&answer.payload))
                payload = std::make_shared<const PurchaseResponse>(*purchase);
            else
                payload = std::make_shared<const RefundResponse>(
                    std::get<RefundResponse>(answer.payload));
            ChannelPaymentTransaction t = channelTransactionOf(*result);
            // The type comes from the service's own setting, as the command does not exist in a
            // look-up.
            t.eFTPOSType = m_eftPosType;
            t.isRefund = std::holds_alternative<RefundResponse>(answer.payload);
            // Replaces the reference from the answer with the one asked for, so the record matches
            // the caller's payment.
            t.transactionId = query.posRefId;
            t.machineID = query.machineID;
            t.deptCode = query.deptCode;
            t.channel = query.channel;
            t.orderNo = query.orderNo;
            ChannelPayDataService pay;
            // Tried once, without the repeats and the user message of _record; a refusal is just
            // logged.
            const ApiResponse<BooleanResult> recorded =
                co_await pay.channelTransactionCompleteCallbackAsync(t);
            if (!recorded.isSuccess())
                channelLog(QStringLiteral("getTransaction not recorded: %1").arg(recorded.message));
            // Handed on even unrecorded: the terminal has charged.
            outcome = LookUp::succeeded;
            // The outcome is set before this wait, so an exception from the callback is logged but
            // the look-up still counts as succeeded.
            co_await callback(payload);
        } else {
            outcome = LookUp::noSuccess;
        }
    } catch (const UnimplementedError &e) {
        // This handler must stand ahead of the general one, which would otherwise take the
        // exception and report failed for a provider that has no look-up.
        outcome = LookUp::unsupported;
        channelDebug(QStringLiteral("getTransaction: %1").arg(exceptionText(e)));
    } catch (const std::exception &e) {
        channelDebug(QStringLiteral("getTransaction: %1").arg(exceptionText(e)));
    }
    // Placed after the handlers so that success, no success and a caught exception all take the
    // loading sign down again.
    outlets().dismissLoading();
    co_return outcome;
}
