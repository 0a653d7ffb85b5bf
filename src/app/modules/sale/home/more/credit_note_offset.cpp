/*
 * Spends a credit note, whose balance is negative, on a customer's invoices. fetchDebitsData fills
 * the observable rows and ticks the sold order's invoices through onItemToggle, which shares out
 * the credit on screen; autoWriteOff works the amounts out again from the ticks and books them.
 * offset joins the steps: book, move the note's paid amount, load again. Screen and booking both
 * add m_applied to the note's balance, for bookings that balance does not show yet.
 */
#include "credit_note_offset.h"

#include "common/id_generator.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/navigator.h"
#include "dataservices/ar_need_bill_service.h"
#include "dataservices/settlement_data_service.h"
#include "routes/app_routes.h"
#include "startup/infra_global.h"
#include "utils/number_extensions.h"

#include <QDateTime>

#include <algorithm>

namespace {
namespace credit_note_offset {

constexpr qint64 invoiceNeedType = 1;
constexpr qint64 offsetKind = 8;
constexpr qint64 invoiceSideBuzType = 6;
constexpr qint64 creditSideBuzType = 4;

// Applied after each sum, because doubles drift: -0.8 + 0.7 + 0.1 ends a trace below zero, which
// the tests against zero would take for credit still to spend.
double money(double value)
{
    return NumberRounding::toMoney(value);
}

ArCloseItemDTO rowOf(const ArNeedBillDTO &bill)
{
    ArCloseItemDTO row;
    row.closeBillID = bill.needBillID;
    row.needBillID = bill.needBillID;
    row.needBalance = bill.balance;
    row.needBillCode = bill.needBillCode;
    row.coreMainID = bill.coreMainID;
    row.coreBillCode = bill.coreBillCode;
    row.coreMainCode = bill.coreMainCode;
    row.payAmount = JsonNumber(0.0);
    row.closeBalance = bill.balance;
    return row;
}

// One half of a pair. Both halves carry the credit note's customer, but needBillCode names the
// bill being paid, and referRefund is filled on the invoice's half alone.
PaymentBillReq offsetPayment(const ArNeedBillDTO &creditNote, const SettlementBrief &method,
                             const QString &requestID, const QString &needBillCode, qint64 buzType,
                             double amount, std::optional<QString> referRefund)
{
    const ConfigXService &config = configXService();
    PaymentBillReq payment = terminalPaymentBill(requestID, creditNote.cusCode, buzType);
    payment.needBillCode = needBillCode;
    PaymentActivityDTO activity;
    activity.ssCode = method.ssCode;
    activity.ssName = method.ssName;
    activity.payAmount = JsonNumber(amount);
    activity.paymentFlag = offsetKind;
    activity.referRefundNeedBillCode = std::move(referRefund);
    activity.machineID = config.machineID;
    payment.paymentItems = QList<PaymentActivityDTO>{activity};
    return payment;
}

} // namespace credit_note_offset
} // namespace

using namespace credit_note_offset;

PaymentBillReq terminalPaymentBill(std::optional<QString> requestID, std::optional<QString> cusCode, qint64 buzType)
{
    const ConfigXService &config = configXService();
    PaymentBillReq bill;
    bill.requestID = std::move(requestID);
    // Read once, so that date and time agree even around midnight.
    const QDateTime now = Clock::instance().nowLocal();
    bill.billDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    bill.localBillTime = now.toString(Qt::ISODateWithMs);
    bill.deptCode = config.deptCode;
    bill.machineID = config.machineID;
    bill.cctvID = config.cctvID;
    bill.cusCode = std::move(cusCode);
    if (const auto options = ServiceLocator::find<InfrastructureOptions>())
        bill.operateUserCode = options->authSettings.userCode;
    bill.buzType = buzType;
    bill.syncStatus = 1;
    return bill;
}

