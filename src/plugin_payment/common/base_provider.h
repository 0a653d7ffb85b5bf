#pragma once

#include "common/json.h"
#include "enums/pay_ticket_type.h"
#include "enums/vendor.h"
#include "models/get_txn_response.h"
#include "models/payment_requests.h"
#include "models/trans_response.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// One payment provider of the plug-in: the contract every vendor implements.
// A failed start is a thrown PosError; after the start a vendor reports
// failures in its own dialog or as a failed result. Each transaction call
// completes exactly once.
class BaseProvider {
public:
    // Receives the settings a vendor's settings dialog saved.
    using ConfigureDone = std::function<QCoro::Task<>(Json settings)>;
    // Called any number of times before a purchase's result: a payment link
    // to show, a signature receipt to print, or another receipt text.
    using DisplayCallback = std::function<void(PayTicketType type, QString value)>;

    explicit BaseProvider(Vendor vendor)
        : m_vendor(vendor)
    {
    }
    virtual ~BaseProvider() = default;

    Vendor vendor() const { return m_vendor; }
    const Json &settings() const { return m_settings; }

    // Applies the vendor's settings map; the base keeps it and does nothing more.
    virtual QCoro::Task<> init(Json settings, QPointer<QWidget> context = {});
    // True when the vendor is ready for transactions.
    virtual QCoro::Task<bool> connect();
    // Opens the vendor's settings dialog; the base, with no dialog, hands the
    // given settings straight to done.
    virtual QCoro::Task<> config(QPointer<QWidget> context, ConfigureDone done,
                                 Json settings = Json());
    // fresh is false when an earlier attempt with the same txnRef may have
    // reached the vendor; a vendor that can look it up answers that one.
    // The context is the page the vendor shows its status on.
    virtual QCoro::Task<PurchaseResponse> purchaseAsync(PurchaseRequest request, bool fresh,
                                                        QPointer<QWidget> context,
                                                        DisplayCallback display);
    virtual QCoro::Task<RefundResponse> refundAsync(RefundRequest request, bool fresh,
                                                    QPointer<QWidget> context);
    virtual QCoro::Task<GetTxnResponse> getTransactionAsync(GetTxnRequest request);
    // Shows the vendor's status dialog; vendors without one show nothing.
    virtual void showDisplayUI(QPointer<QWidget> context);
    // Where a hosted-page vendor opens its page; the others keep nothing.
    virtual void setPageContext(QPointer<QWidget> context) { Q_UNUSED(context); }
    virtual QPointer<QWidget> pageContext() const { return {}; }

    // The failed result of a request: its reference and amounts copied, and
    // the vendor's code and text where it gave them.
    static PurchaseResponse failedPurchase(const PurchaseRequest &request,
                                           const QString &responseCode = QString(),
                                           const QString &responseText = QString());
    static RefundResponse failedRefund(const RefundRequest &request,
                                       const QString &responseCode = QString(),
                                       const QString &responseText = QString());

    // Why an approval's figures cannot be; empty when they can. The amount,
    // surcharge, tip and cash-out are finite, not negative and whole cents;
    // the amount is more than nothing and at most what was asked, and each of
    // the others at most the request's whole (amount, surcharge, tip, cash-out).
    static QString approvalFault(const PurchaseRequest &request, const PurchaseResponse &result);
    static QString approvalFault(const RefundRequest &request, const RefundResponse &result);
    // The result as delivered, or, for an approval that cannot be, the
    // unconfirmed result: never approved and never failed, but looked up
    // before anything is charged again.
    static PurchaseResponse checkedApproval(const PurchaseRequest &request,
                                            PurchaseResponse result);
    static RefundResponse checkedApproval(const RefundRequest &request, RefundResponse result);

    // A result that is neither approved nor failed: the payment keeps its
    // reference pending and is looked up before anything is charged again.
    static inline const QString unconfirmedCode = QStringLiteral("UNCONFIRMED");
    // Its text for a card terminal; a gateway or the cash machine words its own.
    static inline const QString unconfirmedText = QStringLiteral(
        "The terminal did not confirm the result. Check its last transaction before charging "
        "again.");
    static inline const QString notUnderstoodText = QStringLiteral(
        "The approval could not be read. Check the last transaction before charging again.");

protected:
    Json m_settings = Json::object();

private:
    Vendor m_vendor;
};
