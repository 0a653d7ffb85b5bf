/*
 * Turns a finished payment into its outputs: tickets, job lists, an A4 page, the drawer, a mail or
 * a shared PDF. The static entry points gather ids from a payment view model, resolve which bill
 * is meant and run an action on a process object that lives in their coroutine frame. Actions pick
 * a content source by payment type, let it build, and hand the result to the print, mail or share
 * service. User messages are collected while the loading indicator is up and shown after it is
 * dismissed.
 */
#include "payment_print_process.h"

#include "config/config_x_service.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/form/app_dialog_form.h"
#include "global_widgets/loading/app_loading.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"
#include "dataservices/ar_need_bill_service.h"
#include "services/mail/mail_service.h"
#include "services/print/html/html_converter.h"
#include "services/print/html/system_print_dialog.h"
#include "services/print/print_x_service.h"
#include "services/share/local_share_service.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include <QPageLayout>
#include <QPageSize>

#include <stdexcept>

namespace {

QString printText(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// A missing builder is reported as the builders report a missing document.
[[noreturn]] void noContent()
{
    // toStdString writes UTF-8 and the actions read what() back with fromUtf8, so a translated
    // text survives the trip through the exception.
    throw std::runtime_error(printText("data_not_exist").toStdString());
}

// One chunk: no pause is owed after it.
PrintCommands wrappedImage(QByteArray image)
{
    return PrintCommands(QList<QByteArray>{std::move(image)}, 0);
}

} // namespace

// The factories are built once, on the first call, and handed out by reference, so a replaced slot
// applies to the whole program. A process that has already made its source keeps that one.
PaymentPrintBuilders &PaymentPrintBuilders::current()
{
    static PaymentPrintBuilders builders = defaults();
    return builders;
}

PaymentPrintProcess::PaymentPrintProcess(std::optional<qint64> needBillID, QString requestID,
                                         std::optional<QString> clientNeedBillID, bool isFromCloud,
                                         int paymentType, PrintTicketMode ticketMode)
    : m_needBillID(needBillID)
    , m_requestID(std::move(requestID))
    , m_clientNeedBillID(std::move(clientNeedBillID))
    , m_isFromCloud(isFromCloud)
    , m_paymentType(paymentType)
    , m_ticketMode(ticketMode)
{
    // Reads the members because the parameters have been moved from by now. A non-empty bill id
    // wins: bill "B1" with request "R1" gives "B1", while an absent or empty bill id gives "R1".
    m_documentId =
        m_clientNeedBillID && !m_clientNeedBillID->isEmpty() ? *m_clientNeedBillID : m_requestID;
}

PaymentPrintProcess::~PaymentPrintProcess() = default;

namespace {

// The builder in slot, made on first use from make; none is a missing document.
template<typename Source, typename Make, typename... Args>
Source *madeOnce(std::unique_ptr<Source> &slot, const Make &make, const Args &...args)
{
    // The test on make guards against an empty std::function, whose call would throw
    // std::bad_function_call instead of the translated text.
    if (!slot && make)
        slot = make(args...);
    // Also catches a factory that returned null. The slot stays empty then, so the next call tries
    // again.
    if (!slot)
        noContent();
    // The slot keeps ownership; callers only borrow the pointer for as long as the process object
    // lives.
    return slot.get();
}

} // namespace

InvoiceContentSource *PaymentPrintProcess::invoiceProcessor()
{
    return madeOnce(m_invoice, PaymentPrintBuilders::current().invoice, m_needBillID, m_documentId,
                    m_isFromCloud);
}

JobListContentSource *PaymentPrintProcess::jobListProcess()
{
    return madeOnce(m_jobList, PaymentPrintBuilders::current().jobList, m_needBillID, m_documentId,
                    m_isFromCloud);
}

// Looks the slip up by request id even when a bill id is set, unlike the invoice and job-list
// sources, which use the resolved document id.
PaymentSlipContentSource *PaymentPrintProcess::paymentActivityProcess()
{
    return madeOnce(m_slip, PaymentPrintBuilders::current().paymentSlip, m_requestID);
}

// Chooses by where the payment was started: the bill page already knows its bill, the sales page
// has to ask for the unpaid invoice of the order, and other origins have none. An empty result
// makes the constructor fall back to the request id.
QCoro::Task<std::optional<QString>>
PaymentPrintProcess::getPrintClientNeedBillID(const PaymentViewModel &payment)
{
    if (payment.paymentFrom == PaymentFromEnum::arNeedPage) {
        std::optional<QString> bill = payment.clientEntityMainID;
        co_return bill;
    }
    if (payment.paymentFrom != PaymentFromEnum::salesPage)
        co_return std::nullopt;
    ArNeedBillService service;
    // The argument is evaluated before the wait and payment is not touched afterwards, so the
    // reference need not outlive the suspension.
    const ApiResponse<ArNeedBillDTO> answer =
        co_await service.getUnpaidInvoiceBySaleOrder(payment.entityCode.value_or(QString()));
    if (answer.hasSuccessData())
        co_return answer.data->clientNeedBillID;
    // A failed or empty answer is treated as no bill rather than as an error.
    co_return std::nullopt;
}

QCoro::Task<std::unique_ptr<PaymentPrintProcess>>
PaymentPrintProcess::forPayment(const PaymentViewModel &payment)
{
    // Read before the first wait: the view model may move on meanwhile.
    const QString requestID = payment.paymentRequestID.value_or(QString());
    const bool fromCloud = payment.isFromCloud;
    const int paymentType = payment.paymentType;
    const std::optional<QString> bill = co_await getPrintClientNeedBillID(payment);
    co_return std::make_unique<PaymentPrintProcess>(std::nullopt, requestID, bill, fromCloud,
                                                    paymentType, configXService().printMode);
}

// Does nothing when no payment view model is registered. The shared pointer and the process both
// sit in this coroutine's frame, which keeps them alive until the awaited action has finished
// using them.
QCoro::Task<> PaymentPrintProcess::printBuz(PrintContentTypes type,
                                            std::optional<TicketPrinter> printer)
{
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::find<PaymentViewModel>();
    if (!payment)
        co_return;
    std::unique_ptr<PaymentPrintProcess> process = co_await forPayment(*payment);
    co_await process->doPrintAction(type, std::move(printer));
}

QCoro::Task<> PaymentPrintProcess::sendEmail(std::optional<QString> address)
{
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::find<PaymentViewModel>();
    if (!payment)
        co_return;
    std::unique_ptr<PaymentPrintProcess> process = co_await forPayment(*payment);
    co_await process->sendEmailAction(std::move(address));
}

// Reads its ids and builds the process before the first wait. No bill lookup is made: payment type
// 6 brings its bill id along, and opening the drawer builds no content anyway.
QCoro::Task<> PaymentPrintProcess::openDrawerAfterPayment(const PaymentViewModel &payment)
{
    const std::optional<QString> bill =
        payment.paymentType == 6 ? payment.clientEntityMainID : std::optional<QString>();
    PaymentPrintProcess process(std::nullopt, payment.paymentRequestID.value_or(QString()), bill,
                                false, payment.paymentType, configXService().printMode);
    // With silence set, a drawer that is not configured raises no dialog.
    co_await process.doPrintAction(PrintContentTypes::drawer, std::nullopt, true);
}

QCoro::Task<> PaymentPrintProcess::autoPrintAllTicket(const PaymentViewModel &payment)
{
    // The two switches are copied out before any wait, so one run acts on one state of the
    // settings.
    const ConfigXService &config = configXService();
    const bool jobLists = config.autoPrintJobList;
    const bool receipt = config.autoPrintTicket;
    if (!jobLists && !receipt)
        co_return;
    // Copied before the lookup below can suspend, because payment may have changed by the time it
    // resumes.
    const QString requestID = payment.paymentRequestID.value_or(QString());
    const bool fromCloud = payment.isFromCloud;
    const int paymentType = payment.paymentType;
    std::optional<QString> bill;
    // Type 6 takes the bill straight from the payment and skips the service call.
    if (paymentType == 6)
        bill = payment.clientEntityMainID;
    else
        bill = co_await getPrintClientNeedBillID(payment);
    // One process for both, so the document is read once.
    PaymentPrintProcess process(std::nullopt, requestID, bill, fromCloud, paymentType,
                                configXService().printMode);
    try {
        // Job lists go first because a successful receipt print marks the job lists as printed
        // too; in the other order they would be built after that mark. An exception while printing
        // them is caught inside doPrintAction, so the receipt is still tried.
        if (jobLists)
            co_await process.doPrintAction(PrintContentTypes::printJoblist,
                                           configXService().defaultPrinter, true);
        if (receipt)
            co_await process.doPrintAction(PrintContentTypes::printTicket,
                                           configXService().defaultPrinter, true);
    } catch (const std::exception &e) {
        // Clears the indicator that an interrupted action may have left on screen.
        AppLoading::dismiss();
        logE(QStringLiteral("autoPrintAllTicket"), e);
    }
}

// Two choices combine: payment type 4 reads the payment slip and other types the invoice, then
// command mode returns the builder's commands as they are, while other modes wrap one image as a
// single chunk.
QCoro::Task<PrintCommands> PaymentPrintProcess::buildTicketContent()
{
    const bool command = m_ticketMode == PrintTicketMode::command;
    if (m_paymentType == receivablePaymentType) {
        PaymentSlipContentSource *slip = paymentActivityProcess();
        if (command)
            co_return co_await slip->buildTemplateTicketContent();
        co_return wrappedImage(co_await slip->buildTicketContentImg());
    }
    InvoiceContentSource *invoice = invoiceProcessor();
    if (command)
        co_return co_await invoice->buildTemplateTicketContent();
    co_return wrappedImage(co_await invoice->buildTicketContentImg());
}

// Gift receipts come from the invoice source whatever the payment type, since the slip source
// offers none.
QCoro::Task<PrintCommands> PaymentPrintProcess::buildGiftTicketContent()
{
    InvoiceContentSource *invoice = invoiceProcessor();
    if (m_ticketMode == PrintTicketMode::command)
        co_return co_await invoice->buildGiftTicketTemplateContent();
    co_return wrappedImage(co_await invoice->buildGiftTicketContentImg());
}

QCoro::Task<QList<PrintFullContent>> PaymentPrintProcess::buildJobListFullContent()
{
    co_return co_await jobListProcess()->buildFullTemplateTicketContent();
}

// Follows the same split as the ticket: type 4 gives the slip's HTML, other types the invoice's.
QCoro::Task<ApiResponse<QString>> PaymentPrintProcess::buildTemplateContent()
{
    if (m_paymentType == receivablePaymentType)
        co_return co_await paymentActivityProcess()->buildTemplateContent();
    co_return co_await invoiceProcessor()->buildTemplateContent();
}

QCoro::Task<std::optional<EmailModel>> PaymentPrintProcess::buildShareContent()
{
    if (m_paymentType == receivablePaymentType)
        co_return co_await paymentActivityProcess()->buildShareContent();
    co_return co_await invoiceProcessor()->buildShareContent();
}

// Sends one output type to its print service call. The target must not be null for the drawer and
// the two ticket types, which dereference it; doPrintAction checks this beforehand. Job lists and
// A4 ignore it, so null is fine there.
QCoro::Task<PrintResult> PaymentPrintProcess::runPrint(PrintContentTypes type,
                                                       TicketPrinter *target, QString *message)
{
    PrintXService &service = printXService();
    switch (type) {
    case PrintContentTypes::drawer:
        co_return co_await service.openDrawer(*target);
    case PrintContentTypes::printTicket:
        // The service receives a callback instead of finished content. It captures this, so the
        // process must live until the print task completes, which the awaiting callers ensure.
        co_return co_await service.printTicketCommand(*target,
                                                      [this] { return buildTicketContent(); });
    case PrintContentTypes::printGiftTicket:
        co_return co_await service.printTicketCommand(*target,
                                                      [this] { return buildGiftTicketContent(); });
    case PrintContentTypes::printJoblist:
        co_return co_await service.printTicketFullCommand(
            [this] { return buildJobListFullContent(); });
    case PrintContentTypes::printA4: {
        const ApiResponse<QString> html = co_await buildTemplateContent();
        if (!html.isSuccess() || !html.data) {
            *message = html.message;
            // The reason travels through message and the result's own text stays empty, which lets
            // the caller show a build failure as a dialog and a printer failure as a toast.
            co_return PrintResult{false, QString()};
        }
        co_return co_await service.printNormal(*html.data, configXService().landscapeInvoiceEnable);
    }
    }
    // Reached only by a type that has no case above.
    co_return PrintResult{false, QString()};
}

// Runs one output from start to finish. A given printer takes precedence over the configured
// default. Silence suppresses the dialogs, but a message returned by the printer still appears as
// a toast.
QCoro::Task<> PaymentPrintProcess::doPrintAction(PrintContentTypes type,
                                                 std::optional<TicketPrinter> printer, bool silence)
{
    AppLoading::show();
    // Messages are stored and shown at the end because C++ does not allow co_await inside a catch
    // handler, and because a dialog should not open under the loading indicator.
    QString dialog;
    QString toast;
    try {
        // A copy in the coroutine frame: runPrint gets its address, and a change of the default
        // printer during the wait cannot affect this job.
        std::optional<TicketPrinter> target = printer ? printer : configXService().defaultPrinter;
        const bool ticketMethod =
            type == PrintContentTypes::printTicket || type == PrintContentTypes::printGiftTicket;
        // Job lists and A4 pass this check without a printer, since runPrint does not use the
        // target for them.
        if ((ticketMethod || type == PrintContentTypes::drawer) && !target) {
            if (!silence)
                dialog = printText(ticketMethod ? "should_config_printer" : "should_config_drawer");
        } else {
            QString buildFailure;
            const PrintResult result =
                co_await runPrint(type, target ? &*target : nullptr, &buildFailure);
            // Tested before the result, because a failed A4 build also returns an unsuccessful
            // result and would otherwise lose its message.
            if (!buildFailure.isEmpty()) {
                if (!silence)
                    dialog = buildFailure;
            } else if (!result.success && !result.message.isEmpty()) {
                toast = result.message;
            } else if (result.success && type == PrintContentTypes::printTicket) {
                // Later prints of this bill are copies.
                co_await invoiceProcessor()->markInvoiceAsPrinted();
                co_await jobListProcess()->markJobListAsPrinted();
            }
        }
    } catch (const std::exception &e) {
        if (!silence) {
            logE(QStringLiteral("doPrintAction error: ") + QString::fromUtf8(e.what()) +
                 QStringLiteral(", stackTrace: "));
            dialog = QString::fromUtf8(e.what());
        }
    }
    AppLoading::dismiss();
    // After the loading is gone: the toast takes its place, and dismissing
    // the loading would take the toast with it.
    if (!toast.isEmpty())
        AppLoading::showToast(toast);
    if (!dialog.isEmpty())
        co_await AppDialog::showMessageDialog(dialog);
}

// Splits on commas and trims, so "one, , two" gives the candidates "one" and "two"; the blank
// between them is skipped without a log entry. Order and duplicates are kept.
QList<std::pair<QString, QString>> PaymentPrintProcess::replyToMailboxes(const EmailModel &content)
{
    QList<std::pair<QString, QString>> mailboxes;
    if (content.replyTo.isEmpty())
        return mailboxes;
    for (const QString &part : content.replyTo.split(u',')) {
        const QString address = part.trimmed();
        if (address.isEmpty())
            continue;
        if (!isValidEmailAddress(address)) {
            // The log names the problem but not the address itself.
            logI(
                QStringLiteral("sendEmailAction: a Reply-To address is not valid and is left out"));
            continue;
        }
        mailboxes.append({content.senderName, address});
    }
    return mailboxes;
}

// Checks a prefilled address, lets the user confirm or change it, then builds the content and
// sends it. A prefilled address that is not valid ends the action before the entry dialog opens;
// an absent or empty one simply opens it blank.
QCoro::Task<> PaymentPrintProcess::sendEmailAction(std::optional<QString> address)
{
    if (address && !address->isEmpty() && !isValidEmailAddress(*address)) {
        co_await AppDialog::showMessageDialog(printText("email_validate_error"));
        co_return;
    }
    const std::optional<QString> entered =
        co_await AppDialog::showFor<QString>(new EmailDialogWidget(address.value_or(QString())));
    // A dismissed dialog and an empty entry both count as cancelling, and nothing has been built
    // yet.
    if (!entered || entered->isEmpty())
        co_return;
    AppLoading::show();
    QString dialog;
    try {
        const std::optional<EmailModel> content = co_await buildShareContent();
        if (content) {
            SendEmailOptions options;
            options.htmlBody = content->htmlBody;
            for (const auto &[name, mailbox] : replyToMailboxes(*content))
                options.replyTo.append(MailAddress{name, mailbox});
            const std::shared_ptr<MailService> located = ServiceLocator::find<MailService>();
            // Copies the registered service, or uses a default-constructed one when none is
            // registered.
            const MailService mail = located ? *located : MailService();
            const PrintResult sent =
                co_await mail.sendEmail(*entered, content->pdfBytes, content->fileName,
                                        content->senderName, content->subject, options);
            // A success always gets some confirmation, the generic text if the service gave none.
            // A failure shows the service's own text.
            if (sent.success)
                dialog = sent.message.isEmpty() ? printText("processed_success") : sent.message;
            else
                dialog = sent.message;
        }
    } catch (const std::exception &e) {
        dialog = QString::fromUtf8(e.what());
    }
    AppLoading::dismiss();
    if (!dialog.isEmpty())
        co_await AppDialog::showMessageDialog(dialog);
}

// Shares the built PDF, or with printLayout renders the content's HTML to a new PDF for the system
// print dialog. Both routes require the content to carry PDF bytes, even though the print route
// does not send those.
QCoro::Task<> PaymentPrintProcess::shareAction(bool printLayout)
{
    AppLoading::show();
    QString dialog;
    try {
        const std::optional<EmailModel> content = co_await buildShareContent();
        // Dismissed before the system's print or share window opens, so the indicator does not
        // stay up behind it.
        AppLoading::dismiss();
        if (content && !content->pdfBytes.isEmpty()) {
            if (printLayout) {
                SystemPrintDialog *system = SystemPrintDialog::instance();
                // Thrown so that the handler below turns it into the same kind of dialog as a
                // failed build.
                if (!system)
                    throw std::runtime_error("Printer is not exists.");
                // The same layout goes to the conversion and to the print call, so the pages are
                // rendered for the paper they are printed on.
                const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
                HtmlConverter converter;
                const QByteArray pdf = co_await converter.convertToPDF(content->htmlContent, a4);
                co_await system->print(pdf, a4);
            } else {
                std::shared_ptr<ShareService> share = ServiceLocator::find<ShareService>();
                // Without a registered share service, a local one is made; the shared pointer
                // keeps it alive across the wait.
                if (!share)
                    share = LocalShareService::openWith();
                co_await share->sharePdf(content->pdfBytes, content->fileName, content->subject);
            }
        }
    } catch (const std::exception &e) {
        dialog = QString::fromUtf8(e.what());
    }
    // Needed for the path where building the content threw before the first dismissal.
    AppLoading::dismiss();
    if (!dialog.isEmpty())
        co_await AppDialog::showMessageDialog(dialog);
}
