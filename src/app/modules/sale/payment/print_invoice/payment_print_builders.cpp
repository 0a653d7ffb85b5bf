/*
 * Adapts the stored document's own builders to the three source interfaces the print process works
 * with, and supplies the factories that make them. Each adapter owns one builder by value and
 * hands its task straight through, so control goes from the print process through a factory to an
 * adapter and on to the builder. The factories keep nothing; reuse is up to the caller that holds
 * the returned pointer.
 */
#include "payment_print_process.h"

#include "modules/ar/arneed/invoice_process.h"
#include "modules/ar/arneed/joblist_process.h"
#include "modules/ar/arneed/payment_activity_process.h"

namespace {

// The bill's own builders behind the print process's three sources.
class StoredInvoiceSource : public InvoiceContentSource {
public:
    StoredInvoiceSource(std::optional<qint64> needBillID, QString documentId, bool isFromCloud)
        : m_processor(needBillID, std::move(documentId), isFromCloud)
    {
    }
    // The task comes from the member builder and is returned unawaited, so this source has to stay
    // alive until the caller has finished awaiting it.
    QCoro::Task<PrintCommands> buildTemplateTicketContent() override
    {
        return m_processor.buildTemplateTicketContent();
    }
    QCoro::Task<QByteArray> buildTicketContentImg() override
    {
        return m_processor.buildTicketContentImg();
    }
    QCoro::Task<PrintCommands> buildGiftTicketTemplateContent() override
    {
        return m_processor.buildGiftTicketTemplateContent();
    }
    QCoro::Task<QByteArray> buildGiftTicketContentImg() override
    {
        return m_processor.buildGiftTicketContentImg();
    }
    QCoro::Task<ApiResponse<QString>> buildTemplateContent() override
    {
        return m_processor.buildTemplateContent();
    }
    QCoro::Task<std::optional<EmailModel>> buildShareContent() override
    {
        return m_processor.buildShareContent();
    }
    QCoro::Task<> markInvoiceAsPrinted() override { return m_processor.markInvoiceAsPrinted(); }

private:
    // Held by value, so successive builds and the printed mark all go through the same builder
    // object.
    InvoiceProcessor m_processor;
};

// Takes the same three keys as the invoice source, but yields a list of print contents instead of
// one command set.
class StoredJobListSource : public JobListContentSource {
public:
    StoredJobListSource(std::optional<qint64> needBillID, QString documentId, bool isFromCloud)
        : m_process(needBillID, std::move(documentId), isFromCloud)
    {
    }
    QCoro::Task<QList<PrintFullContent>> buildFullTemplateTicketContent() override
    {
        return m_process.buildFullTemplateTicketContent();
    }
    QCoro::Task<> markJobListAsPrinted() override { return m_process.markJobListAsPrinted(); }

private:
    JobListProcess m_process;
};

// Keyed by the payment request alone, and without a printed mark to set.
class StoredPaymentSlipSource : public PaymentSlipContentSource {
public:
    explicit StoredPaymentSlipSource(QString requestID)
        : m_process(std::move(requestID))
    {
    }
    QCoro::Task<PrintCommands> buildTemplateTicketContent() override
    {
        return m_process.buildTemplateTicketContent();
    }
    QCoro::Task<QByteArray> buildTicketContentImg() override
    {
        return m_process.buildTicketContentImg();
    }
    QCoro::Task<ApiResponse<QString>> buildTemplateContent() override
    {
        return m_process.buildTemplateContent();
    }
    QCoro::Task<std::optional<EmailModel>> buildShareContent() override
    {
        return m_process.buildShareContent();
    }

private:
    PaymentActivityProcess m_process;
};

} // namespace

PaymentPrintBuilders PaymentPrintBuilders::defaults()
{
    PaymentPrintBuilders builders;
    // Captures nothing, so it can be called again for other documents; each call gives the caller
    // a new source to own.
    builders.invoice = [](std::optional<qint64> needBillID, QString documentId, bool isFromCloud) {
        return std::make_unique<StoredInvoiceSource>(needBillID, std::move(documentId),
                                                     isFromCloud);
    };
    builders.jobList = [](std::optional<qint64> needBillID, QString documentId, bool isFromCloud) {
        return std::make_unique<StoredJobListSource>(needBillID, std::move(documentId),
                                                     isFromCloud);
    };
    builders.paymentSlip = [](QString requestID) {
        return std::make_unique<StoredPaymentSlipSource>(std::move(requestID));
    };
    // All three slots are filled here, so with these defaults no lookup fails for want of a
    // factory.
    return builders;
}
