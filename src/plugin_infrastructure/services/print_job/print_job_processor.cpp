/*
 * Runs the queue once: it lists the due jobs of the configured store, prints them one after
 * another, then does the same for the cloud. For each job it settles the printer, reports a job
 * that is switched off as printed, and hands the rest to the print service. The provider type
 * travels with the job all the way to the callback, so an outcome is reported to the store the job
 * came from.
 */
#include "print_job_processor.h"

#include "common/logging/log_util.h"
#include "config/infrastructure_options.h"
#include "data/basic/print_parameters.h"
#include "dataservices/infra_error_codes.h"
#include "services/print/print_x_service.h"
#include "services/print/stored_printers.h"
#include "services/print_job/data/print_job_service.h"
#include "startup/infra_global.h"

#include <algorithm>

namespace {

// Picks the printer by precedence: the one carried in the job, then the one named by id, then this
// device's own when a machine is named. A job with a printer id never falls through to the
// machine's printer, even if the lookup finds nothing.
std::optional<TicketPrinter> printerOfJob(const PrintJobDTO &job)
{
    if (job.printer)
        return job.printer;
    const InfrastructurePrintSettings &settings = infraOptions().printSettings;
    if (job.printerId && !job.printerId->isEmpty())
        return settings.getPrinterById(*job.printerId);
    if (job.machineID && !job.machineID->isEmpty())
        return settings.getMatchinePrinter();
    return std::nullopt;
}

bool isEscKind(qint64 kind)
{
    return kind == PrintJobDTO::kindTerminalReceipt || kind == PrintJobDTO::kindSignatureSlip || kind == 21;
}

// Merchant receipts and declined receipts each have their own switch. The declined check is a
// case-sensitive search in businessAttach, and a job is skipped as soon as one of the two rules
// applies.
bool isSkipped(const PrintJobDTO &job, const PrintParameters &switches)
{
    if (job.jobKind.value_or(0) == PrintJobDTO::kindTerminalReceipt && !switches.printMerchantReceipt)
        return true;
    return job.businessAttach.value_or(QString()).contains(QStringLiteral("DECLINED"))
           && !switches.printDeclinedReceipt;
}

} // namespace

// Static, so that it can be passed to printTicket as a plain function. A failed answer becomes
// false with the store's message, so the caller has a single flag to test.
QCoro::Task<BooleanResult> PrintJobProcessor::_printedCallBack(PrintCompleteReq report, ProviderTypes providerType)
{
    PrintJobService service;
    auto task = service.printedCallBack(std::move(report), {.providerType = providerType});
    const ApiResponse<BooleanResult> answer = co_await task;
    if (answer.isSuccess() && answer.data)
        co_return *answer.data;
    BooleanResult refused;
    refused.result = false;
    refused.message = answer.message;
    co_return refused;
}

QCoro::Task<ApiResponse<QString>> PrintJobProcessor::printData()
{
    try {
        auto configured = printDataOf(ProviderTypes::config);
        const ApiResponse<QString> first = co_await configured;
        // Without print parameters the cloud pass could not print either, so the run ends here.
        // Any other answer, a failure included, still lets the cloud pass run, and its answer is
        // then the one returned.
        if (first.isSuccess() && first.data == QStringLiteral("init_first"))
            co_return first;
        auto cloud = printDataOf(ProviderTypes::cloud);
        co_return co_await cloud;
    } catch (const std::exception &e) {
        logE(QStringLiteral("Print jobs not printed"), exceptionText(e));
        co_return ApiResponse<QString>::failure(e);
    }
}

QCoro::Task<ApiResponse<QString>> PrintJobProcessor::printDataOf(ProviderTypes providerType)
{
    auto build = infraOptions().parameterSettings.buildPrintParameters();
    const std::optional<PrintParameters> switches = co_await build;
    if (!switches)
        co_return ApiResponse<QString>::success(QStringLiteral("init_first"));
    PrintJobActiveQuery query;
    query.machineID = infraOptions().deviceSettings.machineID.value_or(QString());
    query.forUnifiedScheduling = false;
    PrintJobService service;
    auto list = service.listActivePrintJobs(std::move(query), {.providerType = providerType});
    const ApiResponse<QList<PrintJobDTO>> jobs = co_await list;
    if (!jobs.isSuccess() || !jobs.data) {
        logD(QStringLiteral("Print jobs not listed: ") + jobs.message);
        co_return ApiResponse<QString>::failure(jobs.message);
    }
    // Jobs that name their printer by id find it among the devices as stored now.
    const bool byId = std::any_of(jobs.data->cbegin(), jobs.data->cend(), [](const PrintJobDTO &job) {
        return !job.printer && !job.printerId.value_or(QString()).isEmpty();
    });
    // The refresh has to come before the loop, because printerOfJob looks up ids in the settings;
    // it is left out when no job needs such a lookup.
    if (byId) {
        auto refresh = StoredPrinters::refresh();
        co_await refresh;
    }
    for (const PrintJobDTO &job : *jobs.data) {
        auto print = printJob(job, *switches, providerType);
        // Awaiting each job in turn keeps the list's order and lets one print finish before the
        // next starts.
        co_await print;
    }
    co_return ApiResponse<QString>::success(InfraErrorCodes::finished());
}

QCoro::Task<> PrintJobProcessor::printJob(PrintJobDTO job, PrintParameters switches, ProviderTypes providerType)
{
    std::optional<TicketPrinter> printer = printerOfJob(job);
    // Nothing is reported here, so the result and retry count stay as they are and the job is
    // offered again until it is too old.
    if (!printer)
        co_return;
    // Changes only this local copy of the printer; the job and the settings keep their mode.
    if (isEscKind(job.jobKind.value_or(0)))
        printer->mode = PrinterModeTypes::ESC;
    const QString jobId = job.jobId.value_or(QString());
    if (isSkipped(job, switches)) {
        PrintCompleteReq report;
        report.jobId = jobId;
        // Reporting a skipped job as printed takes it off the active list; otherwise each run
        // would find it again.
        report.printResult = PrintCompleteReq::printed;
        report.printMessage = QStringLiteral("success");
        auto callback = _printedCallBack(std::move(report), providerType);
        (void)co_await callback;
        co_return;
    }
    auto print = printXService().printTicket(jobId, std::move(*printer), job.businessAttach.value_or(QString()),
                                             providerType, &PrintJobProcessor::_printedCallBack);
    (void)co_await print;
}
