/*
 * Runs the receivables list: filter texts and state become a query, the bills found fill the list,
 * and one chosen bill is loaded with its payment activities for the detail. Printing, e-mail,
 * sharing and the closing page work on that current bill. start() sets the customer, show type and
 * cloud flag that the queries read, so it belongs before onReady(), which starts the first load.
 * While a load awaits its service the controller may be destroyed or a newer load may begin, so a
 * QPointer and a generation ticket decide whether its answer may still be stored.
 */
#include "arneed_list_controller.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "data/infrastructure/cctv_launcher.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/customer_data_service.h"
#include "dataservices/domanservice/ar_pay_activity_merger.h"
#include "dataservices/settlement_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/ar/ar_payment_handover.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"
#include "utils/strict_number.h"

#include <QPointer>

#include <exception>

namespace {
namespace arneed_list {

QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Kinds the payment-method filter leaves out: change, rounding, cash out
// and the other bookkeeping kinds that never settle a bill.
bool filteredKind(qint64 kind)
{
    switch (kind) {
    case 1: case 2: case 4: case 5: case 7: case 9:
        return true;
    default:
        return false;
    }
}

// Text that cannot be read as a number gives no bound at all, not a bound of zero.
std::optional<JsonNumber> boundOf(const QString &text)
{
    const std::optional<Decimal> value = StrictNumber::readTyped(text, true);
    if (!value)
        return std::nullopt;
    return JsonNumber(value->toDouble());
}

// " 12 " becomes "12"; blanks alone leave the query field unset.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Shown while a load runs; taken down on every way out.
class BusyIndicator {
public:
    BusyIndicator() { AppLoading::show(); }
    ~BusyIndicator() { AppLoading::dismiss(); }
    // A copy would dismiss the indicator a second time, so copying is ruled out.
    BusyIndicator(const BusyIndicator &) = delete;
    BusyIndicator &operator=(const BusyIndicator &) = delete;
};

} // namespace arneed_list
} // namespace

using namespace arneed_list;

// An invalid time means "now" by the shared clock; a valid one fixes the moment the state starts
// from.
ArNeedListController::ArNeedListController(QDateTime now)
    : state(now.isValid() ? now : Clock::instance().nowLocal())
    , paymentViewModel(ArPaymentHandover::sharedPaymentModel())
    , orderViewModel(ArPaymentHandover::sharedOrderModel())
{
    // The loads report failures through this member and not through AppDialog directly, so
    // assigning another function redirects their messages.
    showMessage = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
    checkPermission = [](QString code) { return configXService().checkPermission(std::move(code)); };
}

ArNeedListController::~ArNeedListController()
{
    m_searches.invalidate();
    m_billLoads.invalidate();
}

Navigator *ArNeedListController::currentNavigator() const
{
    return ArPaymentHandover::navigatorOr(navigator);
}

QCoro::Task<> ArNeedListController::start(ArNeedListArgs arguments)
{
    state.cusCode = arguments.cusCode;
    state.cusName = arguments.cusName;
    state.clientCusID = arguments.clientCusID;
    state.referMainCode = arguments.referMainCode;
    state.showType = arguments.showType;
    // All and FromSales leave the flag false; each other show type, such as CustomerCreditNotes,
    // sets it. The list, detail, activity and print calls all pass it on.
    state.isFromCloud = arguments.showType != ArNeedListShowType::All
                        && arguments.showType != ArNeedListShowType::FromSales;
    (void)co_await refreshSettlements();
}

void ArNeedListController::onReady()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the first suspension.
    GuardedZone::start([](QPointer<ArNeedListController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchArNeedListData();
    }(QPointer<ArNeedListController>(this)));
}

