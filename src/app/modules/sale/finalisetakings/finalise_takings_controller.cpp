/*
 * Gathers one machine's takings since its last record and stores them as a finalised record. The
 * payment methods, last record, bills and payments are read in turn, then folded into totals and a
 * line per listed method. The result sits in state.takingBill, which counting, recalculating and
 * saving copy, change and publish again. A failed read publishes an empty record and leaves its
 * text in state.gatherFailure, which blocks saving until a later gathering succeeds.
 */
#include "finalise_takings_controller.h"

#include "common/clock.h"
#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/save_guard.h"
#include "dataservices/ar_pay_activity_service.h"
#include "dataservices/finalise_taking_data_service.h"
#include "modules/sale/finalisetakings/takings_amounts.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "modules/sale/finalisetakings/takings_reads.h"
#include "modules/sale/home/sales_dialogs.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"
#include "utils/time/time_text.h"

#include <QHash>
#include <QSet>
#include <QPointer>

#include <exception>
#include <vector>

namespace {
namespace finalise_takings {

// The running sums of one payment method while the bills are folded. The optional amounts stay
// unset until a payment reaches them, which tells "nothing happened" apart from a sum of zero.
struct WorkLine {
    QString ssCode;
    QString ssName;
    Decimal recorded;
    std::optional<Decimal> full;
    std::optional<Decimal> refund;
    qint64 payments = 0;
    qint64 refunds = 0;
};

// Unset sums leave their fields unset in the stored line, while the net and the two counts are
// written even when they are zero.
FinaliseTakingBillSubBrief lineOf(const WorkLine &work)
{
    FinaliseTakingBillSubBrief line;
    line.ssCode = work.ssCode;
    line.ssName = work.ssName;
    line.recordedAmount = TakingsAmounts::money(work.recorded);
    if (work.full)
        line.fullRecordedAmount = TakingsAmounts::money(*work.full);
    line.paymentCount = work.payments;
    line.refundCount = work.refunds;
    if (work.refund)
        line.refundAmount = TakingsAmounts::money(*work.refund);
    return line;
}

// Cash is refused here because foldTakings lists it first by itself, and change because its
// amounts go into the cash line. A method without a kind is treated as ordinary.
bool listedKind(const SettlementBrief &method)
{
    switch (method.kind.value_or(SettlementKind::ordinary)) {
    case SettlementKind::change:
    case SettlementKind::rounding:
    case SettlementKind::cash:
    case SettlementKind::singleTender:
    case SettlementKind::virtualCurrency:
        return false;
    default:
        return true;
    }
}

// Rounding and the kinds kept out of the takings count in no line.
bool skippedFlag(const std::optional<JsonNumber> &flag)
{
    const double kind = JsonNumbers::orZero(flag);
    return kind == double(SettlementKind::rounding) ||
           kind == double(SettlementKind::singleTender) ||
           kind == double(SettlementKind::virtualCurrency);
}

// Prefers the readable message and falls back to the code when the answer carries none.
template<typename T> QString failureText(const ApiResponse<T> &answer)
{
    return answer.message.isEmpty() ? answer.code : answer.message;
}

QDateTime startOfToday(const QDateTime &now)
{
    return TimeText::localDateTime(now.date(), QTime(0, 0));
}

} // namespace finalise_takings
} // namespace

using namespace finalise_takings;

// Starts the gathering without waiting for it, so the page is up before the figures arrive.
void FinaliseTakingsController::onReady()
{
    GuardedZone::start(fetchTakingItems());
}

void FinaliseTakingsController::onClose()
{
    countedAmountTexts = QMap<QString, QString>();
}

std::shared_ptr<SalesDialogs> FinaliseTakingsController::dialogs() const
{
    return TakingsPageFrame::dialogsOr(m_dialogs);
}

// What the page shows after a failed gathering: the machine, today from midnight until now, and
// zeros. The item list is empty but set, so code that tests for its presence goes on normally.
FinaliseTakingBillBrief FinaliseTakingsController::emptyRecord() const
{
    const QDateTime now = Clock::instance().nowLocal();
    FinaliseTakingBillBrief record;
    record.machineID = configXService().machineID;
    record.localStartTime = TimeText::localText(startOfToday(now));
    record.localEndTime = TimeText::localText(now);
    for (auto *amount :
         {&record.totalCountedAmount, &record.totalRecordedAmount, &record.refundAmount,
          &record.discountAmount, &record.salesAmount, &record.salesAverage, &record.gst})
        *amount = JsonNumber(0.0);
    record.numberOfSales = 0;
    record.refundNumber = 0;
    record.refundItemNumber = 0;
    record.items = QList<FinaliseTakingBillSubBrief>();
    return record;
}

