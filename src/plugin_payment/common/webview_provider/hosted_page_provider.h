#pragma once

#include "common/base_provider.h"
#include "common/clock.h"
#include "common/one_shot_result.h"
#include "common/status_check.h"
#include "common/status_dialog.h"
#include "common/webview_provider/eftpos_utils_view.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace payment {

// What the SPI and Worldline providers share: one purchase or refund at a
// time through the vendor's hosted page, delivered exactly once. A result
// naming another reference is dropped. A page that closes, reloads or stays
// silent for resultWindowMs with the operation waiting opens a status
// dialog: Retry shows the page again (or, with a look-up, asks the page),
// Close looks the transaction up until the page tells, or, without a
// look-up, ends "UNCONFIRMED".
class HostedPageProvider : public BaseProvider {
public:
    static constexpr qint64 resultWindowMs = 180'000;
    static constexpr qint64 queryTimeoutMs = 30'000;
    static constexpr qint64 outcomeWindowMs = 180'000;
    static inline const QString pageLeftText =
        QStringLiteral("The payment page ended before it reported a result.");
    static inline const QString checkingText = QStringLiteral("Checking the terminal…");

    HostedPageProvider(Vendor vendor, QString pageName, QPointer<QWidget> context);
    ~HostedPageProvider() override;

    void setPageContext(QPointer<QWidget> context) override;
    QPointer<QWidget> pageContext() const override { return m_pageContext; }

    const QString &pageName() const { return m_pageName; }
    StatusDialog *dialog() const { return m_dialog.get(); }
    bool waiting() const;

    // The vendor's page host from the deployment's "payment" object
    // ({"<vendor>": {"host": ...}}); throws PosError without one.
    static QString pageHost(const QString &vendor);

protected:
    struct Operation;

    QCoro::Task<PurchaseResponse> runPurchase(PurchaseRequest request, Json payload,
                                              bool canGoBack, DisplayCallback display,
                                              QPointer<QWidget> context);
    QCoro::Task<RefundResponse> runRefund(RefundRequest request, Json payload, bool canGoBack,
                                          QPointer<QWidget> context);
    // The page's answer to "getTransaction", its payload read as a result
    // by its type; nothing when the page says nothing within queryTimeoutMs.
    QCoro::Task<std::optional<GetTxnResponse>> queryPage();
    // The result inside a look-up, when the look-up found it and it names
    // the reference.
    static std::optional<PageTxnResult> resultFor(const std::optional<GetTxnResponse> &answer,
                                                  const QString &txnRef);
    // Every (re)load of the page runs this after the vendor's own ready work.
    void pageReady();

    virtual bool hasLookUp() const = 0;
    QPointer<QWidget> contextOr(QPointer<QWidget> given) const;

private:
    void begin(const std::shared_ptr<Operation> &op);
    void applyHooks();
    void onTxnResult(std::optional<PageTxnResult> result);
    void pageLeft(const std::shared_ptr<Operation> &op);
    QCoro::Task<> retryAsk(std::shared_ptr<Operation> op);
    void beginOutcomeCheck(const std::shared_ptr<Operation> &op);
    QCoro::Task<> checkOnce(std::shared_ptr<Operation> op);
    // By value: the caller may pass m_op, which settle resets.
    void finishPurchase(std::shared_ptr<Operation> op, PurchaseResponse result);
    void finishRefund(std::shared_ptr<Operation> op, RefundResponse result);
    void deliverFailed(std::shared_ptr<Operation> op, const QString &code,
                       const QString &text);
    void settle(std::shared_ptr<Operation> op);

    QString m_pageName;
    QPointer<QWidget> m_pageContext;
    std::shared_ptr<Operation> m_op;
    std::shared_ptr<OneShotResult<std::optional<GetTxnResponse>>> m_query;
    ClockTimer m_queryTimer;
    std::unique_ptr<StatusDialog> m_dialog;
    StatusCheck m_check;
    bool m_checkInFlight = false;
    // The close that follows a dropped report of another sale leaves the page up.
    bool m_foreignClose = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment
