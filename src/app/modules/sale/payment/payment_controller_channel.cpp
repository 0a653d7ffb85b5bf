/*
 * Sends a payment to an external channel and turns the answer into a recorded tender. channelPay
 * builds the command, checks whether an earlier attempt already settled, then takes the cloud
 * path, which opens a web page, or the local path, which calls the device service. Answers from a
 * query, a poll or the terminal itself end in setPaymentActivity. The paths share stopQuery,
 * channelPaying and the tables of sent and retired ids, so the order in which these are set
 * matters. Coroutines that touch members after an await test a copy of m_alive first, because the
 * controller may be gone by then.
 */
#include "payment_controller.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/services/application/payment/channel_payment_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "global_widgets/loading/loading_dialogs.h"
#include "modules/sale/payment/widgets/close_page_event.h"
#include "modules/sale/payment/widgets/payment_pending_widget.h"
#include "routes/app_routes.h"
#include "core/guarded_zone.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/payment/channel_pay_data_service.h"
#include "dataservices/model/constants/link_to_pay_types.h"
#include "event_bus/event_bus_util.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds between two ticks of the result poll.
constexpr qint64 channelPollMs = 3000;

Decimal channelDec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// An absent number counts as zero, so optional amounts in answers and commands can go straight
// into arithmetic.
double channelNumber(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// s × value, exactly, as money.
double signedMoney(double sign, double value)
{
    return NumberRounding::toMoney((channelDec(sign) * channelDec(value)).toDouble());
}

QString statusJson(const PaymentStatusDTO &status)
{
    return QString::fromStdString(status.toJson().dump());
}

// Returns without a word when there is no window or navigator; cloudChannelPay then goes on to ask
// for the result all the same. The unnamed widget parameter is there only to fit the signature of
// openWebLink.
QCoro::Task<> openWebLinkRoute(QPointer<QWidget>, double toPayAmount, QString title, QUrl url)
{
    MainWindow *window = MainWindow::primary();
    if (!window || !window->navigator())
        co_return;
    WeblinkArgs args;
    args.toPayAmount = toPayAmount;
    args.title = title;
    args.url = url.toString(QUrl::FullyEncoded);
    co_await window->navigator()->push(AppRoutes::weblink, std::move(args));
}

// Indexed by the configured terminal type, so the order of the entries is part of the contract.
// Index 0 is a null placeholder that must not be converted to a string; channelRouteOf looks up 1
// to 11 only.
const char *kEftPosChannels[] = {nullptr,   "Tyro",      "Westpac", "Linkly",   "Linkly On Perm",
                                 "Windcave", "Worldline", "Fiserv",  "Stripe",   "Spi",
                                 "Corvessa", "Adyen"};

// Types listed here are driven from this machine; any other type, including one beyond the name
// table, is routed to the cloud. A new local type has to be added here as well as to
// kEftPosChannels.
bool localEftPosType(qint64 type)
{
    switch (type) {
    case 4:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

} // namespace

// Plugs this controller's coroutines into the step hooks. The lambdas capture the bare this
// pointer, so the hooks must not be called after the controller is destroyed.
void PaymentController::installChannelSteps()
{
    steps.channelPay = [this](qint64 link, double amount, QString buzTrxID, double cashOut,
                              double specialCharge, double surcharge, double tips) {
        return channelPay(link, amount, std::move(buzTrxID), cashOut, specialCharge, surcharge, tips);
    };
    steps.restoreChannelPaymentResult = [this] {
        return restoreChannelPaymentResult(ChannelPaymentService::outlets().context());
    };
    openWebLink = &openWebLinkRoute;
}

// Chooses the channel name and the cloud or local path for a link. For the two eftpos links a
// configured terminal type decides first: type 4 gives the fifth table entry and the local path,
// while type 12 gives "none" and the cloud path. With type 0 the switch below decides instead.
PaymentController::ChannelRoute PaymentController::channelRouteOf(qint64 link) const
{
    ChannelRoute route;
    if (link == SettlementLink::eftpos || link == SettlementLink::eftposSecond) {
        const ConfigXService &config = configXService();
        // The backup switch is read at the moment of the call. makeChannelService reads the same
        // switch, so the route and the service agree only while it stays unchanged between the two
        // calls.
        route.eftPosType = useBackupEftPos.value() ? config.eftPosBackupType : config.eftPosType;
        if (route.eftPosType != 0) {
            const bool known = route.eftPosType > 0 && route.eftPosType <= 11;
            route.channel = QString::fromLatin1(known ? kEftPosChannels[route.eftPosType] : "none");
            route.cloud = !localEftPosType(route.eftPosType);
            return route;
        }
    }
    switch (link) {
    case SettlementLink::eftpos:
        route.channel = QStringLiteral("eftpos");
        route.cloud = true;
        break;
    case 2:
        route.channel = QStringLiteral("giftCardViaInternet");
        break;
    case 3:
        route.channel = QStringLiteral("wechat");
        break;
    case 4:
        route.channel = QStringLiteral("alipay");
        break;
    case 7:
        route.channel = QStringLiteral("deposit");
        break;
    case 8:
        route.channel = QStringLiteral("coupon");
        break;
    case 9:
        route.channel = QStringLiteral("pointRedeem");
        break;
    case SettlementLink::supay:
        route.channel = QStringLiteral("supay");
        break;
    default:
        route.channel = QStringLiteral("none");
        // The second eftpos link gets here when no terminal type is configured: it keeps the cloud
        // path but has no channel name of its own.
        route.cloud = link == SettlementLink::eftposSecond;
        break;
    }
    return route;
}

// Builds the command from the view model and the configuration. In a refund the amounts are
// negated here, once, except cashOut, which keeps the sign it came with. Later code relies on
// this: completeFromTerminal takes payAmount and specialCharge as already signed.
ChannelPayCommand PaymentController::channelPayCommand(const ChannelRoute &route, qint64 link,
                                                       double amount, const QString &buzTrxID,
                                                       double cashOut, double specialCharge,
                                                       double surcharge, double tips)
{
    const PaymentViewModel &payment = *paymentViewModel;
    const ConfigXService &config = configXService();
    const double sign = payment.isRefund ? -1 : 1;
    ChannelPayCommand command;
    command.channel = route.channel;
    command.orderNo = payment.clientEntityMainID;
    command.orderVersion = payment.getOrderVersion();
    // Both ids start out as the tender's id. settledBeforeSend replaces the two together when the
    // earlier attempt turns out to have failed.
    command.posRefId = buzTrxID;
    command.buzTrxID = buzTrxID;
    command.linkToDevice = link;
    command.eftPosType = link == SettlementLink::eftpos || link == SettlementLink::eftposSecond
                             ? route.eftPosType
                             : 0;
    command.deptCode = config.deptCode;
    command.machineID = config.machineID;
    if (const auto options = ServiceLocator::find<InfrastructureOptions>())
        command.opName = options->authSettings.userCode;
    // channelPay fills paymentRequestID before it calls this, so attempts for the same view model
    // share one session id.
    command.sessionID = payment.paymentRequestID;
    command.originalOrderNo = payment.originalEntityCode;
    command.refundOrderNo = payment.refundOrderNo;
    command.payAmount = signedMoney(sign, amount);
    // The total covers amount, surcharge and tips, while specialCharge travels separately. With
    // 100, 1.50 and 5 the command carries payAmount 100 and amount 106.50; in a refund these are
    // -100 and -106.50. The sum is made in Decimal so that binary rounding errors do not build up.
    const double total =
        (channelDec(amount) + channelDec(surcharge) + channelDec(tips)).toDouble();
    command.amount = signedMoney(sign, total);
    command.surcharge = signedMoney(sign, surcharge);
    command.tips = signedMoney(sign, tips);
    command.specialCharge = signedMoney(sign, specialCharge);
    command.cashOut = NumberRounding::toMoney(cashOut);
    command.isNewRequest = false;
    return command;
}

// Runs one attempt up to the point of sending. The sending itself is started, not awaited, so this
// coroutine can finish while the payment is still running; m_channelBusy, not the end of this
// call, tells whether another may begin.
QCoro::Task<> PaymentController::channelPay(qint64 link, double amount, QString buzTrxID,
                                            double cashOut, double specialCharge,
                                            double surcharge, double tips)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<PaymentViewModel> payment = paymentViewModel;
    logI(logLine(QStringLiteral("channelPay before")) + QStringLiteral(", isRefund:") +
         (payment->isRefund ? QStringLiteral("true") : QStringLiteral("false")) +
         QStringLiteral(", amount:") + numberText(amount) + QStringLiteral(", cashOut:") +
         numberText(cashOut) + QStringLiteral(", surcharge:") + numberText(surcharge) +
         QStringLiteral(", tips:") + numberText(tips) + QStringLiteral(", specialCharge:") +
         numberText(specialCharge));
    // One terminal payment at a time: a second Send while one runs would
    // start the same reference twice.
    if (m_channelBusy) {
        logI(logLine(QStringLiteral("channelPay refused, a payment is running")) +
             QStringLiteral(", buzTrxID:") + buzTrxID);
        co_return;
    }
    // Set before the first await, so that a second call arriving while the query below is
    // suspended is already refused.
    m_channelBusy = true;
    if (!payment->paymentRequestID)
        payment->paymentRequestID = IdGenerator::instance().uuidV4();
    const ChannelRoute route = channelRouteOf(link);
    ChannelPayCommand command =
        channelPayCommand(route, link, amount, buzTrxID, cashOut, specialCharge, surcharge, tips);
    // A new attempt supersedes the poll of an earlier one.
    m_pollTimer.stop();
    const QPointer<QWidget> context = ChannelPaymentService::outlets().context();
    bool settled = false;
    try {
        // The command is passed by pointer because the check may give it a new id. It stays valid
        // as it lives in this coroutine's frame, which waits here.
        settled = co_await settledBeforeSend(context, route, &command);
    } catch (const std::exception &e) {
        logE(QStringLiteral("channelPay query before sending"), e);
        // If the check itself fails, it is unknown whether the earlier attempt charged, so this
        // counts as settled and nothing is sent.
        settled = true;
    }
    if (!*alive)
        co_return;
    if (settled) {
        m_channelBusy = false;
        co_return;
    }
    // Read only after the check, which may have changed the id. The id is entered before sending,
    // so the next attempt under it knows that something went out. An existing entry is kept,
    // because it may already map to the id the cloud gave back.
    const QString sent = command.buzTrxID.value_or(QString());
    if (!m_sentChannelIds.contains(sent))
        m_sentChannelIds.insert(sent, sent);
    GuardedZone::start(runChannelPath(context, route.cloud, std::move(command)));
}

// Frees m_channelBusy only when the chosen path has run to its end, including the first result
// query. A poll started by that query goes on after the flag is cleared, which is why channelPay
// stops the timer for a new attempt.
QCoro::Task<> PaymentController::runChannelPath(QPointer<QWidget> context, bool cloud,
                                                ChannelPayCommand command)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (cloud)
        co_await cloudChannelPay(context, std::move(command));
    else
        co_await localChannelPay(context, std::move(command));
    if (*alive)
        m_channelBusy = false;
}