// Both reads finish before a property changes, so the old rows and ticks stay in place while it
// waits.
QCoro::Task<> CreditNoteOffset::fetchDebitsData(ArNeedBillDTO creditNote, Sale sale)
{
    const QString deptCode = configXService().deptCode;
    ArNeedBillService bills;
    ArOutstandingQC outstanding;
    outstanding.cusCode = sale.cusCode;
    outstanding.deptCode = deptCode;
    outstanding.searchNeedType = invoiceNeedType;
    const ApiResponse<QList<ArNeedBillDTO>> open = co_await bills.listQueryOutstandings(outstanding);
    if (!open.isSuccess())
        logE(QStringLiteral("The customer's open invoices were not read: ") + open.message);

    QList<ArNeedBillDTO> ofSale;
    if (!sale.referMainCode.isEmpty()) {
        ArNeedQC query;
        query.deptCode = deptCode;
        query.referMainCode = sale.referMainCode;
        query.referBillCode = sale.referBillCode;
        const ApiResponse<QList<ArNeedBillDTO>> read = co_await bills.queryArNeeds(query);
        if (!read.isSuccess())
            logE(QStringLiteral("The refunded sale's invoices were not read: ") + read.message);
        ofSale = read.data.value_or(QList<ArNeedBillDTO>());
    }

    debitItems = QList<ArCloseItemDTO>();
    selectedDebitIndexes = QList<int>();
    // These two start equal, since freeCredit takes the difference between them as the credit
    // ticked so far; they must be set before the first onItemToggle.
    creditAmountLeft = JsonNumbers::orZero(creditNote.ePayAmount);
    m_paidAtLoad = creditAmountLeft.value();
    for (const ArNeedBillDTO &bill : std::as_const(ofSale)) {
        if (bill.needType != invoiceNeedType || bill.isPaid())
            continue;
        QList<ArCloseItemDTO> rows = debitItems.value();
        rows.append(rowOf(bill));
        // The row has to be in the property before the toggle, which looks it up there by index.
        debitItems = rows;
        onItemToggle(int(rows.size()) - 1, creditNote);
    }
    for (const ArNeedBillDTO &bill : open.data.value_or(QList<ArNeedBillDTO>())) {
        if (bill.needType != invoiceNeedType || bill.needBillCode == creditNote.needBillCode)
            continue;
        QList<ArCloseItemDTO> rows = debitItems.value();
        // An invoice of the sold order may also be among the open ones; its ticked row stays and
        // the second copy is left out.
        if (std::any_of(rows.cbegin(), rows.cend(),
                        [&bill](const ArCloseItemDTO &row) { return row.needBillCode == bill.needBillCode; }))
            continue;
        rows.append(rowOf(bill));
        debitItems = rows;
    }
    debitItemCount = int(debitItems.value().size());
}

// Works on copies and stores them at the end. With -70 free, ticking a row that owes 100 takes 70
// and leaves a closeBalance of 30; one that owes 50 is covered whole.
void CreditNoteOffset::onItemToggle(int index, const ArNeedBillDTO &creditNote)
{
    QList<ArCloseItemDTO> rows = debitItems.value();
    if (index < 0 || index >= rows.size())
        return;
    ArCloseItemDTO &row = rows[index];
    QList<int> ticked = selectedDebitIndexes.value();
    const double owed = JsonNumbers::orZero(row.needBalance);
    if (ticked.contains(index)) {
        // Gives back what this row took; the amounts of other ticked rows stay as they are.
        creditAmountLeft = money(creditAmountLeft.value() + JsonNumbers::orZero(row.payAmount));
        row.payAmount = JsonNumber(0.0);
        row.closeBalance = row.needBalance;
        ticked.removeAll(index);
    } else {
        if (owed > 0) {
            const double free = freeCredit(creditNote);
            const double taken = free + owed > 0 ? -free : owed;
            creditAmountLeft = money(creditAmountLeft.value() - taken);
            row.payAmount = JsonNumber(money(taken));
            row.closeBalance = JsonNumber(money(owed - taken));
        }
        // Appended, not sorted: the booking spends the credit in this order.
        ticked.append(index);
    }
    debitItems = rows;
    selectedDebitIndexes = ticked;
}

// The note's balance already nets what it had paid when loaded (a coupon
// returned, say); only the ticks since and the offsets not yet read back
// change it.
double CreditNoteOffset::freeCredit(const ArNeedBillDTO &creditNote) const
{
    // With a balance of -100, nothing applied, and the paid amount gone from 0 to -30 by ticks:
    // -100 + 0 - (-30 - 0) = -70 still free.
    return money(JsonNumbers::orZero(creditNote.balance) + m_applied - (creditAmountLeft.value() - m_paidAtLoad));
}

