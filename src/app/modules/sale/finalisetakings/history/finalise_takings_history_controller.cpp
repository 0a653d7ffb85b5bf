/*
 * Loads the finalised takings of the filtered days, derives the filter choices from them and folds
 * several records into one summary record, which can be selected like a stored one.
 * fetchRecordList reads the filters from the state and passes a non-empty answer to
 * calLocationSummary before publishing the list. Each load takes a ticket, and an answer whose
 * ticket is outdated is dropped. A load sets the selection only while the selected record has no
 * clientID, so a choice made by the user survives a reload.
 */
#include "finalise_takings_history_controller.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "modules/sale/finalisetakings/takings_amounts.h"
#include "modules/sale/finalisetakings/takings_page_frame.h"
#include "modules/sale/finalisetakings/takings_reads.h"
#include "modules/sale/home/sales_dialogs.h"
#include "utils/text_tables.h"
#include "utils/time/time_text.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <cmath>
#include <exception>

namespace {
namespace takings_history {

// Running totals of one payment method over all records, kept as Decimal until the summary items
// are written.
struct SummaryLine {
    QString ssCode;
    QString ssName;
    Decimal counted;
    Decimal recorded;
    Decimal full;
    Decimal refund;
    qint64 payments = 0;
    qint64 refunds = 0;
};

// The entry's empty value means no filter: fetchRecordList leaves an empty filter out of its
// query.
QList<TakingsChoice> withAll(QList<TakingsChoice> entries)
{
    entries.prepend({QString(), Texts::lookup(QStringLiteral("All"))});
    return entries;
}

} // namespace takings_history
} // namespace

using namespace takings_history;

void FinaliseTakingsHistoryController::onReady()
{
    GuardedZone::start(fetchRecordList());
}

void FinaliseTakingsHistoryController::onClose()
{
    // Outdates the loads still waiting, so their answers fail the ticket check and leave the state
    // alone.
    m_loads.invalidate();
}

std::shared_ptr<SalesDialogs> FinaliseTakingsHistoryController::dialogs() const
{
    return TakingsPageFrame::dialogsOr(m_dialogs);
}

bool FinaliseTakingsHistoryController::isSummary(const FinaliseTakingBillBrief &record)
{
    return record.clientID.value_or(QString()) == QLatin1String(summaryMarker);
}

QCoro::Task<> FinaliseTakingsHistoryController::fetchRecordList()
{
    QPointer<FinaliseTakingsHistoryController> self(this);
    const LoadGeneration::Ticket ticket = m_loads.next();
    // The old rows go at once, while the choices and the selection stay until an answer is
    // applied.
    state.records = QList<FinaliseTakingBillBrief>();
    TakingRecordQuery query;
    query.deptCode = configXService().deptCode;
    if (!state.machineFilter.value().isEmpty())
        query.machineID = state.machineFilter.value();
    if (!state.operatorFilter.value().isEmpty())
        query.operatorCode = state.operatorFilter.value();
    // The range covers whole days, whatever time the state's dates carry: the same start and end
    // date asks for 00:00 to 23:59:59.999 of that day.
    query.startDate =
        TimeText::localText(TimeText::localDateTime(state.startDate.value().date(), QTime(0, 0)));
    query.endDate = TimeText::localText(
        TimeText::localDateTime(state.endDate.value().date(), QTime(23, 59, 59, 999)));

    // A refused query and a thrown error both leave this empty, and the load goes on to publish an
    // empty list.
    QList<FinaliseTakingBillBrief> found;
    try {
        auto ask = TakingsReads::current().records(query);
        const ApiResponse<QList<FinaliseTakingBillBrief>> answer = co_await ask;
        if (answer.isSuccess())
            found = answer.data.value_or(QList<FinaliseTakingBillBrief>());
        else
            logI(QStringLiteral("takings history query failed"), answer.message);
    } catch (const std::exception &error) {
        logE(QStringLiteral("takings history query failed"), error);
    }
    // The guarded pointer is tested first because m_loads belongs to the controller, which may be
    // gone after the wait.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;

    if (!found.isEmpty()) {
        QList<TakingsChoice> operators;
        QList<TakingsChoice> machines;
        QSet<QString> seenOperators;
        QSet<QString> seenMachines;
        // The choices keep the order in which operators and machines first appear; an operator's
        // name comes from the first record that carries the code.
        for (const FinaliseTakingBillBrief &record : found) {
            const QString creator = record.createBy.value_or(QString());
            if (!seenOperators.contains(creator)) {
                seenOperators.insert(creator);
                operators.append({creator, record.createByName.value_or(QString())});
            }
            const QString machine = record.machineID.value_or(QString());
            if (!seenMachines.contains(machine)) {
                seenMachines.insert(machine);
                machines.append({machine, machine});
            }
        }
        if (state.operatorFilter.value().isEmpty())
            operatorChoices = withAll(operators);
        if (state.machineFilter.value().isEmpty())
            machineChoices = withAll(machines);
        // This must run before calLocationSummary: when no record has the wanted clientID the
        // selection stays empty, and the summary, if there are two or more records, is selected
        // instead.
        if (state.selectedRecord.value().clientID.value_or(QString()).isEmpty()) {
            FinaliseTakingBillBrief chosen;
            for (const FinaliseTakingBillBrief &record : found)
                if (record.clientID.value_or(QString()) == selectClientID) {
                    chosen = record;
                    break;
                }
            state.selectedRecord = chosen;
        }
        calLocationSummary(found);
    }
    state.operatorItems = operatorChoices;
    state.machineItems = machineChoices;
    state.records = found;
}