// Finds out what became of an earlier attempt under the same id, so that a customer is not charged
// twice. True means that nothing may be sent now: the payment was recorded, is being waited for,
// or its state is unclear. False lets channelPay send the command, perhaps under a new id.
QCoro::Task<bool> PaymentController::settledBeforeSend(QPointer<QWidget> context,
                                                       const ChannelRoute &route,
                                                       ChannelPayCommand *command)
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString id = command->buzTrxID.value_or(QString());
    const bool sentBefore = m_sentChannelIds.contains(id);
    // The cloud knows only attempts it was sent.
    if (id.isEmpty() || (route.cloud && !sentBefore))
        co_return false;
    const PaymentViewModel &payment = *paymentViewModel;
    const ConfigXService &config = configXService();
    ChannelPayQuery query;
    query.orderNo = payment.clientEntityMainID;
    query.machineID = config.machineID;
    query.deptCode = config.deptCode;
    // The cloud may know the attempt under the id it returned, so the table translates. If tender
    // A was answered with B, the query asks for B while currentPayBuzTrxId still says A, which is
    // how the tender is found again.
    query.buzTrxID = route.cloud ? m_sentChannelIds.value(id) : id;
    query.linkToDevice = command->linkToDevice;
    logI(QStringLiteral("======Channel Pay Result=======Request before sending:") +
         QString::fromStdString(query.toJson().dump()));
    ChannelPayDataService service;
    const ApiResponse<QList<PaymentStatusDTO>> answer =
        co_await service.checkOutQueryAsync(query, route.cloud);
    if (!*alive)
        co_return true;

    ChannelResultQuery apply;
    apply.channel = command->channel;
    apply.currentPayBuzTrxId = id;
    apply.payResultBuzTrxId = query.buzTrxID;
    apply.linkToDevice = command->linkToDevice;
    apply.isNewRequest = false;
    apply.cloudSource = route.cloud;
    // Without a usable answer, an id that was never sent from here can go ahead. For one that was
    // sent, the waiting query takes over.
    if (!answer.hasSuccessData()) {
        if (!sentBefore)
            co_return false;
        // Whether it charged is unknown: wait for the answer, send nothing.
        logD(QStringLiteral("channelPay query before sending: ") + answer.message);
        co_await queryChannelPayResult(context, route.cloud, apply);
        co_return true;
    }
    for (const PaymentStatusDTO &status : *answer.data) {
        const qint64 value = status.status.value_or(0);
        logI(QStringLiteral("======Channel Pay Result=======Response before sending ") +
             statusJson(status));
        // Status 2 is a success: the earlier attempt did charge, so it is recorded here and the
        // new one is dropped.
        if (value == 2) {
            co_await dealStatusDTO(context, status, apply);
            co_return true;
        }
        if (value == 3) {
            // The next attempt is a new payment at the terminal, under the
            // tender's new id.
            PaymentTender tender;
            // The tender must be found before setPaymentActivity runs, because that call gives it
            // a new id and a search for the old one would then find nothing. The kept handle is
            // what lets the new id be read back afterwards.
            for (const PaymentTender &candidate : paymentViewModel->paymentActivityList)
                if (candidate->buzTrxID == id)
                    tender = candidate;
            setPaymentActivity(context, status, apply);
            if (tender) {
                command->posRefId = tender->buzTrxID;
                command->buzTrxID = tender->buzTrxID;
            }
            co_return false;
        }
        // Status 1 with a nonzero amount leaves the outcome open, and for a local channel the
        // terminal can be asked. With a zero amount, or from the cloud, the row does not hold the
        // payment back and the loop goes on.
        if (value == 1 && !route.cloud && !consideredAsZero(channelNumber(status.amount))) {
            const ChannelPaymentService::LookUp lookUp =
                co_await askTerminal(context, status, apply);
            if (!*alive)
                co_return true;
            switch (lookUp) {
            // By now the terminal's answer has gone through onTerminalAnswer, so a further send
            // would be a second charge.
            case ChannelPaymentService::LookUp::succeeded:
                co_return true;
            case ChannelPaymentService::LookUp::noSuccess:
            case ChannelPaymentService::LookUp::unsupported:
                // The activity is reused, so the purchase starts as not fresh.
                co_return false;
            // The terminal could not tell, so the payment is held back and the user is informed. A
            // look-up that threw also ends here, since askTerminal starts from this value.
            case ChannelPaymentService::LookUp::failed:
                co_await AppDialog::showMessageDialog(
                    Texts::lookup(QStringLiteral("terminal_lookup_failed")));
                co_return true;
            }
        }
    }
    co_return false;
}