// Amounts come from needBalance and the ticking order, not from payAmount. With -70 free and
// ticked rows owing 50 and 100, it books 50 and 20, then stops.
QCoro::Task<ApiResponse<bool>> CreditNoteOffset::autoWriteOff(ArNeedBillDTO creditNote, QList<ArCloseItemDTO> rows,
                                                              QList<int> ticked)
{
    using Answer = ApiResponse<bool>;
    // Leaves the ticks out, unlike freeCredit: they are what is about to be booked and would count
    // twice.
    double free = money(JsonNumbers::orZero(creditNote.balance) + m_applied);

    SettlementDataService settlements;
    const ApiResponse<QList<SettlementBrief>> methods = co_await settlements.queryListAsync();
    if (!methods.isSuccess())
        co_return Answer::failure(methods.message);
    const QList<SettlementBrief> listed = methods.data.value_or(QList<SettlementBrief>());
    const auto method = std::find_if(listed.cbegin(), listed.cend(),
                                     [](const SettlementBrief &m) { return m.kind == offsetKind; });
    if (method == listed.cend())
        co_return Answer::failure(QStringLiteral("No payment method of kind 8 (credit note offset) is set up."));
    if (!m_walkId)
        m_walkId = IdGenerator::instance().uuidV4();

    QList<ArNeedBillService::QueuedNeedPayment> bookings;
    double applied = 0;
    for (const int index : std::as_const(ticked)) {
        if (free >= 0)
            break;
        if (index < 0 || index >= rows.size())
            continue;
        const ArCloseItemDTO &row = rows.at(index);
        const double owed = JsonNumbers::orZero(row.needBalance);
        if (owed <= 0)
            continue;
        const double amount = owed + free <= 0 ? owed : -free;
        // Row 2 gets the walk's id plus "-2" for the invoice and "-2-credit" for the note, so a
        // repeat with the same rows sends the same ids.
        const QString invoiceRequest = *m_walkId + QLatin1Char('-') + QString::number(index);
        bookings.append({offsetPayment(creditNote, *method, invoiceRequest, row.needBillCode.value_or(QString()),
                                       invoiceSideBuzType, money(amount), creditNote.needBillCode),
                         1});
        free = money(free + amount);
        // The same amount with its sign turned, so the pair sums to zero.
        bookings.append({offsetPayment(creditNote, *method, invoiceRequest + QStringLiteral("-credit"),
                                       creditNote.needBillCode.value_or(QString()), creditSideBuzType,
                                       money(-amount), std::nullopt),
                         0});
        applied = money(applied + amount);
    }
    // No ticks, no free credit or nothing owed counts as success.
    if (bookings.isEmpty())
        co_return Answer::success(true);
    ArNeedBillService bills;
    const ApiResponse<CommonActionResult> booked = co_await bills.addNeedPayments(std::move(bookings));
    if (!booked.isSuccess())
        co_return Answer::failure(booked.message);
    // The caller's note still holds its old balance; this sum keeps the next offset from spending
    // the same credit twice.
    m_applied = money(m_applied + applied);
    m_walkId.reset();
    co_return Answer::success(true);
}

// creditNote is a reference used after waiting, so the caller must keep it alive until the task
// ends. Exceptions come back as text, too.
QCoro::Task<QString> CreditNoteOffset::offset(ArNeedBillDTO &creditNote, Sale sale)
{
    QString failure;
    try {
        const ApiResponse<bool> walked =
            co_await autoWriteOff(creditNote, debitItems.value(), selectedDebitIndexes.value());
        if (walked.isSuccess()) {
            // The reload starts from this amount. After 30 spent from a balance of -100, paid is
            // -30 and m_applied 30, which leaves -70 before new ticks.
            creditNote.ePayAmount = JsonNumber(creditAmountLeft.value());
            co_await fetchDebitsData(creditNote, std::move(sale));
            co_return QString();
        }
        failure = walked.message;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    logE(QStringLiteral("The credit note offset failed: ") + failure);
    co_return failure;
}

// Empty text also comes back when no screen was opened, so it does not prove that one was shown.
QCoro::Task<QString> CreditNoteOffset::toNeedClosePage(Navigator *navigator, ArNeedBillDTO creditNote)
{
    const QString cusCode = creditNote.cusCode.value_or(QString());
    if (cusCode.isEmpty() || !navigator)
        co_return QString();
    try {
        ArCloseArgs arguments;
        arguments.cusCode = cusCode;
        arguments.cusName = creditNote.cusName.value_or(QString());
        (void)co_await navigator->push(AppRoutes::arclose, std::move(arguments));
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}
