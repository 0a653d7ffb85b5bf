/*
 * Loads the list of past closings and the detail of the selected one into the shared state, then
 * signals the widgets to redraw. A filter change writes the state first and then calls the list
 * fetch, which builds its query from that state. List and detail each have their own load
 * generation, so a late answer is dropped when a newer request of the same kind has started.
 * Printing and mailing work from the detail last loaded and do nothing while it has no request id.
 */
#include "arclose_history_controller.h"

#include "common/clock.h"
#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "dataservices/application/ar_close_bill_service.h"
#include "dataservices/customer_data_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/sale/payment/print_invoice/payment_print_process.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "utils/time/brannix_date_time.h"
#include "utils/time/time_text.h"

#include <QPointer>
#include <QSet>

#include <exception>

namespace {
namespace arclose_history {

// The empty value equals an unset filter property, so this entry is the one found when nothing is
// chosen.
ArHistoryChoice allChoice()
{
    return {QString(), Texts::lookup(QStringLiteral("All"))};
}

// The request id is what ties the print process to the closing. A missing one becomes an empty
// string, so both callers return early before getting here.
std::unique_ptr<PaymentPrintProcess> closingPrintProcess(const ArCloseBillDTO &closing)
{
    return std::make_unique<PaymentPrintProcess>(std::nullopt, closing.requestID.value_or(QString()), std::nullopt,
                                                 false, PaymentPrintProcess::receivablePaymentType,
                                                 configXService().printMode);
}

} // namespace arclose_history
} // namespace

using namespace arclose_history;

ArCloseHistoryController::ArCloseHistoryController()
    : state(BrannixDateTime::date(Clock::instance().nowLocal()))
{
    showMessage = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
}

ArCloseHistoryController::~ArCloseHistoryController()
{
    // Tickets of loads still under way become stale here; their coroutines also check the guarded
    // pointer before they touch a member.
    m_lists.invalidate();
    m_details.invalidate();
}

void ArCloseHistoryController::start(ArCloseHistoryArgs arguments)
{
    // Without a customer code the member stays unset, and the query then carries no customer.
    if (!arguments.cusCode.isEmpty())
        cusCode = arguments.cusCode;
}

void ArCloseHistoryController::onReady()
{
    // The guarded pointer is a parameter and not a capture, so it lives in the coroutine's frame
    // after the lambda is gone.
    GuardedZone::start([](QPointer<ArCloseHistoryController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchRecordList();
    }(QPointer<ArCloseHistoryController>(this)));
}

ArCloseBillQC ArCloseHistoryController::buildQuery() const
{
    ArCloseBillQC query;
    query.deptCode = configXService().deptCode;
    query.personCode = state.selectedPersonCode.value();
    query.machineID = state.selectedMachineID.value();
    query.billDateStart = TimeText::localText(state.dateStart.value());
    // The whole "to" day: its midnight would leave out today's closings.
    query.billDateEnd = TimeText::localText(BrannixDateTime::toDayEndDateWithMillisecond(state.dateEnd.value()));
    query.cusCode = cusCode;
    return query;
}

// The first name seen for a code wins: records of operators A, B, A give the choices All, A, B.
QList<ArHistoryChoice> ArCloseHistoryController::operatorChoices(const QList<ArCloseBillDTO> &records)
{
    QList<ArHistoryChoice> choices{allChoice()};
    QSet<QString> seen;
    for (const ArCloseBillDTO &record : records) {
        const QString code = record.personCode.value_or(QString());
        if (seen.contains(code))
            continue;
        seen.insert(code);
        choices.append({code, record.personName.value_or(QString())});
    }
    return choices;
}

QList<ArHistoryChoice> ArCloseHistoryController::machineChoices(const QList<ArCloseBillDTO> &records)
{
    QList<ArHistoryChoice> choices{allChoice()};
    QSet<QString> seen;
    for (const ArCloseBillDTO &record : records) {
        const QString machine = record.machineID.value_or(QString());
        // An empty machine is skipped because the empty value already stands for all machines.
        if (machine.isEmpty() || seen.contains(machine))
            continue;
        seen.insert(machine);
        choices.append({machine, machine});
    }
    return choices;
}

QString ArCloseHistoryController::itemDatePattern()
{
    const std::optional<AccInformationSetting> &settings = configXService().accSettings;
    // Missing settings and a missing format both read as 0 and so fall to the day-first default.
    switch (settings ? settings->dateFormat.value_or(0) : 0) {
    case 1:
        return QStringLiteral("yyyy/MM/dd");
    case 3:
        return QStringLiteral("MM/dd/yyyy");
    default:
        return QStringLiteral("dd/MM/yyyy");
    }
}

double ArCloseHistoryController::closedBalance(const ArCloseBillDTO &record)
{
    // Both amounts are subtracted as Decimal, since doubles leave residues such as 0.3 - 0.1 =
    // 0.19999999999999998. A bill of 100 with 30 deducted leaves 70; one of 30 with 50 deducted
    // gives 0.
    const double left = (Decimal::fromDouble(JsonNumbers::orZero(record.billAmount))
                         - Decimal::fromDouble(JsonNumbers::orZero(record.totalDeductAmount)))
                            .toDouble();
    return NumberCompare::greaterThan(left, 0.0) ? left : 0.0;
}