// Makes a new service on each call, so that a change of terminal or configuration takes effect at
// the next payment. Provider and type must both come from the same side, backup or main; mixing
// them would pair one device's type with the other's provider.
std::shared_ptr<ChannelPaymentService> PaymentController::makeChannelService() const
{
    const ConfigXService &config = configXService();
    const bool backup = useBackupEftPos.value();
    std::optional<qint64> currency;
    if (config.accSettings)
        currency = config.accSettings->currency;
    return std::make_shared<ChannelPaymentService>(
        config.qrPayProvider, backup ? config.eftPosBackupProvider : config.eftPosProvider,
        currency, backup ? config.eftPosBackupType : config.eftPosType);
}

// Runs the payment on the local device and uses the best evidence it gets: the terminal's own
// result if there is one, otherwise a query for the recorded status. No callback, or one without a
// true result, ends the attempt without touching the tender.
QCoro::Task<> PaymentController::localChannelPay(QPointer<QWidget> context,
                                                 ChannelPayCommand command)
{
    const std::shared_ptr<bool> alive = m_alive;
    channelPaying = true;
    // Held by shared pointer, so the callback can still write to it safely if it is invoked after
    // this coroutine has ended. The called flag separates "no callback came" from a callback that
    // reported failure.
    struct Outcome {
        bool called = false;
        BooleanResult result;
        ChannelPaymentService::TerminalResult terminal;
    };
    auto outcome = std::make_shared<Outcome>();
    const std::shared_ptr<ChannelPaymentService> service = makeChannelService();
    // Made before the await: a temporary in it is miscompiled.
    const ChannelPaymentService::PaymentCallback callback =
        [outcome](BooleanResult result, ChannelPaymentService::TerminalResult terminal) {
            outcome->called = true;
            outcome->result = std::move(result);
            outcome->terminal = std::move(terminal);
        };
    try {
        const ApiResponse<BooleanResult> answer = co_await service->payment(command, callback);
        Q_UNUSED(answer);
    } catch (const std::exception &e) {
        logE(QStringLiteral("=======localChannelPay error======msg: ") + QString::fromUtf8(e.what()));
    }
    AppLoading::dismiss();
    if (!*alive)
        co_return;
    // Cleared whether or not a result came, so that later answers stop a poll.
    channelPaying = false;
    logI(logLine(QStringLiteral("channelPay callback")) + QStringLiteral(", buzTrxID:") +
         command.posRefId.value_or(QString()) + QStringLiteral(", result:") +
         (outcome->called ? QString::fromStdString(outcome->result.toJson().dump())
                          : QStringLiteral("none")));
    // The pending page has no buttons: it closes on every outcome.
    if (command.linkToDevice == SettlementLink::supay && configXService().qrPayType == 2)
        EventBusUtil::fire(ClosePageEvent(PaymentPendingWidget::pageName));
    if (!outcome->called || outcome->result.result != true) {
        if (waitDialogShown.value()) {
            waitDialogShown = false;
            closeWaitDialog();
        }
        co_return;
    }
    // The terminal's own answer holds even when recording it failed.
    if (outcome->terminal) {
        completeFromTerminal(context, command, outcome->terminal);
        co_return;
    }
    const QString posRefId = command.posRefId.value_or(QString());
    if (posRefId.isEmpty())
        co_return;
    // Success without terminal details: the status is fetched under the id that was sent. No
    // translation is needed on the local path, so both ids are the same.
    ChannelResultQuery query;
    query.channel = command.channel;
    query.currentPayBuzTrxId = posRefId;
    query.payResultBuzTrxId = posRefId;
    query.linkToDevice = command.linkToDevice;
    query.isNewRequest = command.isNewRequest;
    co_await queryChannelPayResult(context, false, query);
}

