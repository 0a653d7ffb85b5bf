/*
 * Runs the till's cash declarations, from counting the cash to storing the opening or closing and
 * printing its ticket. Counts or a typed amount feed one cash total; a save checks the counts,
 * waits for the period summary, fills the request and stores it. Closing takes two steps:
 * saveClosingCashDeclaration stores the count and returns its ID, and saveCashDeclarationPartFiled
 * finishes that same declaration. The steps share requestID, so loadClosingRelateInfo or a save
 * has to set it first. The binding at the end registers the controller and removes it again.
 */
#include "cash_declaration_controller.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "dataservices/application/cash_declaration_app_service.h"
#include "dataservices/cash_declaration_data_service.h"
#include "modules/sale/cashfloat/cash_drawer.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/print/print_x_service.h"
#include "startup/infra_global.h"
#include "utils/decimal.h"
#include "utils/time/time_text.h"
#include "utils/strict_number.h"

#include <algorithm>

#include <qcoro/qcorosignal.h>

namespace {
namespace cash_declaration_controller {

// Stored money is the two-place value of the exact sum.
JsonNumber storedMoney(const Decimal &value)
{
    // Rounding happens while the value is still decimal, so sums like 0.10 + 0.20 reach the double
    // as 0.30.
    return JsonNumber(value.rounded(2).toDouble());
}

// Names this till by department and machine, read from the configuration at each call.
CashDeclarationOpeningQC tillQuery()
{
    const ConfigXService &config = configXService();
    CashDeclarationOpeningQC query;
    query.deptCode = config.deptCode;
    query.machineID = config.machineID;
    return query;
}

} // namespace cash_declaration_controller
} // namespace

using namespace cash_declaration_controller;

// The order of the tests matters: an opening counts as open whatever its sync status. Among
// closings only status 3 is counted but not finished; an absent status reads as 0 and means
// closed.
CashDeclarationPhase cashDeclarationPhase(const std::optional<CashDeclarationReq> &newest)
{
    if (!newest)
        return CashDeclarationPhase::neverOpened;
    if (newest->isOpening)
        return CashDeclarationPhase::open;
    if (newest->syncStatus.value_or(0) == 3)
        return CashDeclarationPhase::countedNotFinished;
    return CashDeclarationPhase::closed;
}

CashDeclarationController::CashDeclarationController(std::shared_ptr<SalesDialogs> dialogs)
    : m_dialogs(std::move(dialogs))
{
}

CashDeclarationController::~CashDeclarationController() = default;

void CashDeclarationController::onInit()
{
    currentCashAmount = state.cashTotal.value().toFixedString(2);
}

// Settles on the dialogs at first use: those given, else the registered ones, else unanswered().
// The choice is kept, so dialogs registered later are not picked up.
SalesDialogs &CashDeclarationController::dialogs()
{
    if (!m_dialogs)
        m_dialogs = ServiceLocator::find<SalesDialogs>();
    if (!m_dialogs)
        m_dialogs = SalesDialogs::unanswered();
    return *m_dialogs;
}

CashDeclarationProcess &CashDeclarationController::cashDeclarationProcessor()
{
    if (!m_process)
        m_process = std::make_unique<CashDeclarationProcess>();
    return *m_process;
}

Decimal CashDeclarationController::calculateCashTotal() const
{
    return CashDenominations::total(denominationCounts);
}

// Index must lie within the denomination arrays. The count, its text, the total and the amount
// shown are updated even when the text is refused; the result only tells the caller, and the saves
// check every field again through countsAccepted.
bool CashDeclarationController::updateDenomination(int index, const QString &text)
{
    denominationCounts[size_t(index)] = CashDenominations::countOf(text);
    denominationTexts[size_t(index)] = text;
    const Decimal total = calculateCashTotal();
    state.cashTotal = total;
    currentCashAmount = total.toFixedString(2);
    return CashDenominations::countAccepted(text);
}

bool CashDeclarationController::countsAccepted() const
{
    return std::all_of(denominationTexts.begin(), denominationTexts.end(),
                       [](const QProperty<QString> &field) { return CashDenominations::countAccepted(field.value()); });
}

SalesText CashDeclarationController::countRefusal()
{
    return SalesText(QStringLiteral("input_number_max_limit"), {QString::number(CashDenominations::maxCount)});
}

