/*
 * Runs the cash entry form's work: it checks the amount, stores the entry, asks about the ticket
 * and lists a day's entries. submit() leads to save() and on to askToPrint(); once stored is set,
 * submit() goes straight to the question. Any wait may outlast the form, so the coroutines keep
 * copies of the shared pointers they need and test a QPointer before they touch members again.
 * Printing runs in a static coroutine that needs no controller.
 */
#include "cashfloat_controller.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "dataservices/cash_float_data_service.h"
#include "global_widgets/keyboard/custom_keyboard.h"
#include "modules/sale/cashfloat/cash_float_process.h"
#include "modules/sale/home/sales_dialogs.h"
#include "services/print/print_x_service.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"
#include "utils/strict_number.h"

#include <QPointer>

namespace {
namespace cashfloat_controller {

// Given dialogs win over the registered ones, and unanswered() is the last resort, so m_dialogs is
// used without null tests.
std::shared_ptr<SalesDialogs> orLocated(std::shared_ptr<SalesDialogs> dialogs)
{
    if (!dialogs)
        dialogs = ServiceLocator::find<SalesDialogs>();
    if (!dialogs)
        dialogs = SalesDialogs::unanswered();
    return dialogs;
}

} // namespace cashfloat_controller
} // namespace

using namespace cashfloat_controller;

CashfloatController::CashfloatController(std::shared_ptr<SalesDialogs> dialogs, QObject *parent)
    : QObject(parent)
    , m_dialogs(orLocated(std::move(dialogs)))
{
    CustomKeyboards *keyboards = CustomKeyboards::instance();
    // The signal reports changes only, so a keyboard that already shows has to be read once here.
    state.keyboardInset = keyboards->inset();
    connect(keyboards, &CustomKeyboards::insetChanged, this, [this](int inset) { state.keyboardInset = inset; });
}

CashfloatController::~CashfloatController()
{
    // Retires the tickets of lists still loading. fetchCashFloatList() nevertheless tests self
    // first, because m_loads goes away with the controller.
    m_loads.invalidate();
}

std::optional<Decimal> CashfloatController::amountOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> typed = StrictNumber::readTyped(trimmed);
    if (!typed)
        return std::nullopt;
    // Rounded before the test against zero: "0.004" becomes 0.00 and is refused instead of being
    // stored as an empty entry.
    const Decimal amount = typed->rounded(2);
    if (NumberCompare::lessThanOrEqualTo(amount.toDouble(), 0.0))
        return std::nullopt;
    return amount;
}

CashFloatQuery CashfloatController::dayQuery(const QDate &day, const QString &deptCode)
{
    CashFloatQuery query;
    query.deptCode = deptCode;
    // The service's bounds are exclusive: a row at midnight belongs to its
    // day, and the next day's start ends a day of 23 or 25 hours too.
    query.startTime = TimeText::localText(TimeText::localDateTime(day, QTime(0, 0)).addMSecs(-1));
    // For 5 March the bounds are 4 March 23:59:59.999 and 6 March 00:00, both excluded.
    query.endTime = TimeText::localText(TimeText::localDateTime(day.addDays(1), QTime(0, 0)));
    query.pageIndex = 1;
    return query;
}

QCoro::Task<bool> CashfloatController::submit(QString amountText, bool cashOut, QString remark)
{
    // The guard refers to the flag until this coroutine ends, perhaps after the controller is
    // gone. This copy, declared before the guard and so destroyed after it, keeps the flag alive.
    const std::shared_ptr<bool> saving = m_saving;
    SaveGuard guard(*saving);
    if (!guard)
        co_return false;
    // The entry is already stored, so the arguments are ignored and nothing is saved twice.
    if (stored.value()) {
        const bool closes = co_await askToPrint();
        co_return closes;
    }
    const std::optional<Decimal> amount = amountOf(amountText);
    if (!amount)
        co_return false;
    CashFloatReq record;
    // One side takes the amount and the other 0: 20 paid out gives cashIn 0 and cashOut 20. The
    // ticket's title is chosen from these two.
    record.cashIn = JsonNumber(cashOut ? 0.0 : amount->toDouble());
    record.cashOut = JsonNumber(cashOut ? amount->toDouble() : 0.0);
    record.remark = remark;
    const bool closes = co_await save(std::move(record));
    co_return closes;
}