// Turns the terminal's result into the same status form that a query returns, so that
// setPaymentActivity handles both alike. It works without a further query, so the tender can be
// completed even if no status was stored elsewhere.
void PaymentController::completeFromTerminal(QPointer<QWidget> context, const ChannelPayCommand &command,
                                             std::shared_ptr<const TransResultFields> terminal)
{
    if (ChannelPaymentService::isUnconfirmed(*terminal)) {
        logI(QStringLiteral("======Channel Pay Result=======Unconfirmed, kept pending ") +
             command.posRefId.value_or(QString()));
        // The tender is left as it is, neither paid nor failed, and any poll ends. Its id is not
        // retired, so a later attempt can still ask what happened to it.
        stopQuery = true;
        return;
    }
    const double sign = paymentViewModel->isRefund ? -1 : 1;
    PaymentStatusDTO status;
    status.linkToDevice = command.linkToDevice;
    // 2 and 3 are the success and failure codes that setPaymentActivity tests for.
    status.status = terminal->transSuccess() ? 2 : 3;
    status.channelTrxId = terminal->refNo;
    status.buzTrxID = command.posRefId;
    // A terminal that approved less than it was asked (a partial approval)
    // took only that: the tender holds what was taken, the rest stays due.
    double payAmount = channelNumber(command.payAmount);
    if (terminal->transSuccess()) {
        // Example: payAmount 100 and specialCharge 2 make 102 asked. If the terminal reports 60,
        // the shortfall is 42 and the tender holds 58, or -58 in a refund. The whole shortfall
        // comes off payAmount while specialCharge stays, and the floor of 0 keeps a large
        // shortfall from turning the sign. Absolute values are compared because the command may be
        // negative.
        const Decimal asked = channelDec(std::abs(payAmount)) +
                              channelDec(std::abs(channelNumber(command.specialCharge)));
        const Decimal shortfall = asked - channelDec(std::abs(terminal->amount));
        if (shortfall > Decimal()) {
            const double taken =
                std::max(0.0, (channelDec(std::abs(payAmount)) - shortfall).toDouble());
            payAmount = payAmount < 0 ? -taken : taken;
        }
    }
    // Signed as the recorded activities are: the command's amounts already
    // carry the refund's sign, the terminal's own figures do not.
    status.amount = NumberRounding::toMoney(payAmount);
    status.surcharge = signedMoney(sign, terminal->surcharge);
    status.tips = signedMoney(sign, terminal->tip);
    status.cashOut = channelNumber(command.cashOut);
    status.specialCharge = NumberRounding::toMoney(channelNumber(command.specialCharge));
    logI(QStringLiteral("======Channel Pay Result=======Terminal ") + statusJson(status));
    ChannelResultQuery query;
    query.channel = command.channel;
    query.currentPayBuzTrxId = command.posRefId;
    query.payResultBuzTrxId = command.posRefId;
    query.linkToDevice = command.linkToDevice;
    // With true, setPaymentActivity looks for the tender under the id in the status, which was set
    // to posRefId above.
    query.isNewRequest = true;
    stopQuery = true;
    setPaymentActivity(context, status, query);
}

