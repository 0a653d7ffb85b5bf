/*
 * Loads a customer's open lines and spreads the tender's amount over those the user ticks. start()
 * must run before onReady(), because the load needs the customer code and the direction it sets.
 * Each successful load replaces the list and clears the ticks, then signals the view; onItemToggle
 * keeps payAmount, the ticks and matchedAmount in step; result() reads the outcome from them.
 */
#include "aroutstanding_controller.h"

#include "data/common/document_amounts.h"

#include "config/config_x_service.h"
#include "core/guarded_zone.h"
#include "dataservices/application/ar_close_bill_service.h"
#include "global_widgets/dialog/app_dialog.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {
namespace aroutstanding_controller {

Decimal magnitude(const Decimal &value)
{
    return value.sign() < 0 ? -value : value;
}

// The size of an amount, in cents.
Decimal moneyOf(const Decimal &amount)
{
    // Drops the sign, so a tender of -50 and one of 50 are matched by the same arithmetic.
    return magnitude(amount.rounded(2));
}

} // namespace aroutstanding_controller
} // namespace

using namespace aroutstanding_controller;

ArOutstandingController::ArOutstandingController()
{
    showMessage = [](QString text) { return AppDialog::showMessageDialog(std::move(text)); };
}

ArOutstandingController::~ArOutstandingController()
{
    // A load still waiting for its answer must not go on to write into a controller that is going
    // away.
    m_loads.invalidate();
}

void ArOutstandingController::start(ArOutstandingArgs arguments)
{
    cusCode = arguments.cusCode;
    toPayAmount = arguments.toPayAmount;
    // Zero counts as paying; only a negative amount looks for invoices.
    isPaying = NumberCompare::greaterThanOrEqualTo(toPayAmount, 0.0);
    state.title = Texts::lookup(QStringLiteral("outstanding_title"))
                      .replace(QStringLiteral("%s"), DoubleDisplay::toMoneyString(toPayAmount));
}

void ArOutstandingController::onReady()
{
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with this temporary lambda at the first suspension.
    GuardedZone::start([](QPointer<ArOutstandingController> controller) -> QCoro::Task<> {
        if (controller)
            co_await controller->fetchOutstandingList();
    }(QPointer<ArOutstandingController>(this)));
}

QCoro::Task<> ArOutstandingController::fetchOutstandingList()
{
    QPointer<ArOutstandingController> self(this);
    // Only the newest load may fill the list; an older answer arriving late is dropped below.
    const LoadGeneration::Ticket ticket = m_loads.next();
    ArNeedToCloseReq query;
    query.cusCode = cusCode;
    query.deptCode = configXService().deptCode;
    query.needType = 0;
    ApiResponse<QList<ArCloseItemDTO>> answer;
    try {
        ArCloseBillService closes;
        answer = co_await closes.cloudListQueryActiveNeeds(query);
    } catch (const std::exception &error) {
        // A thrown error becomes a failed answer, so both kinds of failure take the same way out.
        answer = ApiResponse<QList<ArCloseItemDTO>>::failure(error);
    }
    // The pointer is tested first, since the ticket check reads a member of the controller.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    // On failure the earlier list and its ticks stay as they were.
    if (!answer.hasSuccessData()) {
        co_await showMessage(answer.message);
        co_return;
    }
    QList<ArCloseItemDTO> offered;
    for (const ArCloseItemDTO &line : *answer.data) {
        const qint64 kind = line.itemType.value_or(0);
        const bool wanted = isPaying ? (kind == ArCloseItemTypes::credit || kind == ArCloseItemTypes::overpay)
                                     : kind == ArCloseItemTypes::invoice;
        if (wanted)
            offered.append(line);
    }
    // Ticks of the earlier list would fall on other lines.
    state.outstandingList = offered;
    // Ticks and sum are cleared before the signal, because the view reads them while it redraws.
    state.selectedIndexes.clear();
    matchedAmount = Decimal();
    emit state.listReloaded();
}

void ArOutstandingController::onItemToggle(int index)
{
    if (index < 0 || index >= state.outstandingList.size())
        return;
    ArCloseItemDTO &line = state.outstandingList[index];
    if (state.selectedIndexes.contains(index)) {
        // Gives back what the tick matched: taken off a paying tender's sum,
        // added to a refund's.
        const Decimal ticked = DocumentAmounts::of(line.payAmount);
        // Paying: a tick of 30 stored -30 and moved the sum to -30, and -30 - (-30) is 0. Refund:
        // the sum stood at 30, and 30 - 30 is 0.
        matchedAmount -= isPaying ? ticked : -ticked;
        line.payAmount = JsonNumber(0);
        state.selectedIndexes.removeOne(index);
        emit state.rowChanged(index);
        return;
    }
    // Both directions: what is left of the tender's size.
    const Decimal left = moneyOf(Decimal::fromDouble(toPayAmount)) - magnitude(matchedAmount);
    // Nothing is left to match, so the line stays unticked and the user is told.
    if (left.sign() <= 0) {
        GuardedZone::start(showMessage(Texts::lookup(QStringLiteral("matched_complete"))));
        return;
    }
    // A line gives at most its own balance. With a tender of 100 and 70 already matched, a balance
    // of 50 is matched for 30.
    const Decimal matched = std::min(left, moneyOf(DocumentAmounts::of(line.needBalance)));
    // Stored negative in both directions: the payment screen turns a paying
    // tender's lines round and takes a refund's as they are.
    line.payAmount = DocumentAmounts::money(-matched);
    matchedAmount += isPaying ? -matched : matched;
    state.selectedIndexes.append(index);
    emit state.rowChanged(index);
}

QList<ArCloseItemDTO> ArOutstandingController::result() const
{
    QList<ArCloseItemDTO> chosen;
    // Lines come out in the order they were ticked, not in list order.
    for (const int index : state.selectedIndexes) {
        const ArCloseItemDTO &line = state.outstandingList.at(index);
        // A line with a zero balance can be ticked but matches nothing, so it is left out.
        if (!consideredAsZero(JsonNumbers::orZero(line.payAmount)))
            chosen.append(line);
    }
    return chosen;
}