// Rebuilds the choices of the payment-method filter and returns true only when that worked. After
// a failure the earlier choices stay, because the list is cleared only once a good answer is
// there.
QCoro::Task<bool> ArNeedListController::refreshSettlements()
{
    QPointer<ArNeedListController> self(this);
    QString failure;
    try {
        SettlementDataService settlements;
        const ApiResponse<QList<SettlementBrief>> listed = co_await settlements.queryListAsync();
        if (!self)
            co_return false;
        if (!listed.hasSuccessData()) {
            co_await showMessage(listed.message);
            co_return false;
        }
        settlementItems.clear();
        // The blank first entry is the "any method" choice.
        settlementItems.append(SettlementItem{});
        for (const SettlementBrief &method : *listed.data) {
            // Leaves out stopped methods, the filtered kinds and the deposit link. An absent kind
            // counts as 0, which is not filtered.
            if (method.stopFlag || filteredKind(method.kind.value_or(0))
                || method.linkToDevice.value_or(0) == ArPaymentHandover::depositLink)
                continue;
            // A method without a name shows its code, not a blank that
            // reads as "any method".
            const QString code = method.ssCode.value_or(QString());
            const QString name = method.ssName.value_or(QString());
            settlementItems.append(SettlementItem{code, name.isEmpty() ? code : name});
        }
    } catch (const std::exception &error) {
        // co_await is not allowed inside a catch handler, so the text is kept and shown after it.
        failure = failureText(error);
    }
    if (failure.isEmpty())
        co_return true;
    if (self)
        co_await showMessage(failure);
    co_return false;
}

ArNeedQC ArNeedListController::buildQuery() const
{
    ArNeedQC query;
    query.deptCode = configXService().deptCode;
    query.cusCode = state.cusCode.value();
    query.clientCusID = state.clientCusID.value();
    // FromSales sends no date range, so the dates in the state do not narrow that list.
    if (state.showType.value() != ArNeedListShowType::FromSales) {
        query.billDateStart = state.dateStart.value().toString(QStringLiteral("yyyy-MM-dd"));
        // The end is moved to the last moment of its day; otherwise bills made during the final
        // day would fall outside the range.
        query.billDateEnd = TimeText::localText(
            BrannixDateTime::toDayEndDateWithMillisecond(state.dateEnd.value()));
    }
    query.serialNo = trimmedOrNone(serialNoController.value());
    query.itemCode = trimmedOrNone(itemCodeController.value());
    query.needBillCode = trimmedOrNone(invoiceNoController.value());
    query.cusName = trimmedOrNone(cusNameController.value());
    query.priceMin = boundOf(priceMinController.value());
    query.priceMax = boundOf(priceMaxController.value());
    query.settlementCode = state.settlementCode.value();
    query.creditNotes = state.showType.value() == ArNeedListShowType::CustomerCreditNotes;
    query.referMainCode = state.referMainCode.value();
    return query;
}

QCoro::Task<> ArNeedListController::fetchArNeedListData()
{
    QPointer<ArNeedListController> self(this);
    // Taken before the await, so a search started meanwhile makes this ticket stale and the
    // slower, older answer cannot overwrite the newer one.
    const LoadGeneration::Ticket ticket = m_searches.next();
    ApiResponse<QList<ArNeedBillDTO>> answer;
    try {
        ArNeedBillService bills;
        answer = co_await bills.queryArNeeds(buildQuery(), state.isFromCloud.value());
    } catch (const std::exception &error) {
        // An exception becomes a failed answer, so both kinds of failure take the same path below.
        answer = ApiResponse<QList<ArNeedBillDTO>>::failure(error);
    }
    // self is tested first, since m_searches is gone together with the controller.
    if (!self || !m_searches.isCurrent(ticket))
        co_return;
    if (answer.hasSuccessData()) {
        const QList<ArNeedBillDTO> listed = *answer.data;
        state.needList = listed;
        state.needCount = int(listed.size());
        emit state.needListReloaded();
        // A single hit opens its detail without a tap. It runs as its own task, so this load does
        // not wait for it.
        if (listed.size() == 1) {
            GuardedZone::start([](QPointer<ArNeedListController> controller, ArNeedBillDTO only) -> QCoro::Task<> {
                if (controller)
                    (void)co_await controller->fetchOneArNeed(std::move(only));
            }(self, listed.first()));
        }
    } else {
        // A failed search empties the list, so rows of the previous filter do not stand under the
        // new one.
        state.needList = QList<ArNeedBillDTO>();
        state.needCount = 0;
        emit state.needListReloaded();
        co_await showMessage(answer.message);
        if (!self)
            co_return;
    }
    // Asked silently after a load; the button's press asks again, aloud.
    state.canRefund = infraOptions().authSettings.inPermission(QStringLiteral("Pos_Refund"));
}