// Builds the payment page address from the configured server and the redirect in the answer. An
// empty URL means refused, and the reason goes to refusal if that pointer is not null. The result
// must stay on the scheme, host and port of the configured server, because the user code is added
// to it.
QUrl PaymentController::channelPageUrl(const QString &cloudServerAddress,
                                       const QString &redirectUrl, const QString &userCode,
                                       QString *refusal)
{
    const auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return QUrl();
    };
    QUrl base(cloudServerAddress.trimmed(), QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty())
        return refuse(Texts::lookup(QStringLiteral("payment_page_address_refused")));
    // The server address names a folder, under which a relative page lies.
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    const QUrl reference(redirectUrl.trimmed(), QUrl::StrictMode);
    if (redirectUrl.trimmed().isEmpty() || !reference.isValid())
        return refuse(Texts::lookup(QStringLiteral("payment_page_address_refused")));
    QUrl page = base.resolved(reference);
    // An absolute reference replaces the base entirely, so the resolved address is what has to be
    // compared. A missing port reads as -1, so a port written out on one side only counts as
    // different, even if it is the scheme's default.
    if (page.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0 ||
        page.host().compare(base.host(), Qt::CaseInsensitive) != 0 ||
        page.port(-1) != base.port(-1) || !page.userInfo().isEmpty())
        return refuse(Texts::lookup(QStringLiteral("payment_page_address_refused")));
    QUrlQuery query(page);
    // Any userCode already in the redirect is dropped first, so the page receives exactly one. The
    // value is encoded beforehand, since a raw "a&b" would be split into two query items, while
    // "a%26b" stays whole.
    query.removeAllQueryItems(QStringLiteral("userCode"));
    query.addQueryItem(QStringLiteral("userCode"),
                       QString::fromLatin1(QUrl::toPercentEncoding(userCode)));
    page.setQuery(query);
    return page;
}

// Registers the payment with the cloud, opens the page it answers with, and then asks for the
// result. The result comes from that query and not from the page, so the query is made however the
// page was left.
QCoro::Task<> PaymentController::cloudChannelPay(QPointer<QWidget> context,
                                                 ChannelPayCommand command)
{
    const std::shared_ptr<bool> alive = m_alive;
    const bool refund = paymentViewModel->isRefund;
    AppLoading::show();
    channelPaying = true;
    try {
        if (refund)
            command = co_await ChannelPaymentService::filterBuzTrxID(std::move(command));
        if (!*alive)
            co_return;
        ChannelPayDataService service;
        const ApiResponse<ChannelPayResp> answer = co_await service.cloudChannelPayAsync(command);
        if (!*alive)
            co_return;
        if (!answer.hasSuccessData()) {
            // Cleared before the message is shown: the attempt is over, and later answers may stop
            // a poll while the dialog is still open.
            channelPaying = false;
            co_await AppDialog::showMessageDialog(answer.message);
            AppLoading::dismiss();
            co_return;
        }
        AppLoading::dismiss();
        const QString tenderId = command.buzTrxID.value_or(QString());
        const QString resultId = answer.data->buzTrxID.value_or(tenderId);
        // Replaces the entry channelPay made, before the page opens, so that a later retry of this
        // tender asks the cloud under the id the cloud uses. Without an id in the answer the
        // tender's own id stands.
        m_sentChannelIds.insert(tenderId, resultId);
        QString refusal;
        QString userCode;
        if (const auto options = ServiceLocator::find<InfrastructureOptions>())
            userCode = options->authSettings.userCode.value_or(QString());
        const QUrl page = channelPageUrl(infraOptions().cloudServerAddress,
                                         answer.data->redirectUrl.value_or(QString()), userCode,
                                         &refusal);
        if (page.isEmpty()) {
            logE(QStringLiteral("cloudChannelPay page refused: ") +
                 answer.data->redirectUrl.value_or(QString()));
            channelPaying = false;
            co_await AppDialog::showMessageDialog(refusal);
            co_return;
        }
        const QString title =
            Texts::lookup(refund ? QStringLiteral("eftpos_refund") : QStringLiteral("eftpos_purchase"));
        // The page is shown a positive figure in refunds too, where payAmount is negative; the
        // title tells the two apart.
        const double toPay = std::fabs(channelNumber(command.payAmount));
        if (openWebLink)
            co_await openWebLink(context, toPay, title, page);
        if (!*alive)
            co_return;
        // Must come before the query. While channelPaying is set, an empty answer or one with
        // status 0 or 1 does not set stopQuery.
        channelPaying = false;
        if (!tenderId.isEmpty()) {
            ChannelResultQuery query;
            query.channel = command.channel;
            query.currentPayBuzTrxId = tenderId;
            query.payResultBuzTrxId = resultId;
            query.linkToDevice = command.linkToDevice;
            query.isNewRequest = answer.data->isNewRequest;
            query.cloudSource = true;
            co_await queryChannelPayResult(context, true, query);
        }
        AppLoading::dismiss();
    } catch (const std::exception &e) {
        if (*alive)
            channelPaying = false;
        logE(QStringLiteral("=======cloudChannelPay error======msg: ") + QString::fromUtf8(e.what()));
        AppLoading::dismiss();
    }
}

// Asks once straight away and falls back to the wait dialog with a poll only if no usable answer
// came, or the query threw. An empty list counts as answered, so it starts no poll. The query is
// taken by value because the callback is stored in it.
QCoro::Task<> PaymentController::queryChannelPayResult(QPointer<QWidget> context, bool fromCloud,
                                                       ChannelResultQuery query)
{
    const std::shared_ptr<bool> alive = m_alive;
    AppLoading::show();
    query.paymentResultCallBack = [this, alive] {
        if (!*alive)
            return;
        AppLoading::dismiss();
        if (waitDialogShown.value()) {
            waitDialogShown = false;
            closeWaitDialog();
        }
    };
    bool answered = false;
    try {
        answered = co_await queryEftPosPaymentResult(context, fromCloud, query);
    } catch (const std::exception &e) {
        logE(QStringLiteral("queryChannelPayResult"), e);
    }
    if (!*alive)
        co_return;
    AppLoading::dismiss();
    if (answered)
        co_return;
    // An earlier payment may have left this set, and the first tick would then end the poll before
    // asking anything.
    stopQuery = false;
    showWaitDialog();
    queryEftPosPayResultTimer(fromCloud, std::move(query));
}