// A typed amount replaces the counted one. A lone "-" stays in the field with the total unchanged;
// "-5" then empties the field, sets the total to 0.00 and returns false. Text that cannot be read
// as a number counts as 0.00 and is accepted.
bool CashDeclarationController::amountEdited(const QString &text)
{
    currentCashAmount = text;
    // A sign typed first is no amount yet: the next key decides.
    if (text == QStringLiteral("-"))
        return true;
    const Decimal typed = StrictNumber::readTyped(text, true).value_or(Decimal(0, 2));
    if (typed.sign() < 0) {
        currentCashAmount = QString();
        state.cashTotal = Decimal(0, 2);
        return false;
    }
    state.cashTotal = typed;
    // The counts no longer explain the total, and setCashDeclaration would store both, so they are
    // cleared.
    denominationCounts.fill(0);
    for (QProperty<QString> &field : denominationTexts)
        field = QString();
    return true;
}

// Sets the amount and the total but leaves the denomination counts alone, unlike amountEdited.
void CashDeclarationController::startAt(Decimal initialAmount)
{
    const QString text = numberText(initialAmount.toDouble());
    if (currentCashAmount.value() != text)
        currentCashAmount = text;
    state.cashTotal = initialAmount;
}

// requestID is left as it is, because the closing's second step and the ticket still need it.
void CashDeclarationController::clearCashCount()
{
    denominationCounts.fill(0);
    for (QProperty<QString> &field : denominationTexts)
        field = QString();
    state.cashTotal = Decimal(0, 2);
    currentCashAmount = QStringLiteral("0.00");
    reasonText = QString();
}

// Fills everything the opening and closing have in common; isOpening and syncStatus are left to
// the caller. The period summary must have been read before, as the start time and opening amount
// come from it.
void CashDeclarationController::setCashDeclaration(CashDeclarationReq &declaration)
{
    // The ID is made once and then reused, so saving again after a failure sends the same one.
    if (requestID.isEmpty())
        requestID = IdGenerator::instance().uuidV4();
    declaration.requestID = requestID;
    const CashDeclarationInfoDTO info = cashDeclarationInfo.value();
    // The new period starts where the summary's period ended, or has an empty start when no end is
    // known.
    declaration.startDateTime = info.endDateTime.value_or(QString());
    declaration.endDateTime = TimeText::nowLocalText();
    const std::optional<QString> user = infraOptions().authSettings.userCode;
    declaration.userCode = user;
    declaration.lastEditor = user;
    const ConfigXService &config = configXService();
    declaration.deptCode = config.deptCode;
    declaration.machineID = config.machineID;
    declaration.opening = storedMoney(CashDenominations::amountOf(info.totalAmount));
    declaration.closingCashIn = storedMoney(state.closingCashIn.value());
    declaration.totalAmount = storedMoney(state.cashTotal.value());
    // Count i goes to the member named by denomination i, so the counts must keep the order of
    // CashDenominations::all().
    for (int i = 0; i < CashDenominations::count; ++i)
        declaration.*(CashDenominations::all()[size_t(i)].member) = denominationCounts[size_t(i)];
}

// close(1) reports a finished save, close(false) an exception or a missing printer. When the
// counts are refused, the period cannot be read or the store says no, close is not called and the
// entry stays as it was.
QCoro::Task<> CashDeclarationController::saveOpeningCashDeclaration(CashDeclarationReq declaration,
                                                                    std::function<void(std::any)> close)
{
    // Keeps the controller alive across every co_await, even if its owner lets go meanwhile. It
    // must therefore be owned by a shared_ptr.
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    if (!countsAccepted()) {
        co_await dialogs().message(countRefusal());
        co_return;
    }
    // The opening starts the period where the till's last declaration ended.
    const bool period = co_await periodSummaryRead();
    if (!period)
        co_return;
    // A catch block may not contain co_await, so the text is carried out and shown after it.
    QString failure;
    try {
        setCashDeclaration(declaration);
        declaration.syncStatus = 1;
        CashDeclarationDataService declarations;
        const ApiResponse<int> stored = co_await declarations.addAsync(declaration, true);
        if (!stored.isSuccess()) {
            co_await dialogs().message(SalesText(stored.message));
            co_return;
        }
        const bool wanted =
            co_await dialogs().confirm(SalesText("need_declaration_print_tips"), SalesText("declaration_print"));
        if (wanted) {
            const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
            if (!printer) {
                close(false);
                co_await dialogs().message(SalesText("should_config_printer"));
                co_return;
            }
            co_await printCashDeclaration(*printer);
        }
        clearCashCount();
        close(1);
    } catch (const std::exception &e) {
        failure = exceptionText(e);
    }
    if (!failure.isEmpty()) {
        close(false);
        co_await dialogs().message(SalesText(failure));
    }
}