QString ArNeedListController::amountText(const ArNeedBillDTO &bill)
{
    // An absent amount counts as zero.
    double amount = JsonNumbers::orZero(bill.billAmount);
    // This bill code shows its amount with the sign turned: 25 is shown as -25.
    if (bill.billCode.value_or(QString()) == u"0220")
        amount = -amount;
    return NumberDisplay::toMoneyString(amount);
}

// Loads one bill and then its payment activities, and makes it the current bill. The answer is
// returned even when a newer load has replaced this one, so a caller cannot take success to mean
// that the bill is on screen.
QCoro::Task<ApiResponse<ArNeedBillDTO>> ArNeedListController::fetchOneArNeed(ArNeedBillDTO bill)
{
    QPointer<ArNeedListController> self(this);
    const LoadGeneration::Ticket ticket = m_billLoads.next();
    AppLoading::show();
    ApiResponse<ArNeedBillDTO> answer;
    try {
        ArNeedIdSet ids;
        ids.needBillId = bill.needBillID;
        ids.clientNeedBillID = bill.clientNeedBillID;
        ArNeedBillService bills;
        answer = co_await bills.getOneByID(ids, state.isFromCloud.value());
    } catch (const std::exception &error) {
        answer = ApiResponse<ArNeedBillDTO>::failure(error);
    }
    if (!self || !m_billLoads.isCurrent(ticket))
        co_return answer;
    if (answer.hasSuccessData()) {
        // Cleared before the second await, so the previous bill's payments are not held with the
        // new bill while its own are being fetched.
        payActivities.reset();
        state.currentNeed = *answer.data;
        state.currentAmountText = amountText(*answer.data);
        const std::optional<QList<ArPayActivityBrief>> fetched =
            co_await fetchOneArNeedActivities(*answer.data);
        // The activities were a second await, so the controller and the ticket must be checked
        // again.
        if (!self || !m_billLoads.isCurrent(ticket))
            co_return answer;
        // fetched is empty when the activities could not be read; the merger then has only those
        // that came with the bill.
        payActivities = ArPayActivityMerger::merge(answer.data->payActivities, fetched);
        state.payActivityCount = int(payActivities->size());
    } else {
        // Without a loaded bill the list's own row is shown, with no activities.
        state.currentNeed = bill;
        state.currentAmountText = amountText(bill);
        payActivities.reset();
        state.payActivityCount = 0;
    }
    // Emitted after the bill, amount text and activities are all set, so a listener reads one
    // consistent bill.
    emit state.currentNeedReloaded();
    AppLoading::dismiss();
    // Tests isSuccess and not hasSuccessData: a successful answer without data uses the fallback
    // above but shows no message.
    if (!answer.isSuccess())
        co_await showMessage(answer.message);
    co_return answer;
}

QCoro::Task<> ArNeedListController::selectRow(int index)
{
    const QList<ArNeedBillDTO> bills = state.needList.value();
    // A row outside the current list is ignored.
    if (index < 0 || index >= bills.size())
        co_return;
    state.selectedIndex = index;
    QPointer<ArNeedListController> self(this);
    const ApiResponse<ArNeedBillDTO> loaded = co_await fetchOneArNeed(bills.at(index));
    // The detail opens only if the loaded bill is still the current one. If bill A is tapped and
    // then B, A's late answer is not stored, the IDs differ and A opens nothing.
    if (self && loaded.hasSuccessData() && state.currentNeed.value().clientNeedBillID
                                                   == loaded.data->clientNeedBillID)
        state.showMobileDetail = true;
}