// The reads run one after the other because the bill query needs the end of the last record. A
// refusal is thrown as an error, so refusals and exceptions reach the same handler.
QCoro::Task<> FinaliseTakingsController::fetchTakingItems()
{
    // The page can close during a read and take the controller with it. Until this pointer is
    // tested the coroutine works on locals, and foldTakings and paymentsBeyond touch no member.
    QPointer<FinaliseTakingsController> self(this);
    const TakingsReads reads = TakingsReads::current();
    const QString machineID = configXService().machineID;
    FinaliseTakingBillBrief record;
    QString failure;
    try {
        auto askMethods = reads.paymentMethods();
        const ApiResponse<QList<SettlementBrief>> methods = co_await askMethods;
        if (!methods.isSuccess())
            throw PosError(failureText(methods));
        QList<SettlementBrief> active;
        for (const SettlementBrief &method : methods.data.value_or(QList<SettlementBrief>()))
            if (!method.stopFlag)
                active.append(method);
        // Without a method there is no line to count against, so this is a failure and not an
        // empty day.
        if (active.isEmpty())
            throw PosError(QStringLiteral("taking.no_payment_method"));

        TakingRecordQuery lastQuery;
        lastQuery.machineID = machineID;
        auto askLast = reads.lastRecord(lastQuery);
        const ApiResponse<FinaliseTakingBillBrief> last = co_await askLast;
        if (!last.isSuccess())
            throw PosError(failureText(last));
        std::optional<QDateTime> start;
        if (last.data) {
            // The next period starts where the last one ended, to the
            // millisecond: the bill query's end is exclusive, so no bill
            // falls between two periods.
            start = TimeText::tryParse(last.data->localEndTime.value_or(QString()),
                                       TimeText::Zoneless::Local);
            // An unreadable end is an error instead of a fallback to midnight, which could count
            // bills twice or leave a gap between the periods.
            if (!start)
                throw PosError(QStringLiteral("The last takings record has no readable end time"));
        }
        // The clock is read once, so the bill query, the payment query and the record share the
        // same end.
        const QDateTime now = Clock::instance().nowLocal();
        // With no earlier record for the machine, the first period starts at today's local
        // midnight.
        const QString startText = TimeText::localText(start.value_or(startOfToday(now)));
        const QString endText = TimeText::localText(now);

        ArNeedQC billQuery;
        billQuery.billDateStart = startText;
        billQuery.billDateEnd = endText;
        billQuery.deptCode = configXService().deptCode;
        billQuery.withPayments = true;
        billQuery.machineID = machineID;
        // The two bounds above are local time texts, so the query is told to compare by local
        // time.
        billQuery.byLocalTime = true;
        auto askBills = reads.bills(billQuery);
        const ApiResponse<QList<ArNeedBillDTO>> bills = co_await askBills;
        if (!bills.isSuccess())
            throw PosError(failureText(bills));

        const QList<ArNeedBillDTO> billList = bills.data.value_or(QList<ArNeedBillDTO>());
        // The drawer's payments of the period that no bill of it holds, as
        // the cash declaration counts them.
        auto askPayments = reads.payments(startText, endText, machineID);
        const ApiResponse<QList<SalesPaymentLocal>> payments = co_await askPayments;
        if (!payments.isSuccess())
            throw PosError(failureText(payments));
        record = foldTakings(
            active, billList,
            paymentsBeyond(billList, payments.data.value_or(QList<SalesPaymentLocal>())));
        // foldTakings knows only amounts, so the machine and the period are filled in here, with
        // the texts the queries used.
        record.machineID = machineID;
        record.localStartTime = startText;
        record.localEndTime = endText;
    } catch (const std::exception &error) {
        logE(QStringLiteral("takings gathering failed"), error);
        failure = exceptionText(error);
    }
    // This comes after the last await and before the first use of a member, on the failure path as
    // well.
    if (!self)
        co_return;
    if (!failure.isEmpty())
        record = emptyRecord();
    // A new gathering starts with a blank text per line, so counts typed before it are dropped.
    QMap<QString, QString> texts;
    for (const FinaliseTakingBillSubBrief &line :
         record.items.value_or(QList<FinaliseTakingBillSubBrief>()))
        texts.insert(line.ssCode.value_or(QString()), QString());
    countedAmountTexts = texts;
    // The failure and the texts are set before the record, so a view woken by the new record finds
    // them already matching it.
    state.gatherFailure = failure;
    publish(std::move(record));
}