bool PaymentController::waitDialogOpen() const
{
    return m_waitDialog && DialogHandle::of(m_waitDialog).isOpen();
}

// Shows at most one wait dialog. Cancelling it does not stop the timer itself: it sets stopQuery,
// and the poll ends at its next check of that flag.
void PaymentController::showWaitDialog()
{
    if (waitDialogOpen())
        return;
    const std::shared_ptr<bool> alive = m_alive;
    AppLoadingButtonSettings settings;
    settings.onStart = [this, alive](bool shown) {
        if (*alive)
            waitDialogShown = shown;
    };
    settings.onCancel = [this, alive](bool cancelled) {
        if (!*alive || !cancelled)
            return;
        stopQuery = true;
        waitDialogShown = false;
    };
    auto *content = new AppLoadingButton(settings);
    content->setObjectName(QStringLiteral("channelWaitDialog"));
    m_waitDialog = content;
    GuardedZone::start(AppDialog::show(content));
    // Up at once: a result before its first tick must close it too.
    waitDialogShown = true;
}

void PaymentController::closeWaitDialog()
{
    // Its own handle: a message opened over it stays.
    if (m_waitDialog)
        DialogHandle::of(m_waitDialog).close();
}

// Arms the next tick with copies of its arguments, so nothing from the calling coroutine has to
// outlive it.
void PaymentController::queryEftPosPayResultTimer(bool fromCloud, ChannelResultQuery query)
{
    m_pollTimer.start(channelPollMs, [this, fromCloud, query] {
        GuardedZone::start(pollTick(fromCloud, query));
    });
}

// One tick of the poll: stop if asked to, otherwise arm the next tick and query. The context is
// fetched anew for each query, because a poll can outlast the widget it began with.
QCoro::Task<> PaymentController::pollTick(bool fromCloud, ChannelResultQuery query)
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString now = Clock::instance().nowLocal().toString(Qt::ISODateWithMs);
    if (stopQuery.value()) {
        logI(QStringLiteral("stopTimer=") + now);
        AppLoading::dismiss();
        m_pollTimer.stop();
        if (waitDialogShown.value()) {
            waitDialogShown = false;
            closeWaitDialog();
        }
        co_return;
    }
    // The next tick comes on time; it skips while this query still runs.
    queryEftPosPayResultTimer(fromCloud, query);
    // With a query that takes 7 seconds, the ticks at 3 and 6 seconds only arm their successor and
    // leave; the one at 9 seconds asks again. So two queries of the poll do not overlap.
    if (m_pollQueryRunning)
        co_return;
    logI(QStringLiteral("afterTimer=") + now);
    m_pollQueryRunning = true;
    // Replaces the callback from queryChannelPayResult, which dismisses the loading indicator even
    // when no wait dialog is up. This one does nothing then.
    query.paymentResultCallBack = [this, alive] {
        if (!*alive || !waitDialogShown.value())
            return;
        waitDialogShown = false;
        closeWaitDialog();
        AppLoading::dismiss();
    };
    try {
        co_await queryEftPosPaymentResult(ChannelPaymentService::outlets().context(), fromCloud,
                                          query);
    } catch (const std::exception &e) {
        logE(QStringLiteral("queryEftPosPayResultTimer"), e);
    }
    if (!*alive)
        co_return;
    m_pollQueryRunning = false;
    // Checked again after the query, because the answer itself may have set it. The dialog then
    // closes now and not a full interval later.
    if (stopQuery.value()) {
        AppLoading::dismiss();
        m_pollTimer.stop();
        if (waitDialogShown.value()) {
            waitDialogShown = false;
            closeWaitDialog();
        }
    }
}

// Fetches the statuses of a payment and hands them on one by one. The return value says only
// whether an answer came, not whether the payment succeeded; false makes queryChannelPayResult
// start polling. If the controller has gone it returns true, so that no caller starts anything
// more.
QCoro::Task<bool> PaymentController::queryEftPosPaymentResult(QPointer<QWidget> context,
                                                              bool fromCloud,
                                                              ChannelResultQuery query)
{
    const std::shared_ptr<bool> alive = m_alive;
    const PaymentViewModel &payment = *paymentViewModel;
    const ConfigXService &config = configXService();
    query.cloudSource = fromCloud;
    ChannelPayQuery request;
    request.orderNo = payment.clientEntityMainID;
    // When restoring, the version is left blank, unlike in a normal query, which carries the
    // order's current one.
    request.orderVersion = query.restore ? QString() : payment.getOrderVersion();
    request.channel = query.channel;
    request.machineID = config.machineID;
    request.deptCode = config.deptCode;
    request.buzTrxID = query.payResultBuzTrxId;
    request.linkToDevice = query.linkToDevice;
    logI(QStringLiteral("======Channel Pay Result=======Request:") +
         QString::fromStdString(request.toJson().dump()));
    ChannelPayDataService service;
    const ApiResponse<QList<PaymentStatusDTO>> answer =
        co_await service.checkOutQueryAsync(request, fromCloud);
    if (!*alive)
        co_return true;
    if (!answer.hasSuccessData()) {
        logD(QStringLiteral("======Channel Pay Result=======") + answer.message);
        co_return false;
    }
    if (answer.data->isEmpty()) {
        if (query.paymentResultCallBack)
            query.paymentResultCallBack();
        if (!channelPaying.value())
            stopQuery = true;
        co_return true;
    }
    for (const PaymentStatusDTO &status : *answer.data) {
        // Reset for each row, since dealStatusDTO asks the terminal about an open payment only
        // while this is false. A stop set by one row must not silence the next. After the loop the
        // flag reflects the last row.
        stopQuery = false;
        logI(QStringLiteral("======Channel Pay Result=======Response ") + statusJson(status));
        co_await dealStatusDTO(context, status, query);
        if (!*alive)
            co_return true;
    }
    co_return true;
}