QCoro::Task<std::optional<QList<ArPayActivityBrief>>>
ArNeedListController::fetchOneArNeedActivities(ArNeedBillDTO bill)
{
    ArPayActivityQC query;
    query.referMainCode = bill.needBillCode;
    query.deptCode = bill.deptCode;
    query.referBillCode = bill.billCode;
    query.referMainID = bill.needBillID;
    ApiResponse<QList<ArPayActivityBrief>> answer;
    try {
        ArPayActivityService activities;
        answer = co_await activities.queryPaymentActivities(query, state.isFromCloud.value());
    } catch (const std::exception &error) {
        // Logged and not shown, because the bill itself is still usable. The empty optional keeps
        // "could not be read" apart from a list with no activities.
        logE(QStringLiteral("payment activities of a receivable bill unreadable"), error);
        co_return std::nullopt;
    }
    if (!answer.hasSuccessData())
        co_return std::nullopt;
    QList<ArPayActivityBrief> shown;
    // Drops activities whose payment flag is 2, compared with a tolerance because it is a double.
    // An absent flag counts as 0, gives -2 and is kept.
    for (const ArPayActivityBrief &activity : *answer.data)
        if (!consideredAsZero(JsonNumbers::orZero(activity.paymentFlag) - 2.0))
            shown.append(activity);
    co_return shown;
}

// Clears the typed filters and the payment method, then searches again. The dates, customer and
// show type stay as they are.
QCoro::Task<> ArNeedListController::resetFilter()
{
    serialNoController = QString();
    itemCodeController = QString();
    priceMinController = QString();
    priceMaxController = QString();
    invoiceNoController = QString();
    cusNameController = QString();
    state.settlementCode = QString();
    co_await fetchArNeedListData();
}

QCoro::Task<> ArNeedListController::clearOrder()
{
    QPointer<ArNeedListController> self(this);
    if (paymentStarted) {
        // This copy keeps the order model alive until newOrder is done, even if the controller
        // goes meanwhile.
        const std::shared_ptr<OrderViewModel> order = orderViewModel;
        co_await order->newOrder();
        if (!self)
            co_return;
    }
    // Reset only after newOrder has finished; if that throws, the flag stays set and the next call
    // tries again.
    paymentStarted = false;
}

QCoro::Task<> ArNeedListController::toNeedClosePage()
{
    const ArNeedBillDTO bill = state.currentNeed.value();
    // The closing page works on a customer, so a bill without a customer code opens nothing.
    if (bill.cusCode.value_or(QString()).isEmpty())
        co_return;
    Navigator *nav = currentNavigator();
    if (!nav)
        co_return;
    QPointer<ArNeedListController> self(this);
    ArCloseArgs arguments;
    arguments.cusCode = *bill.cusCode;
    arguments.cusName = bill.cusName.value_or(QString());
    arguments.clientCusID = bill.clientCusID.value_or(QString());
    QString failure;
    try {
        (void)co_await nav->push(AppRoutes::arclose, std::move(arguments));
    } catch (const std::exception &error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        co_await showMessage(failure);
        co_return;
    }
    // Closing can change what is still owed, so the list is loaded again on return; after a failed
    // push only the message is shown.
    co_await fetchArNeedListData();
}

namespace {
namespace arneed_list {

// Printing, e-mail and sharing all build their process here, so they address the bill by the same
// pair of IDs.
std::unique_ptr<PaymentPrintProcess> billPrintProcess(const ArNeedBillDTO &bill, bool isFromCloud)
{
    return std::make_unique<PaymentPrintProcess>(bill.needBillID, QString(), bill.clientNeedBillID,
                                                 isFromCloud, 0, configXService().printMode);
}

} // namespace arneed_list
} // namespace