QCoro::Task<> ArCloseHistoryController::fetchRecordList()
{
    QPointer<ArCloseHistoryController> self(this);
    // Taken before the wait, so that each later call makes this one outdated.
    const LoadGeneration::Ticket ticket = m_lists.next();
    AppLoading::show();
    QString failure;
    ApiResponse<PagerRecord<ArCloseBillDTO>> answer;
    try {
        ArCloseBillService closes;
        answer = co_await closes.cloudCloseBillListQuery(buildQuery());
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // An overtaken answer must not touch the list: with two quick filter changes the slower first
    // answer would otherwise replace the second one's rows. The pointer is tested first because
    // the generation is itself a member.
    if (!self || !m_lists.isCurrent(ticket))
        co_return;
    // Cleared before the answer is examined, so a failed load shows an empty list and not rows of
    // an earlier filter.
    state.recordList.clear();
    if (answer.hasSuccessData() && answer.data->recordList) {
        const QList<ArCloseBillDTO> records = *answer.data->recordList;
        // Choices are rebuilt only while their own filter is unset. A list already narrowed to one
        // operator would reduce the choices to that operator and leave no way to pick another.
        if (state.selectedPersonCode.value().isEmpty())
            state.personItems = operatorChoices(records);
        if (state.selectedMachineID.value().isEmpty())
            state.machineItems = machineChoices(records);
        state.recordList = records;
    }
    // Sent after a failure as well, because the list was emptied and the table has to follow.
    emit state.recordListReloaded();
    AppLoading::dismiss();
    if (!failure.isEmpty())
        co_await showMessage(failure);
}

QCoro::Task<> ArCloseHistoryController::selectRow(int index)
{
    if (index < 0 || index >= state.recordList.size())
        co_return;
    // Copied, since a list reload during the wait can replace the records.
    const ArCloseBillDTO row = state.recordList.at(index);
    // Set before the detail is fetched, so the row is highlighted at once. A closing without an id
    // gives 0, which highlights nothing.
    state.selectedCloseBillID = row.closeBillID ? qint64(row.closeBillID->toDouble()) : 0;
    co_await fetchRecordDetail(row);
}

QCoro::Task<> ArCloseHistoryController::fetchRecordDetail(ArCloseBillDTO row)
{
    QPointer<ArCloseHistoryController> self(this);
    // Details count separately from lists, so reloading the list does not discard a detail on its
    // way.
    const LoadGeneration::Ticket ticket = m_details.next();
    AppLoading::show();
    ApiResponse<ArCloseBillDTO> answer;
    try {
        ArCloseBillService closes;
        const qint64 id = row.closeBillID ? qint64(row.closeBillID->toDouble()) : 0;
        answer = co_await closes.cloudCloseBillDetailQuery(id);
    } catch (const std::exception &error) {
        answer = ApiResponse<ArCloseBillDTO>::failure(error);
    }
    if (!self || !m_details.isCurrent(ticket))
        co_return;
    AppLoading::dismiss();
    if (!answer.hasSuccessData()) {
        co_await showMessage(answer.message);
        co_return;
    }
    // Only the items and the payments come from the answer; the other fields stay those of the
    // list row. Payment notes are filtered out of the items, and an answer without items clears
    // what the row had.
    if (answer.data->items) {
        QList<ArCloseItemDTO> shown;
        for (const ArCloseItemDTO &item : *answer.data->items)
            if (item.itemType.value_or(0) != ArCloseItemTypes::paymentNote)
                shown.append(item);
        row.items = shown;
    } else {
        row.items.reset();
    }
    row.payActivityList = answer.data->payActivityList;
    state.recordDetail = row;
    emit state.recordDetailReloaded();
}

QCoro::Task<> ArCloseHistoryController::doPrintAction(PrintContentTypes type)
{
    if (state.recordDetail.requestID.value_or(QString()).isEmpty())
        co_return;
    // The process is owned by this coroutine's frame and so lives until the awaited print has
    // finished.
    const std::unique_ptr<PaymentPrintProcess> process = closingPrintProcess(state.recordDetail);
    co_await process->doPrintAction(type, std::nullopt);
}

QCoro::Task<> ArCloseHistoryController::sendEmailAction()
{
    if (state.recordDetail.requestID.value_or(QString()).isEmpty())
        co_return;
    QPointer<ArCloseHistoryController> self(this);
    // Copied before the customer query, because another row may be opened meanwhile and replace
    // the detail. The mail still goes out for the closing it was asked for.
    const ArCloseBillDTO closing = state.recordDetail;
    std::optional<QString> address;
    AppLoading::show();
    try {
        CustomerUniqueQuery query;
        query.cusCode = closing.cusCode.value_or(QString());
        CustomerDataService customers;
        const ApiResponse<CustomerBrief> found = co_await customers.queryUniqueCustomer(query);
        if (found.hasSuccessData())
            address = found.data->email;
    } catch (const std::exception &) {
        // Mailed without a preset address.
    }
    AppLoading::dismiss();
    if (!self)
        co_return;
    const std::unique_ptr<PaymentPrintProcess> process = closingPrintProcess(closing);
    co_await process->sendEmailAction(address);
}