// Decides by status code what an answer does to the poll and the tender: 2 and 3 end the wait and
// are applied, 0 closes the dialog, and 1 leaves the dialog alone. Codes outside 0 to 3 change
// nothing.
QCoro::Task<> PaymentController::dealStatusDTO(QPointer<QWidget> context, PaymentStatusDTO status,
                                               ChannelResultQuery query)
{
    const qint64 value = status.status.value_or(0);
    switch (value) {
    case 2:
        // The callback runs first, so the wait dialog is closed before setPaymentActivity can
        // start the completion of the payment.
        if (query.paymentResultCallBack)
            query.paymentResultCallBack();
        stopQuery = true;
        setPaymentActivity(context, status, query);
        break;
    case 3:
        if (query.paymentResultCallBack)
            query.paymentResultCallBack();
        stopQuery = true;
        // With forReset a failure ends the wait but leaves the tender and its id as they are.
        if (!query.forReset)
            setPaymentActivity(context, status, query);
        break;
    case 1:
        if (!consideredAsZero(channelNumber(status.amount))) {
            if (!stopQuery.value() && !channelPaying.value()) {
                // Set before the terminal is asked, so that a further status 1 reaching this
                // branch during the look-up does not ask again.
                stopQuery = true;
                // Only this terminal can say what its own activity did.
                if (query.restore && !query.cloudSource)
                    co_await _setSuccessChannelTransaction(context, status, query);
            }
        } else if (!channelPaying.value()) {
            stopQuery = true;
        }
        break;
    case 0:
        if (query.paymentResultCallBack)
            query.paymentResultCallBack();
        if (!channelPaying.value())
            stopQuery = true;
        break;
    default:
        break;
    }
}

// Applies a success (2) or failure (3) to the tender list. A success fills a pending tender, or
// adds a new one if none matches; a failure keeps the tender pending and gives it a new id for the
// next attempt. Answers for retired ids and for finished tenders are dropped, so a repeat changes
// nothing.
void PaymentController::setPaymentActivity(QPointer<QWidget> context,
                                           const PaymentStatusDTO &status,
                                           const ChannelResultQuery &query)
{
    PaymentViewModel &payment = *paymentViewModel;
    const qint64 value = status.status.value_or(0);
    const QString statusId = status.buzTrxID.value_or(QString());
    // Recorded amounts of a refund are negative, and multiplying by the sign again makes them
    // positive for the tender: -20 times -1 is stored as 20.
    const double sign = payment.isRefund ? -1 : 1;
    const auto tenderOf = [&payment](const QString &id) -> PaymentTender {
        for (const PaymentTender &tender : payment.paymentActivityList)
            if (!id.isEmpty() && tender->buzTrxID == id)
                return tender;
        return PaymentTender();
    };
    const QString current = query.currentPayBuzTrxId.value_or(QString());
    // The answer of an attempt given up after a failure applies to nothing,
    // least of all to the newer attempt of the same tender.
    if (m_retiredChannelIds.contains(statusId) ||
        (query.isNewRequest == false && m_retiredChannelIds.contains(current))) {
        logI(QStringLiteral("======Channel Pay Result=======Late answer ignored ") + statusJson(status));
        return;
    }
    // If isNewRequest is false, the answer may carry another id than the one the tender has, so
    // the id it was sent under is used. Otherwise the id in the answer identifies the tender. An
    // empty id matches no tender.
    PaymentTender tender = tenderOf(query.isNewRequest == false ? current : statusId);
    if (!tender) {
        // Only a success becomes a tender: a failure has nothing to show.
        if (value != 2)
            return;
        const SettlementBrief *found = nullptr;
        for (const SettlementBrief &method : payment.settlementList)
            if (method.linkToDevice == status.linkToDevice) {
                found = &method;
                break;
            }
        if (!found)
            return;
        // Copied, so that the calls on payment below do not depend on a pointer into its
        // settlementList.
        const SettlementBrief method = *found;
        // Takes out the first cash tender before the channel tender is added; the loop ends there,
        // so at most one is removed.
        for (const PaymentTender &cash : payment.paymentActivityList)
            if (cash->paymentFlag == SettlementKind::cash) {
                payment.removePaymentActivity(cash);
                break;
            }
        tender = addPayment(signedMoney(sign, channelNumber(status.amount)), method,
                            signedMoney(sign, channelNumber(status.surcharge)),
                            signedMoney(sign, channelNumber(status.tips)),
                            signedMoney(sign, channelNumber(status.cashOut)), status.channelTrxId,
                            signedMoney(sign, channelNumber(status.specialCharge)));
        tender->buzTrxID = statusId;
        tender->isPending = false;
    } else {
        // A finished tender keeps its outcome: a repeated answer is delivered once.
        if (!tender->isPending.value_or(false))
            return;
        // From here on the tender carries the id the channel answered with, so repeated answers
        // and later queries find it under that id.
        if (query.isNewRequest == false && !statusId.isEmpty())
            tender->buzTrxID = statusId;
        tender->isPending = value != 2;
        if (value == 2) {
            tender->surcharge = signedMoney(sign, channelNumber(status.surcharge));
            tender->specialCharge = signedMoney(sign, channelNumber(status.specialCharge));
            tender->tips = signedMoney(sign, channelNumber(status.tips));
            tender->payAmount = signedMoney(sign, channelNumber(status.amount));
            tender->cashOut = signedMoney(sign, channelNumber(status.cashOut));
            if (status.channelTrxId)
                tender->handNumber = status.channelTrxId;
        }
    }
    if (value == 2) {
        payment.calcTotalCashOut();
        payment.refreshBalance();
    } else if (value == 3) {
        // Both names of the failed attempt are retired, the one on the tender and the one it was
        // sent under, as they can differ on the cloud path. This must happen before the new id is
        // assigned, or the new one would be retired instead.
        m_retiredChannelIds.insert(tender->buzTrxID.value_or(QString()));
        if (!current.isEmpty())
            m_retiredChannelIds.insert(current);
        tender->buzTrxID = getActivityUqId();
    }
    payment.refreshPaymentActivityListUI();
    // A restored payment waits for the button: at start no tap has given
    // the action that closes the page after saving.
    if (value == 2 && !query.restore)
        GuardedZone::start(autoPaymentComplete(context, tender, closePaymentPage));
}

