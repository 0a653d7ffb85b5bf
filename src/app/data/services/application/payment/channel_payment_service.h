#pragma once

#include "common/api_response.h"
#include "common/base_provider.h"
#include "data/business/channel_payment_transaction.h"
#include "dataservices/model/boolean_result.h"
#include "dataservices/model/eft/channel_pay_records.h"
#include "payment_center_service.h"
#include "services/print_job/model/print_job_dto.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// How a look-up at the terminal ended: only noSuccess says the terminal
// answered without a charge; failed says nothing about one.
enum class TerminalLookUp { succeeded, noSuccess, unsupported, failed };

// A receipt the terminal handed over, for this terminal's print-job queue.
struct ChannelReceiptJob {
    // 13 a merchant or other receipt, 14 one to be signed.
    qint64 jobKind = 13;
    QString businessAttach;
    QString machineID;
    QString opName;
};

// Runs one card-terminal or QR-gateway payment, refund or look-up through the
// plug-in and records its outcome on the payment-terminal activity. Made per
// call; the caller keeps it alive until the call ends.
class ChannelPaymentService : public PaymentCenterService {
public:
    static constexpr qint64 merchantReceiptJob = 13;
    static constexpr qint64 signReceiptJob = 14;

    // The terminal's own result; null when none came back. The payment screen
    // applies a succeeded one even when recording it failed, so that the
    // cashier is not led to charge the card again.
    using TerminalResult = std::shared_ptr<const TransResultFields>;
    using PaymentCallback = std::function<void(BooleanResult result, TerminalResult terminal)>;
    using TransactionCallback = std::function<QCoro::Task<>(TerminalResult payload)>;

    // A charge that may have reached the terminal but whose result it never
    // gave: no answer, not a failure. It is not recorded as failed, and the
    // tender keeps its reference, so the next Send or the next opening of the
    // order asks the terminal first.
    static bool isUnconfirmed(const TransResultFields &result);

    // Where the service reaches the screen, the customer display and the
    // print queue; tests and start-up replace them.
    struct Outlets {
        std::function<void(QString link, double amount)> sendPaymentUrl;
        std::function<QCoro::Task<bool>(ChannelReceiptJob job)> addPrintJob;
        std::function<void(QString link)> openPendingPage;
        std::function<void(QString message)> showMessage;
        std::function<QPointer<QWidget>()> context;
        std::function<void()> showLoading;
        std::function<void()> dismissLoading;
    };
    static Outlets &outlets();
    // The service's own outlets: the print queue, the message notice and the
    // current page; the pending page, the loading overlay and the customer
    // display do nothing until start-up sets the window's outlets.
    static Outlets ownOutlets();
    static void setWindowOutlets(Outlets outlets);
    [[nodiscard]] static QCoro::Task<bool> addReceiptPrintJob(ChannelReceiptJob job);
    static PrintJobDTO receiptPrintJob(const ChannelReceiptJob &job);
    // Back to the window's own outlets.
    static void resetOutlets();

    ChannelPaymentService(std::shared_ptr<BaseProvider> qrPayProvider,
                          std::shared_ptr<BaseProvider> eftPosProvider,
                          std::optional<qint64> currencyCode, qint64 eftPosType);

    // A payment (payAmount 0 or more) or a refund (below 0). Answers success
    // with a true result when the activity had already succeeded, else
    // nothing; the outcome goes to the callback.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>> payment(ChannelPayCommand command,
                                                                  PaymentCallback callback);
    using LookUp = TerminalLookUp;
    // Asks the terminal for an earlier transaction, records a succeeded one
    // and hands it to the callback.
    [[nodiscard]] QCoro::Task<LookUp> getTransaction(ChannelPayQuery query,
                                                     TransactionCallback callback);
    // The command of a refund with originalBuzTrxID set to the original
    // payment's activity; a failure reading the activities is thrown.
    [[nodiscard]] static QCoro::Task<ChannelPayCommand> filterBuzTrxID(ChannelPayCommand command);

    static QString currencyText(std::optional<qint64> currencyCode);
    // What the day log may keep of a result: no holder, receipts or payload,
    // the card number cut to its last four.
    static Json loggedForm(const TransResultFields &result);

private:
    std::shared_ptr<BaseProvider> _getProvider(std::optional<qint64> linkToDevice) const;
    QCoro::Task<> _doPurchase(ChannelPayCommand command, PaymentCallback callback);
    QCoro::Task<> _doRefund(ChannelPayCommand command, std::optional<QString> originalTxnId,
                            std::optional<double> originalBalance, PaymentCallback callback);
    QCoro::Task<> _processPaymentData(ChannelPayCommand command, PurchaseResponse response);
    QCoro::Task<> _processRefundPaymentData(ChannelPayCommand command, RefundResponse response);
    QCoro::Task<bool> _record(ChannelPaymentTransaction transaction, bool refund);
    static ChannelPaymentTransaction _assembleActiveReq(const ChannelPayCommand &command,
                                                        const TransResultFields &response);
    static ChannelPaymentTransaction _assembleRefundActiveReq(const ChannelPayCommand &command,
                                                              const TransResultFields &response);
    static void queueReceipt(ChannelReceiptJob job);
    static void fail(const PaymentCallback &callback, const QString &message);

    std::shared_ptr<BaseProvider> m_qrPayProvider;
    std::shared_ptr<BaseProvider> m_eftPosProvider;
    std::optional<qint64> m_currencyCode;
    qint64 m_eftPosType = 0;
};