// Stores the count with status 3, which cashDeclarationPhase reads as counted but not finished.
// The returned ID is what the finishing step works on; nullopt means nothing was confirmed as
// stored, and the user has been told why.
QCoro::Task<std::optional<QString>> CashDeclarationController::saveClosingCashDeclaration()
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    if (!countsAccepted()) {
        co_await dialogs().message(countRefusal());
        co_return std::nullopt;
    }
    const bool period = co_await periodSummaryRead();
    if (!period)
        co_return std::nullopt;
    QString failure;
    try {
        CashDeclarationReq declaration;
        declaration.isOpening = false;
        setCashDeclaration(declaration);
        declaration.syncStatus = 3;
        CashDeclarationDataService declarations;
        const ApiResponse<int> stored = co_await declarations.addAsync(declaration, true);
        if (!stored.isSuccess()) {
            co_await dialogs().message(SalesText(stored.message));
            co_return std::nullopt;
        }
        clearCashCount();
        // A copy: GCC 12 moves a member named by co_return.
        QString id = requestID;
        co_return id;
    } catch (const std::exception &e) {
        failure = exceptionText(e);
    }
    co_await dialogs().message(SalesText(failure));
    co_return std::nullopt;
}

// The result has three cases: false when the declaration was not closed, nullopt when it was
// closed but no printer is set up for the wanted ticket, and true when it was closed and the
// ticket was handled or declined.
QCoro::Task<std::optional<bool>> CashDeclarationController::saveCashDeclarationPartFiled()
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    CashDeclarationReq declaration;
    declaration.requestID = requestID;
    declaration.reason = reasonText.value();
    declaration.closingCashIn = storedMoney(state.cashTotal.value());
    CashDeclarationAppService declarations;
    const ApiResponse<BooleanResult> closed = co_await declarations.closeCashDeclaration(std::move(declaration));
    // Only a row that changed finishes the closing.
    if (!closed.isSuccess() || !closed.data || !closed.data->result.value_or(false)) {
        // The message inside the data wins over the response's own, and save_fail stands in when
        // both are empty. A successful response with a false result and no message therefore shows
        // save_fail.
        QString reason = closed.isSuccess() ? QString() : closed.message;
        if (closed.data && closed.data->message && !closed.data->message->isEmpty())
            reason = *closed.data->message;
        if (reason.isEmpty())
            reason = QStringLiteral("save_fail");
        const SalesText told(reason);
        co_await dialogs().message(told);
        co_return false;
    }
    const bool ticketDone = co_await offerTicket();
    if (!ticketDone)
        co_return std::nullopt;
    co_return true;
}

// Makes sure the period summary is there before a save. A load already under way is awaited
// instead of started twice, a finished one is used at once, and a failed or unstarted one is
// loaded now. The signal also comes on failure, so the state is read again at the end.
QCoro::Task<bool> CashDeclarationController::periodSummaryRead()
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    if (m_openingSummary == SummaryLoad::loading)
        co_await qCoro(this, &CashDeclarationController::openingSummaryLoaded);
    else if (m_openingSummary != SummaryLoad::loaded)
        (void)co_await loadLastOpeningRelateInfo();
    co_return m_openingSummary == SummaryLoad::loaded;
}

// Declining the ticket counts as done; only a missing printer gives false.
QCoro::Task<bool> CashDeclarationController::offerTicket()
{
    const bool wanted =
        co_await dialogs().confirm(SalesText("need_declaration_print_tips"), SalesText("declaration_print"));
    if (!wanted)
        co_return true;
    const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
    if (!printer) {
        co_await dialogs().message(SalesText("should_config_printer"));
        co_return false;
    }
    co_await printCashDeclaration(*printer);
    co_return true;
}

// Problems are shown here and not passed on, so a failed ticket does not undo or stop the save
// around it. A failed result gives a toast, an exception a log entry and a message.
QCoro::Task<> CashDeclarationController::printCashDeclaration(TicketPrinter printer)
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    QString failure;
    try {
        // The builder owns a share of the controller and reads requestID when it runs, not when it
        // is made.
        const PrintCommandsBuilder commands = [keep] {
            return keep->cashDeclarationProcessor().buildTemplateTicketContent(keep->requestID);
        };
        const PrintResult result = co_await printXService().printTicketCommand(std::move(printer), commands);
        if (!result.success && !result.message.isEmpty())
            dialogs().toast(SalesText(result.message));
    } catch (const std::exception &e) {
        failure = exceptionText(e);
        logE(QStringLiteral("the cash declaration ticket failed: ") + failure);
    }
    if (!failure.isEmpty())
        co_await dialogs().message(SalesText(failure));
}

QCoro::Task<> CashDeclarationController::openDrawer()
{
    co_await CashDrawer::open(m_dialogs);
}

QCoro::Task<ApiResponse<CashDeclarationInfoDTO>> CashDeclarationController::loadOpeningSummaryData()
{
    CashDeclarationAppService declarations;
    const CashDeclarationOpeningQC query = tillQuery();
    ApiResponse<CashDeclarationInfoDTO> summary = co_await declarations.queryCurrentOpenningDeclarationSummaryAsync(query);
    co_return summary;
}

QCoro::Task<bool> CashDeclarationController::loadLastOpeningRelateInfo()
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    m_openingSummary = SummaryLoad::loading;
    const ApiResponse<CashDeclarationInfoDTO> summary = co_await loadOpeningSummaryData();
    if (!summary.isSuccess()) {
        // The state is set before the signal, since waiting saves read it as soon as they resume.
        // The message comes last so that they need not wait for the user to dismiss it.
        m_openingSummary = SummaryLoad::failed;
        emit openingSummaryLoaded();
        co_await dialogs().message(SalesText(summary.message));
        co_return false;
    }
    // Success without data still counts as loaded and leaves the earlier summary in place.
    if (summary.data)
        cashDeclarationInfo = *summary.data;
    m_openingSummary = SummaryLoad::loaded;
    emit openingSummaryLoaded();
    co_return true;
}

// Takes over the given ID, so saveCashDeclarationPartFiled will finish this declaration.
QCoro::Task<> CashDeclarationController::loadClosingRelateInfo(QString id)
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    requestID = id;
    CashDeclarationAppService declarations;
    const ApiResponse<CashDeclarationInfoDTO> summary =
        co_await declarations.queryDeclarationSummaryByRequestID(std::move(id));
    if (!summary.isSuccess()) {
        co_await dialogs().message(SalesText(summary.message));
        co_return;
    }
    if (!summary.data)
        co_return;
    cashDeclarationInfo = *summary.data;
    // Counted minus expected: 95.00 against 100.00 gives -5.00, so a shortage is negative.
    state.cashDifference = CashDenominations::amountOf(summary.data->totalAmount) - CashDenominations::amountOf(summary.data->expectedAmount);
}

QCoro::Task<> CashDeclarationController::loadLastClosingRelateInfo()
{
    const std::shared_ptr<CashDeclarationController> keep = shared_from_this();
    CashDeclarationDataService declarations;
    const CashDeclarationOpeningQC query = tillQuery();
    const ApiResponse<CashDeclarationReq> latest = co_await declarations.queryLatestCashDeclaration(query, false);
    if (!latest.isSuccess()) {
        co_await dialogs().message(SalesText(latest.message));
        co_return;
    }
    // With no earlier declaration the amount is 0.00. setCashDeclaration later stores it as
    // closingCashIn.
    state.closingCashIn = latest.data ? CashDenominations::amountOf(latest.data->closingCashIn) : Decimal(0, 2);
}

// A controller already registered is shared and m_token stays unset; otherwise this binding
// creates, registers and initialises one.
CashDeclarationBinding::CashDeclarationBinding(std::shared_ptr<SalesDialogs> dialogs)
    : m_controller(ServiceLocator::find<CashDeclarationController>())
{
    if (m_controller)
        return;
    m_controller = std::make_shared<CashDeclarationController>(std::move(dialogs));
    ServiceLocator::put<CashDeclarationController>(m_controller);
    m_token = ServiceLocator::entryToken(typeid(CashDeclarationController));
    m_controller->onInit();
}

CashDeclarationBinding::~CashDeclarationBinding()
{
    // Without a token this binding did not register the controller, so it neither closes nor
    // removes it.
    if (!m_token)
        return;
    m_controller->onClose();
    (void)ServiceLocator::removeEntry(typeid(CashDeclarationController), m_token, nullptr);
}