// Asks the local terminal what became of one transaction. A success is recorded through the
// callback while the call runs; the return value tells the caller only how the look-up went. An
// empty id cannot be looked up and gives noSuccess, which settledBeforeSend takes as leave to
// send.
QCoro::Task<ChannelPaymentService::LookUp>
PaymentController::askTerminal(QPointer<QWidget> context, PaymentStatusDTO status,
                               ChannelResultQuery query)
{
    const std::shared_ptr<bool> alive = m_alive;
    const QString id = status.buzTrxID.value_or(QString());
    if (id.isEmpty()) {
        AppLoading::dismiss();
        co_return ChannelPaymentService::LookUp::noSuccess;
    }
    channelPaying = true;
    const std::shared_ptr<ChannelPaymentService> service = makeChannelService();
    const ConfigXService &config = configXService();
    ChannelPayQuery request;
    request.orderNo = paymentViewModel->clientEntityMainID;
    request.orderVersion = paymentViewModel->getOrderVersion();
    request.machineID = config.machineID;
    request.deptCode = config.deptCode;
    request.posRefId = id;
    request.buzTrxID = id;
    request.linkToDevice = status.linkToDevice;
    request.channel = query.channel;
    // Starts as failed, so an exception counts as "unknown" and not as "did not charge".
    ChannelPaymentService::LookUp outcome = ChannelPaymentService::LookUp::failed;
    const ChannelPaymentService::TransactionCallback callback =
        [this, alive, context, status, query](ChannelPaymentService::TerminalResult answer) {
            return onTerminalAnswer(alive, context, status, query, std::move(answer));
        };
    try {
        outcome = co_await service->getTransaction(request, callback);
    } catch (const std::exception &e) {
        logE(QStringLiteral("=======localChannelPay error======msg: ") + QString::fromUtf8(e.what()));
    }
    // Cleared however the look-up ended, so that later answers stop a poll.
    if (*alive)
        channelPaying = false;
    AppLoading::dismiss();
    co_return outcome;
}

// Receives alive as a parameter instead of reading m_alive, because the callback may come when the
// controller no longer exists and even that read would touch it.
QCoro::Task<> PaymentController::onTerminalAnswer(std::shared_ptr<bool> alive,
                                                  QPointer<QWidget> context,
                                                  PaymentStatusDTO status, ChannelResultQuery query,
                                                  ChannelPaymentService::TerminalResult answer)
{
    if (!*alive)
        co_return;
    // Cleared before the status is passed on, since the attempt is no longer in progress once the
    // terminal has answered.
    channelPaying = false;
    if (!answer || !answer->transSuccess())
        co_return;
    // The open status becomes a success, so dealStatusDTO takes its branch for 2 and records it.
    // The id, amount and query stay those of the original answer; the terminal's reference
    // replaces the stored one only if it is not empty.
    status.status = 2;
    if (!answer->refNo.isEmpty())
        status.channelTrxId = answer->refNo;
    co_await dealStatusDTO(context, status, query);
}

// Used when restoring: a success has already been recorded by the callback, and with any other
// outcome the payment simply stays open, so the result is not needed.
QCoro::Task<> PaymentController::_setSuccessChannelTransaction(QPointer<QWidget> context,
                                                               PaymentStatusDTO status,
                                                               ChannelResultQuery query)
{
    const ChannelPaymentService::LookUp outcome = co_await askTerminal(context, status, query);
    Q_UNUSED(outcome);
}

// Picks up payments left over from an earlier run, first from the cloud and then locally, one
// after the other because both work on the same flags and tender list. restore keeps a recovered
// success from completing the order by itself, and forReset keeps failures from touching the
// tenders.
QCoro::Task<> PaymentController::restoreChannelPaymentResult(QPointer<QWidget> context)
{
    const std::shared_ptr<bool> alive = m_alive;
    QStringList channels;
    for (const auto &[code, name] : ChannelPayDataService::cloudEftPosTypes())
        channels << name;
    // The generic name is added because channelRouteOf uses it when no terminal type is
    // configured.
    channels << QStringLiteral("eftpos");
    ChannelResultQuery cloud;
    cloud.channel = channels.join(QLatin1Char(','));
    cloud.restore = true;
    cloud.forReset = true;
    co_await queryEftPosPaymentResult(context, true, cloud);
    if (!*alive)
        co_return;
    // No channel is named here, unlike in the cloud query. An open payment with an amount in this
    // answer is looked up on the terminal, which does not happen for the cloud's.
    ChannelResultQuery local;
    local.restore = true;
    local.forReset = true;
    co_await queryEftPosPaymentResult(context, false, local);
}