// Bills bring their own payments, so a row whose bill is in the list would be counted twice.
// Department and bill code are compared together: a row for department A, bill 7 is still kept
// when the list holds only department B, bill 7.
QList<ArPayActivityBrief>
FinaliseTakingsController::paymentsBeyond(const QList<ArNeedBillDTO> &bills,
                                          const QList<SalesPaymentLocal> &rows)
{
    QSet<std::pair<QString, QString>> held;
    for (const ArNeedBillDTO &bill : bills)
        held.insert({bill.deptCode.value_or(QString()), bill.needBillCode.value_or(QString())});
    QList<ArPayActivityBrief> beyond;
    for (const SalesPaymentLocal &row : rows)
        if (!held.contains({row.deptCode.value_or(QString()), row.needBillCode.value_or(QString())}))
            beyond.append(ArPayActivityService::activitiesOf(row));
    return beyond;
}

// Turns bills and loose payments into one record without reading or changing any state. It throws
// when change was given but the methods include no cash, since there is no line to take it off.
FinaliseTakingBillBrief
FinaliseTakingsController::foldTakings(const QList<SettlementBrief> &methods,
                                       const QList<ArNeedBillDTO> &bills,
                                       const QList<ArPayActivityBrief> &otherPayments)
{
    // These point into the caller's list, which stays unchanged for the length of the call. The
    // first method of either kind wins.
    const SettlementBrief *cash = nullptr;
    const SettlementBrief *change = nullptr;
    for (const SettlementBrief &method : methods) {
        const qint64 kind = method.kind.value_or(SettlementKind::ordinary);
        if (!cash && kind == SettlementKind::cash)
            cash = &method;
        if (!change && kind == SettlementKind::change)
            change = &method;
    }
    QHash<QString, WorkLine> work;
    // Finds or creates the line for a code. The reference points into the hash and another
    // insertion may move it, so it is used at once and not kept. The name given first for a code
    // stays.
    const auto lineFor = [&work](const QString &code, const QString &name) -> WorkLine & {
        auto found = work.find(code);
        if (found == work.end())
            found = work.insert(code, WorkLine{code, name, Decimal(), {}, {}, 0, 0});
        return *found;
    };
    // Each line keeps the net, the payments in full and the refunds apart:
    // full plus refund is the net.
    const auto fold = [&](const ArPayActivityBrief &activity, bool refundBill) {
        if (skippedFlag(activity.paymentFlag))
            return;
        const Decimal amount = TakingsAmounts::of(activity.payAmount);
        const QString code = activity.ssCode.value_or(QString());
        // Change is booked on the cash line and raises no count. Cash of 50 with change of -5
        // gives recorded 45, full 45 and one payment.
        if (change && code == change->ssCode.value_or(QString())) {
            if (!cash)
                throw PosError(QStringLiteral("Change was given without a cash payment method"));
            WorkLine &line =
                lineFor(cash->ssCode.value_or(QString()), cash->ssName.value_or(QString()));
            line.recorded += amount;
            line.full = line.full.value_or(Decimal());
            if (refundBill)
                line.refund = line.refund.value_or(Decimal()) + amount;
            else
                *line.full += amount;
            return;
        }
        WorkLine &line = lineFor(code, activity.ssName.value_or(QString()));
        line.recorded += amount;
        // The first payment of either sort sets the full amount to at least a zero, so a line with
        // refunds alone shows 0 and not a missing value.
        line.full = line.full.value_or(Decimal());
        // A negative amount counts as a refund even on a sale. Payments of 80 and -30 give
        // recorded 50, full 80, refund -30, one payment and one refund.
        if (amount.sign() < 0 || refundBill) {
            line.refund = line.refund.value_or(Decimal()) + amount;
            ++line.refunds;
        } else {
            *line.full += amount;
            ++line.payments;
        }
    };

    Decimal salesAmount;
    Decimal discountAmount;
    Decimal gst;
    Decimal refundAmount;
    qint64 sales = 0;
    qint64 refunds = 0;
    for (const ArNeedBillDTO &bill : bills) {
        // Bills of type 3 are refunds. They stay out of the sales count, sales amount and
        // discount, and add to the refund figures instead.
        const bool refundBill = bill.needType.value_or(0) == 3;
        const QList<ArPayActivityBrief> activities =
            bill.payActivities.value_or(QList<ArPayActivityBrief>());
        if (refundBill) {
            ++refunds;
            for (const ArPayActivityBrief &activity : activities)
                refundAmount += TakingsAmounts::of(activity.payAmount);
            // The tax given back, whichever sign the bill stores it with.
            const Decimal returned = TakingsAmounts::of(bill.totalGSTAmount);
            // A stored 10 and a stored -10 both take 10 off the tax, so sales tax of 30 ends at
            // 20.
            gst -= returned.sign() < 0 ? -returned : returned;
        } else {
            ++sales;
            salesAmount += TakingsAmounts::of(bill.billAmount);
            discountAmount += TakingsAmounts::of(bill.totalDeductAmount);
            gst += TakingsAmounts::of(bill.totalGSTAmount);
        }
        for (const ArPayActivityBrief &activity : activities)
            fold(activity, refundBill);
    }
    // These payments have no bill in the period, so they change the method lines but not the sales
    // or refund figures. A negative one still lands among its line's refunds through its sign.
    for (const ArPayActivityBrief &activity : otherPayments)
        fold(activity, false);

    QList<FinaliseTakingBillSubBrief> lines;
    Decimal recorded;
    // A method nobody paid with still gets a line of zeros, so that cash can be counted against
    // it. The recorded total is summed here, and so equals the sum of the lines listed.
    const auto list = [&](const SettlementBrief &method) {
        const QString code = method.ssCode.value_or(QString());
        const WorkLine line = work.value(
            code, WorkLine{code, method.ssName.value_or(QString()), Decimal(), {}, {}, 0, 0});
        recorded += line.recorded;
        lines.append(lineOf(line));
    };
    // Cash leads the list wherever it stands among the methods.
    if (cash)
        list(*cash);
    for (const SettlementBrief &method : methods)
        if (listedKind(method))
            list(method);

    FinaliseTakingBillBrief record;
    record.totalRecordedAmount = TakingsAmounts::money(recorded);
    record.totalCountedAmount = JsonNumber(0.0);
    record.numberOfSales = sales;
    record.refundNumber = refunds;
    record.refundItemNumber = refunds;
    record.refundAmount = TakingsAmounts::money(refundAmount);
    record.discountAmount = TakingsAmounts::money(discountAmount);
    record.salesAmount = TakingsAmounts::money(salesAmount);
    // Refund bills are not in the divisor: four sales worth 100 give 25. With no sale the average
    // is 0, which avoids a division by zero.
    record.salesAverage = sales >= 1 ? JsonNumber(salesAmount / Decimal(sales)) : JsonNumber(0.0);
    record.gst = TakingsAmounts::money(gst);
    record.items = lines;
    return record;
}