QCoro::Task<bool> CashfloatController::save(CashFloatReq record)
{
    QPointer<CashfloatController> self(this);
    const std::shared_ptr<SalesDialogs> dialogs = m_dialogs;
    QString failure;
    try {
        // The id is made before the first attempt and survives a failure, so a retry sends the
        // same entry id again, though with a new opDate.
        if (m_requestID.isEmpty())
            m_requestID = IdGenerator::instance().uuidV4();
        const ConfigXService &config = configXService();
        record.requestID = m_requestID;
        record.deptCode = config.deptCode;
        record.machineID = config.machineID;
        record.opDate = TimeText::nowLocalText();
        record.syncStatus = 1;
        record.opUser = infraOptions().authSettings.userCode;
        CashFloatDataService floats;
        const ApiResponse<int> added = co_await floats.addAsync(record, true);
        // The form closed during the save: members are out of reach and no question is asked.
        if (!self)
            co_return false;
        if (!added.isSuccess()) {
            logI(QStringLiteral("the cash float was not stored"), added.message);
            failure = added.message;
        } else {
            // Observers of the property run here, which is how the form locks its inputs before
            // the print question appears.
            stored = true;
        }
    } catch (const std::exception &e) {
        // Only the text is kept, as a handler cannot contain co_await; the message is shown after
        // it.
        failure = exceptionText(e);
    }
    if (!failure.isEmpty()) {
        co_await dialogs->message(SalesText(failure));
        co_return false;
    }
    const bool closes = co_await askToPrint();
    co_return closes;
}

QCoro::Task<bool> CashfloatController::askToPrint()
{
    QPointer<CashfloatController> self(this);
    const std::shared_ptr<SalesDialogs> dialogs = m_dialogs;
    const QString question = Texts::lookup(QStringLiteral("processed_success")) + QLatin1Char(',')
        + Texts::lookup(QStringLiteral("need_cash_float_print_tips"));
    const bool print = co_await dialogs->confirm(SalesText(question), SalesText("cash_float_print"));
    if (!self)
        co_return false;
    // "No" still closes the form, for the entry is already stored.
    if (!print)
        co_return true;
    const std::optional<TicketPrinter> printer = configXService().defaultPrinter;
    // Without a printer the form stays open, and a later "ok" asks the question again.
    if (!printer) {
        co_await dialogs->message(SalesText("should_config_printer"));
        co_return false;
    }
    // Not awaited, so the form can close while the ticket prints; everything the print needs is
    // passed by value.
    GuardedZone::start(printCashFloat(*printer, m_requestID, dialogs));
    co_return true;
}

QCoro::Task<> CashfloatController::printCashFloat(TicketPrinter printer, QString requestID,
                                                  std::shared_ptr<SalesDialogs> dialogs)
{
    CashFloatProcess process;
    QString failure;
    try {
        // The builder holds process by reference. That works because this coroutine awaits the
        // printing below and keeps process in its frame meanwhile.
        const PrintCommandsBuilder commands = [&process, requestID] { return process.buildTicketCommands(requestID); };
        QCoro::Task<PrintResult> printing = printXService().printTicketCommand(std::move(printer), commands);
        const PrintResult result = co_await std::move(printing);
        // A failure without a message shows nothing here.
        if (!result.success && !result.message.isEmpty())
            dialogs->toast(SalesText(result.message));
    } catch (const std::exception &e) {
        failure = exceptionText(e);
        logE(QStringLiteral("the cash float ticket failed: ") + failure);
    }
    if (!failure.isEmpty())
        co_await dialogs->message(SalesText(failure));
}

QCoro::Task<> CashfloatController::fetchCashFloatList()
{
    QPointer<CashfloatController> self(this);
    const std::shared_ptr<SalesDialogs> dialogs = m_dialogs;
    // Each fetch makes the earlier tickets stale, so a slow answer for one day cannot overwrite
    // the rows of a day asked for later.
    const LoadGeneration::Ticket ticket = m_loads.next();
    const CashFloatQuery query = dayQuery(state.queryDate.value().date(), configXService().deptCode);
    CashFloatDataService floats;
    const ApiResponse<QList<CashFloatReq>> rows = co_await floats.queryCashFlow(query);
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    if (rows.isSuccess() && rows.data) {
        state.cashFloatList = *rows.data;
        co_return;
    }
    co_await dialogs->message(SalesText(rows.message));
}
