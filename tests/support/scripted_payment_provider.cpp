/*
 * Plays a payment terminal from a scripted list of steps. Purchases and refunds log the call,
 * replay a stored response when a known reference is asked again without fresh, and otherwise draw
 * the next step from the one list they share. An approved transaction is counted and stored under
 * its txnRef before the reply is returned or lost. getTransactionAsync reads those same stores, so
 * it can still find a payment whose reply never reached the caller.
 */
#include "scripted_payment_provider.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

ScriptedPaymentProvider::ScriptedPaymentProvider(Vendor vendor)
    : BaseProvider(vendor)
{
}

int ScriptedPaymentProvider::totalCharges() const
{
    // Refunds add to m_charges too, so the total covers both kinds.
    int total = 0;
    for (const int charges : m_charges)
        total += charges;
    return total;
}

ScriptedPaymentProvider::Step ScriptedPaymentProvider::nextStep()
{
    // Once the script runs out, every further step is an approval, so a test lists steps only up
    // to the last one that differs.
    return m_steps.isEmpty() ? Step::approve : m_steps.takeFirst();
}

template<typename Response>
Response ScriptedPaymentProvider::approved(const QString &txnRef, double amount, double surcharge,
                                           double tip, const QString &currency) const
{
    Response response;
    response.success = true;
    response.status = PayStatus::success;
    response.txnRef = txnRef;
    response.refNo = refNoOf(txnRef);
    response.amount = amount;
    response.surcharge = surcharge;
    response.tip = tip;
    response.currencyCode = currency;
    response.merchantReceipt = merchantReceipt;
    response.customerReceipt = customerReceipt;
    response.cardNo = cardNo;
    response.cardHolder = cardHolder;
    response.cardType = cardType;
    response.responseCode = QStringLiteral("00");
    response.responseText = QStringLiteral("APPROVED");
    response.payload = Json{{"holder", cardHolder}, {"receipt", merchantReceipt}};
    return response;
}

QCoro::Task<PurchaseResponse> ScriptedPaymentProvider::purchaseAsync(PurchaseRequest request,
                                                                     bool fresh,
                                                                     QPointer<QWidget> context,
                                                                     DisplayCallback display)
{
    Q_UNUSED(context);
    // Logged before anything can return or throw, so replays and failed attempts appear as well.
    m_calls.append({QStringLiteral("purchase"), request.txnRef, fresh, request.amount,
                    request.surcharge, request.tip, request.currency, QString()});
    // A replay takes no step, shows no display text and adds no charge. If "A1" was charged and
    // its reply lost, asking again with fresh false returns the stored approval and the count
    // stays 1; with fresh true the next step runs, and an approval makes it 2. Declined and paying
    // answers are not stored, so repeating those draws a new step.
    if (!fresh && m_purchases.contains(request.txnRef))
        co_return m_purchases.value(request.txnRef);
    const Step step = nextStep();
    // Thrown ahead of the display texts and the charge: this attempt leaves only its log entry and
    // the used step.
    if (step == Step::throwBeforeSending)
        throw PosError(QStringLiteral("Terminal not connected"));
    // The terminal answers later, as a real one does.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    for (const auto &[type, value] : m_displays) {
        if (display)
            display(type, value);
    }
    PurchaseResponse response;
    switch (step) {
    case Step::approve:
    case Step::chargeThenLoseReply:
        // A positive partialAmount replaces the amount asked: for 50 with partialAmount 20 the
        // answer says 20, with 0 it says 50.
        response = approved<PurchaseResponse>(request.txnRef,
                                              partialAmount > 0 ? partialAmount : request.amount,
                                              request.surcharge, request.tip, request.currency);
        response.cashback = request.cashOut;
        // Runs before the response is stored, so replays and getTransactionAsync give the garbled
        // version too.
        if (garble)
            garble(response);
        // Count and store come before the throw below; in the other order a lost reply would look
        // like a payment never made.
        m_charges[request.txnRef] += 1;
        m_purchases.insert(request.txnRef, response);
        if (step == Step::chargeThenLoseReply)
            throw PosError(QStringLiteral("Connection to the terminal was lost"));
        break;
    case Step::decline:
        response = failedPurchase(request, QStringLiteral("51"), QStringLiteral("DECLINED"));
        break;
    case Step::paying:
        // Starts from the failed answer, which skips the receipts and approval texts of
        // approved(), then turns success and status around. Here success is true though nothing
        // was charged; only status tells it from an approval.
        response = failedPurchase(request);
        response.success = true;
        response.status = PayStatus::paying;
        break;
    // Already thrown above; the case is listed so that the switch names every step handled here.
    case Step::throwBeforeSending:
        break;
    }
    co_return response;
}

QCoro::Task<RefundResponse> ScriptedPaymentProvider::refundAsync(RefundRequest request, bool fresh,
                                                                 QPointer<QWidget> context)
{
    Q_UNUSED(context);
    // Unlike a purchase, the entry ends with the original transaction's id.
    m_calls.append({QStringLiteral("refund"), request.txnRef, fresh, request.amount,
                    double(request.surcharge), double(request.tip), request.currency,
                    request.originalTxnId});
    if (!fresh && m_refunds.contains(request.txnRef))
        co_return m_refunds.value(request.txnRef);
    const Step step = nextStep();
    if (step == Step::throwBeforeSending)
        throw PosError(QStringLiteral("Terminal not connected"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    RefundResponse response;
    switch (step) {
    case Step::approve:
    case Step::chargeThenLoseReply:
        // The answer carries no surcharge or tip, even when the request did; the log entry above
        // keeps the requested values. partialAmount and garble do not apply to refunds.
        response = approved<RefundResponse>(request.txnRef, request.amount, 0, 0,
                                            request.currency);
        m_charges[request.txnRef] += 1;
        m_refunds.insert(request.txnRef, response);
        if (step == Step::chargeThenLoseReply)
            throw PosError(QStringLiteral("Connection to the terminal was lost"));
        break;
    case Step::decline:
        response = failedRefund(request, QStringLiteral("51"), QStringLiteral("DECLINED"));
        break;
    case Step::paying:
        response = failedRefund(request);
        response.success = true;
        response.status = PayStatus::paying;
        break;
    case Step::throwBeforeSending:
        break;
    }
    co_return response;
}

QCoro::Task<GetTxnResponse> ScriptedPaymentProvider::getTransactionAsync(GetTxnRequest request)
{
    // Takes no step from the script, so a lookup between two payments does not shift what the next
    // one does.
    m_calls.append({QStringLiteral("getTransaction"), request.txnRef, true, 0, 0, 0, QString(),
                    QString()});
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    GetTxnResponse response;
    response.txnRef = request.txnRef;
    // Purchases are searched first, so a reference found in both stores answers as a purchase. One
    // that was never approved gets a response with only its txnRef filled in.
    if (m_purchases.contains(request.txnRef)) {
        response.type = QStringLiteral("purchase");
        response.payload = m_purchases.value(request.txnRef);
    } else if (m_refunds.contains(request.txnRef)) {
        response.type = QStringLiteral("refund");
        response.payload = m_refunds.value(request.txnRef);
    }
    co_return response;
}