void FinaliseTakingsController::publish(FinaliseTakingBillBrief bill)
{
    // The record has no equality: every value set tells the views.
    state.takingBill = std::move(bill);
}

// Stores a counted amount twice: as a number on the line and as display text by code. The totals
// are left as they are; recalculate brings them up to date. Before a record with lines exists the
// call does nothing.
void FinaliseTakingsController::setCounted(const QString &ssCode, Decimal amount)
{
    FinaliseTakingBillBrief bill = state.takingBill.value();
    if (!bill.items)
        return;
    for (FinaliseTakingBillSubBrief &line : *bill.items)
        if (line.ssCode.value_or(QString()) == ssCode)
            line.countedAmount = TakingsAmounts::money(amount);
    QMap<QString, QString> texts = countedAmountTexts.value();
    texts.insert(ssCode, NumberDisplay::toMoneyString(amount.rounded(2).toDouble()));
    countedAmountTexts = texts;
    publish(std::move(bill));
}

// The property's value cannot be changed in place, so the totals are worked out on a copy that
// then replaces it.
void FinaliseTakingsController::recalculate()
{
    FinaliseTakingBillBrief bill = state.takingBill.value();
    bill.reCalTotal();
    publish(std::move(bill));
}

// Checks, asks, completes the record, stores it, and tells the page through the result what to do
// next. The refusals are shown here, so the caller has no message of its own to add for them.
QCoro::Task<FinaliseTakingsController::SaveOutcome> FinaliseTakingsController::saveTakingRecord()
{
    // A second call while the first is still asking or storing ends at once, so a double tap does
    // not store two records.
    SaveGuard guard(m_saving);
    if (!guard)
        co_return SaveOutcome::notSaved;
    QPointer<FinaliseTakingsController> self(this);
    // Taken before the first await and held by this coroutine, so the dialogs stay usable even if
    // the controller goes away meanwhile.
    const std::shared_ptr<SalesDialogs> ask = dialogs();
    // A period that was not read whole is not finalised: its bills would be
    // skipped or counted twice by the next one.
    const QString failure = state.gatherFailure.value();
    if (!failure.isEmpty()) {
        co_await ask->message(SalesText(failure));
        co_return SaveOutcome::notSaved;
    }
    const bool sure = co_await ask->confirm(SalesText("taking.sure_finalised"));
    // The answer can arrive after the page has closed, so the controller is tested before its
    // state is read.
    if (!sure || !self)
        co_return SaveOutcome::notSaved;

    FinaliseTakingBillBrief bill = state.takingBill.value();
    const QDateTime now = Clock::instance().nowLocal();
    bill.createAt = TimeText::nowUtcText();
    bill.createBy = infraOptions().authSettings.userCode.value_or(QString());
    // The record is dated by the day of saving, at midnight; the exact moment is in createAt, in
    // UTC.
    bill.localBillTime = TimeText::localText(startOfToday(now));
    bill.syncStatus = 1;
    QList<FinaliseTakingBillSubBrief> kept;
    for (const FinaliseTakingBillSubBrief &line :
         bill.items.value_or(QList<FinaliseTakingBillSubBrief>())) {
        // A line with no count, no amount and no payment is dropped. The refund count matters
        // here: a method with a single refund of -30 has negative amounts, and its count of 1 is
        // what keeps it.
        const bool reported = TakingsAmounts::of(line.countedAmount).sign() > 0 ||
                              TakingsAmounts::of(line.recordedAmount).sign() > 0 ||
                              TakingsAmounts::of(line.paymentCount).sign() > 0 ||
                              TakingsAmounts::of(line.refundCount).sign() > 0 ||
                              TakingsAmounts::of(line.refundAmount).sign() > 0;
        if (reported)
            kept.append(line);
    }
    bill.items = kept;
    // The id is made once and published with the record before storing, so another try after a
    // failed save sends the same id and not a new one.
    if (bill.clientID.value_or(QString()).isEmpty())
        bill.clientID = IdGenerator::instance().uuidV4();
    publish(bill);

    ApiResponse<int> saved = ApiResponse<int>::failure(QString());
    try {
        FinaliseTakingDataService service;
        auto store = service.saveFinaliseTakingAsync(bill);
        saved = co_await store;
    } catch (const std::exception &error) {
        // An exception becomes a failed answer, so it is reported by the same code as a refusal
        // from the service.
        saved = ApiResponse<int>::failure(error);
    }
    if (!self)
        co_return SaveOutcome::notSaved;
    if (!saved.hasSuccessData()) {
        // Chosen before the await: GCC 12 destroys a conditional's temporary
        // inside a co_await twice.
        const SalesText refusal =
            saved.message.isEmpty() ? SalesText("save_fail") : SalesText(saved.message);
        co_await ask->message(refusal);
        co_return SaveOutcome::notSaved;
    }
    // A user with the history right is sent there instead of getting a success message; the others
    // get the message and then the page closes.
    if (infraOptions().authSettings.inPermission(QString::fromLatin1(historyRight)))
        co_return SaveOutcome::showHistory;
    co_await ask->message(SalesText("save_success"));
    co_return SaveOutcome::close;
}
