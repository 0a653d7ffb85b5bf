#pragma once

#include "common/base_provider.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

#include <utility>

// A provider over an in-memory ledger keyed by txnRef. Each transaction call
// takes the next step of its script (approve once the script runs out), so a
// test can say what the terminal did and then ask how often it charged.
class ScriptedPaymentProvider : public BaseProvider {
public:
    enum class Step {
        approve,
        decline,
        // A QR gateway still waiting for the customer.
        paying,
        // The start fails before anything reaches the terminal.
        throwBeforeSending,
        // The terminal charges, then the reply is lost: the ledger has the
        // charge and the call throws.
        chargeThenLoseReply,
    };

    struct Call {
        QString operation;
        QString txnRef;
        bool fresh = true;
        double amount = 0;
        double surcharge = 0;
        double tip = 0;
        QString currency;
        QString originalTxnId;
    };

    explicit ScriptedPaymentProvider(Vendor vendor = Vendor::linkly);

    void script(QList<Step> steps) { m_steps = std::move(steps); }
    // Raised, in order, during every purchase before its result.
    void displayBeforeResult(QList<std::pair<PayTicketType, QString>> displays)
    {
        m_displays = std::move(displays);
    }

    // What an approval carries.
    QString merchantReceipt = QStringLiteral("MERCHANT COPY\nAPPROVED");
    QString customerReceipt = QStringLiteral("CUSTOMER COPY\nAPPROVED");
    QString cardNo = QStringLiteral("476173******0010");
    QString cardHolder = QStringLiteral("J CITIZEN");
    QString cardType = QStringLiteral("VISA");
    // Above 0: a purchase approval takes only this much (a partial approval).
    double partialAmount = 0;
    // Set: rewrites each approval as a garbled answer would carry it.
    std::function<void(TransResultFields &)> garble;

    const QList<Call> &calls() const { return m_calls; }
    // Charges (approved or lost) made for the reference.
    int chargesOf(const QString &txnRef) const { return m_charges.value(txnRef); }
    int totalCharges() const;
    // The vendor's reference a charge of txnRef got.
    static QString refNoOf(const QString &txnRef) { return QStringLiteral("RN-") + txnRef; }

    QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                QPointer<QWidget> context,
                                                DisplayCallback display) override;
    QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                            QPointer<QWidget> context) override;
    QCoro::Task<GetTxnResponse> getTransactionAsync(GetTxnRequest request) override;

private:
    Step nextStep();
    template<typename Response> Response approved(const QString &txnRef, double amount,
                                                  double surcharge, double tip,
                                                  const QString &currency) const;

    QList<Step> m_steps;
    QList<std::pair<PayTicketType, QString>> m_displays;
    QList<Call> m_calls;
    QHash<QString, int> m_charges;
    QHash<QString, PurchaseResponse> m_purchases;
    QHash<QString, RefundResponse> m_refunds;
};