QCoro::Task<> ArNeedListController::doPrintAction(PrintContentTypes type)
{
    // The coroutine's frame owns the process, which therefore lives until the awaited print is
    // done.
    const std::unique_ptr<PaymentPrintProcess> process =
        billPrintProcess(state.currentNeed.value(), state.isFromCloud.value());
    co_await process->doPrintAction(type, std::nullopt);
}

QCoro::Task<> ArNeedListController::sendEmailAction()
{
    QPointer<ArNeedListController> self(this);
    // Bill and flag are copied before the lookup, so the e-mail is for the bill chosen at the
    // press even if another becomes current meanwhile.
    const ArNeedBillDTO bill = state.currentNeed.value();
    const bool isFromCloud = state.isFromCloud.value();
    // Stays empty when the customer has no address or cannot be read; the e-mail step still runs
    // and receives the empty value.
    std::optional<QString> address;
    {
        // The inner block takes the indicator down before the e-mail step starts.
        BusyIndicator busy;
        try {
            CustomerUniqueQuery query;
            query.cusCode = bill.cusCode.value_or(QString());
            query.clientCusID = bill.clientCusID;
            CustomerDataService customers;
            const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
            if (found.hasSuccessData())
                address = found.data->email;
        } catch (const std::exception &error) {
            logE(QStringLiteral("the bill's customer unreadable for its e-mail"), error);
        }
    }
    if (!self)
        co_return;
    const std::unique_ptr<PaymentPrintProcess> process = billPrintProcess(bill, isFromCloud);
    co_await process->sendEmailAction(address);
}

QCoro::Task<> ArNeedListController::shareAction()
{
    const std::unique_ptr<PaymentPrintProcess> process =
        billPrintProcess(state.currentNeed.value(), state.isFromCloud.value());
    co_await process->shareAction(false);
}

QStringList ArNeedListController::cctvArguments(const ArNeedBillDTO &bill)
{
    const ConfigXService &config = configXService();
    QString moment;
    // The bill's local time wins, and without a zone it is read as local time.
    if (bill.localBillTime) {
        moment = BrannixDateTime::formatString(
            TimeText::parse(*bill.localBillTime, TimeText::Zoneless::Local).toLocalTime(),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (bill.makeTime) {
        // Without a zone makeTime is read as UTC and then converted: 01:00 becomes 09:00 on a
        // machine at UTC+8. With neither time the moment stays empty.
        moment = TimeText::parse(*bill.makeTime, TimeText::Zoneless::Utc)
                     .toLocalTime()
                     .toString(Qt::ISODate);
    }
    // The arguments go by position, so absent settings are passed as empty texts and a missing
    // camera ID as "0" instead of being left out.
    return {QStringLiteral("DH"),
            config.cctvIP.value_or(QString()),
            config.cctvUser.value_or(QString()),
            config.cctvPassword.value_or(QString()),
            QStringLiteral("300"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            moment,
            bill.cctvID.value_or(QStringLiteral("0"))};
}

void ArNeedListController::callCCTVVideo(ArNeedBillDTO bill)
{
    const ConfigXService &config = configXService();
    QString failure;
    // The path is checked here because it is dereferenced below.
    if (!config.cctvAlreadySet() || config.cctvClientPath.value_or(QString()).isEmpty()) {
        failure = QStringLiteral("the CCTV settings are not complete");
    } else {
        try {
            // A start that returns false and one that throws both end in the single warning below.
            if (!CctvLauncher::current().start(*config.cctvClientPath, cctvArguments(bill)))
                failure = QStringLiteral("the CCTV client did not start");
        } catch (const std::exception &error) {
            failure = failureText(error);
        }
    }
    if (!failure.isEmpty())
        SnackBarTips::showWarningSnackBar(QStringLiteral("CCTV"),
                                          QStringLiteral("Error launching EXE: ") + failure);
}
