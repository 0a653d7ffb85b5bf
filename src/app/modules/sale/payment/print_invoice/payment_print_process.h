#pragma once

#include "data/enums/app_enums.h"
#include "data/enums/print_ticket_mode.h"
#include "data/model/print/email_model.h"
#include "services/print/model/print_commands.h"
#include "services/print/model/print_full_content.h"
#include "services/print/model/print_result.h"
#include "services/print/model/ticket_printer.h"

#include "common/api_response.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PaymentViewModel;

// What the print process asks of the bill's receipt and invoice builder.
class InvoiceContentSource {
public:
    virtual ~InvoiceContentSource() = default;
    [[nodiscard]] virtual QCoro::Task<PrintCommands> buildTemplateTicketContent() = 0;
    [[nodiscard]] virtual QCoro::Task<QByteArray> buildTicketContentImg() = 0;
    [[nodiscard]] virtual QCoro::Task<PrintCommands> buildGiftTicketTemplateContent() = 0;
    [[nodiscard]] virtual QCoro::Task<QByteArray> buildGiftTicketContentImg() = 0;
    // The A4 document as HTML; "1001" with a message when it cannot be made.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QString>> buildTemplateContent() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<EmailModel>> buildShareContent() = 0;
    [[nodiscard]] virtual QCoro::Task<> markInvoiceAsPrinted() = 0;
};

// What it asks of the job-list builder.
class JobListContentSource {
public:
    virtual ~JobListContentSource() = default;
    [[nodiscard]] virtual QCoro::Task<QList<PrintFullContent>> buildFullTemplateTicketContent() = 0;
    [[nodiscard]] virtual QCoro::Task<> markJobListAsPrinted() = 0;
};

// What it asks of the payment-slip builder (a payment of receivable bills).
class PaymentSlipContentSource {
public:
    virtual ~PaymentSlipContentSource() = default;
    [[nodiscard]] virtual QCoro::Task<PrintCommands> buildTemplateTicketContent() = 0;
    [[nodiscard]] virtual QCoro::Task<QByteArray> buildTicketContentImg() = 0;
    [[nodiscard]] virtual QCoro::Task<ApiResponse<QString>> buildTemplateContent() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<EmailModel>> buildShareContent() = 0;
};

// Makes the content builders of one document: the stored bill's own unless
// a test puts others in place; a slot that is not set yields no content.
struct PaymentPrintBuilders {
    std::function<std::unique_ptr<InvoiceContentSource>(std::optional<qint64> needBillID,
                                                        QString documentId, bool isFromCloud)>
        invoice;
    std::function<std::unique_ptr<JobListContentSource>(std::optional<qint64> needBillID,
                                                        QString documentId, bool isFromCloud)>
        jobList;
    std::function<std::unique_ptr<PaymentSlipContentSource>(QString requestID)> paymentSlip;

    static PaymentPrintBuilders &current();
    static PaymentPrintBuilders defaults();
};

// Prints, mails or shares one paid document: receipt, gift receipt, job
// lists, A4 invoice, the cash drawer. Each builder is made once per process
// object, so several outputs read the document once.
class PaymentPrintProcess {
public:
    static constexpr int receivablePaymentType = 4;

    PaymentPrintProcess(std::optional<qint64> needBillID, QString requestID,
                        std::optional<QString> clientNeedBillID, bool isFromCloud, int paymentType,
                        PrintTicketMode ticketMode);
    ~PaymentPrintProcess();
    PaymentPrintProcess(const PaymentPrintProcess &) = delete;
    PaymentPrintProcess &operator=(const PaymentPrintProcess &) = delete;

    // The result page's actions for the registered payment view model.
    static QCoro::Task<> printBuz(PrintContentTypes type, std::optional<TicketPrinter> printer);
    static QCoro::Task<> sendEmail(std::optional<QString> address);
    // The receivable bill the payment's prints are about, or none.
    static QCoro::Task<std::optional<QString>>
    getPrintClientNeedBillID(const PaymentViewModel &payment);
    // A process for the registered view model, as the result page makes it.
    static QCoro::Task<std::unique_ptr<PaymentPrintProcess>>
    forPayment(const PaymentViewModel &payment);

    // After a stored payment: the drawer, silently, and the automatic job
    // lists and receipt. Both take the payment's ids at the call, since the
    // request id is cleared when the result page closes.
    static QCoro::Task<> openDrawerAfterPayment(const PaymentViewModel &payment);
    static QCoro::Task<> autoPrintAllTicket(const PaymentViewModel &payment);

    QCoro::Task<> doPrintAction(PrintContentTypes type, std::optional<TicketPrinter> printer,
                                bool silence = false);
    QCoro::Task<ApiResponse<QString>> buildTemplateContent();
    QCoro::Task<> sendEmailAction(std::optional<QString> address);
    // printLayout: the system print dialog instead of sharing the file.
    QCoro::Task<> shareAction(bool printLayout);

    // The Reply-To mailboxes of a content: each valid address of its
    // comma-separated list under the sender's name; invalid ones are dropped.
    static QList<std::pair<QString, QString>> replyToMailboxes(const EmailModel &content);

    const QString &documentId() const { return m_documentId; }

private:
    InvoiceContentSource *invoiceProcessor();
    JobListContentSource *jobListProcess();
    PaymentSlipContentSource *paymentActivityProcess();
    QCoro::Task<PrintCommands> buildTicketContent();
    QCoro::Task<PrintCommands> buildGiftTicketContent();
    QCoro::Task<QList<PrintFullContent>> buildJobListFullContent();
    QCoro::Task<std::optional<EmailModel>> buildShareContent();
    QCoro::Task<PrintResult> runPrint(PrintContentTypes type, TicketPrinter *target,
                                      QString *message);

    std::optional<qint64> m_needBillID;
    QString m_requestID;
    std::optional<QString> m_clientNeedBillID;
    bool m_isFromCloud = false;
    int m_paymentType = 0;
    PrintTicketMode m_ticketMode = PrintTicketMode::graphic;
    QString m_documentId;
    std::unique_ptr<InvoiceContentSource> m_invoice;
    std::unique_ptr<JobListContentSource> m_jobList;
    std::unique_ptr<PaymentSlipContentSource> m_slip;
};