// Adds up the records' totals and folds their items by ssCode. The average is the summed sales
// amount over the summed count, not the mean of the records' averages: 100.00 from 1 sale and
// 50.00 from 4 give 150.00 / 5 = 30.00, where averaging 100.00 and 12.50 would give 56.25. With no
// sales it is 0, which avoids a division by zero.
void FinaliseTakingsHistoryController::calLocationSummary(
    const QList<FinaliseTakingBillBrief> &records)
{
    if (records.size() <= 1) {
        state.locationSummary = FinaliseTakingBillBrief();
        return;
    }
    Decimal refundAmount, discountAmount, salesAmount, counted, recorded, gst;
    qint64 sales = 0;
    qint64 refunds = 0;
    QList<SummaryLine> lines;
    // Maps an ssCode to its index in lines. The list keeps the order of first appearance, which
    // the hash does not.
    QHash<QString, qsizetype> lineAt;
    bool anyLines = false;
    for (const FinaliseTakingBillBrief &record : records) {
        sales += record.numberOfSales.value_or(0);
        refunds += record.refundNumber.value_or(0);
        refundAmount += TakingsAmounts::of(record.refundAmount);
        discountAmount += TakingsAmounts::of(record.discountAmount);
        salesAmount += TakingsAmounts::of(record.salesAmount);
        counted += TakingsAmounts::of(record.totalCountedAmount);
        recorded += TakingsAmounts::of(record.totalRecordedAmount);
        gst += TakingsAmounts::of(record.gst);
        // A record without items has already counted towards the totals above and only adds no
        // lines.
        if (!record.items)
            continue;
        for (const FinaliseTakingBillSubBrief &item : *record.items) {
            anyLines = true;
            const QString code = item.ssCode.value_or(QString());
            auto at = lineAt.find(code);
            if (at == lineAt.end()) {
                // The size before the append is the index of the new line: with two lines present,
                // 2 is stored and the third line lands there.
                at = lineAt.insert(code, lines.size());
                lines.append({code, item.ssName.value_or(QString()), {}, {}, {}, {}, 0, 0});
            }
            // The reference is taken after the append, which may move the list's storage.
            SummaryLine &line = lines[*at];
            line.counted += TakingsAmounts::of(item.countedAmount);
            line.recorded += TakingsAmounts::of(item.recordedAmount);
            line.full += TakingsAmounts::of(item.fullRecordedAmount);
            line.refund += TakingsAmounts::of(item.refundAmount);
            line.payments += TakingsAmounts::count(item.paymentCount);
            line.refunds += TakingsAmounts::count(item.refundCount);
        }
    }
    FinaliseTakingBillBrief summary;
    summary.clientID = QString::fromLatin1(summaryMarker);
    summary.numberOfSales = sales;
    summary.refundNumber = refunds;
    summary.refundAmount = TakingsAmounts::money(refundAmount);
    summary.discountAmount = TakingsAmounts::money(discountAmount);
    summary.salesAmount = TakingsAmounts::money(salesAmount);
    summary.totalCountedAmount = TakingsAmounts::money(counted);
    summary.totalRecordedAmount = TakingsAmounts::money(recorded);
    summary.gst = TakingsAmounts::money(gst);
    // The exact quotient rounded to cents, halves away from zero.
    summary.salesAverage =
        sales >= 1 ? TakingsAmounts::money(salesAmount.roundedQuotient(Decimal(sales), 2))
                   : JsonNumber(0.0);
    // When no record carried items the summary's items stay unset, not an empty list.
    if (anyLines) {
        QList<FinaliseTakingBillSubBrief> items;
        for (const SummaryLine &line : lines) {
            FinaliseTakingBillSubBrief item;
            item.ssCode = line.ssCode;
            item.ssName = line.ssName;
            item.countedAmount = TakingsAmounts::money(line.counted);
            item.recordedAmount = TakingsAmounts::money(line.recorded);
            item.fullRecordedAmount = TakingsAmounts::money(line.full);
            item.paymentCount = line.payments;
            item.refundCount = line.refunds;
            item.refundAmount = TakingsAmounts::money(line.refund);
            items.append(item);
        }
        summary.items = items;
    }
    if (state.selectedRecord.value().clientID.value_or(QString()).isEmpty())
        state.selectedRecord = summary;
    state.locationSummary = summary;
}

void FinaliseTakingsHistoryController::selectRecord(const FinaliseTakingBillBrief &record)
{
    state.selectedRecord = record;
}

void FinaliseTakingsHistoryController::selectSummary()
{
    // Selecting the empty record leaves no clientID selected, so the next load that finds records
    // may choose one again.
    state.selectedRecord = state.locationSummary.value().value_or(FinaliseTakingBillBrief());
}
