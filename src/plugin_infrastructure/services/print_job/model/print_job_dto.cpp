/*
 * Describes how a print job is read from and written to JSON and its table row. One schema serves
 * both uses: each field names its key, its member and its column, and the table part adds indexes
 * and column order. The printer is the exception, since it is an object in memory but JSON text
 * under its key, so it goes through its own reader and writer.
 */
#include "print_job_dto.h"

template class RecordSchema<PrintJobDTO>;

static_assert(TableRecord<PrintJobDTO>, "the provider reads and writes PrintJobDTO rows");

namespace {

// Turns the stored text back into a printer. Null, an empty string, text that does not parse and
// JSON other than an object all give no printer, so one bad value does not stop the whole job from
// being read.
std::optional<TicketPrinter> printerOfText(const Json &value)
{
    if (!value.is_string() || value.get_ref<const std::string &>().empty())
        return std::nullopt;
    // With exceptions switched off, a parse error gives a discarded value, which the object check
    // below turns away.
    const Json parsed = Json::parse(value.get_ref<const std::string &>(), nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    // A record that does not read leaves the job to the other printer rules.
    try {
        return TicketPrinter::fromJson(parsed);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

const RecordSchema<PrintJobDTO> &PrintJobDTO::schema()
{
    using F = Fields<PrintJobDTO>;
    using R = PrintJobDTO;
    // Shared form of the boolean columns: the SQL type and version vary, while reading and writing
    // stay the same for each flag.
    const auto flag = [](QString key, bool R::*member, const char *sqlType, double version) {
        return F::flag(std::move(key), member, FlagRead::trueOrOneElseFalse, FlagWrite::trueFalse)
            .column(QString::fromLatin1(sqlType), version);
    };
    // A new stored field needs an entry in the field list and its name in columnsInOrder; the two
    // lists are ordered differently.
    static const RecordSchema<PrintJobDTO> s{
        QStringLiteral("PrintJobDTO"),
        // Each run asks for one machine's recent jobs: the last index keeps
        // that read off a full scan.
        StoredTable(QStringLiteral("gy_printjob"), 1.0)
            .indexes(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS ix_printjob_jobkind ON %1 (jobKind);"
                "CREATE INDEX IF NOT EXISTS ix_printjob_printresult ON %1 (printResult);"
                "CREATE INDEX IF NOT EXISTS ix_printjob_machine_createat ON %1 (machineID, createAt);"))
            .columnsInOrder({"jobId", "invokeType", "jobKind", "businessNo", "businessAttach",
                             "printAll", "isReprint", "machineID", "printerJson", "printerId",
                             "isUnifiedScheduling", "printer", "copies", "retryTimes", "opName",
                             "printResult", "printMessage", "createAt", "updateAt"}),
        {
            F::text("jobId", &R::jobId).column("nvarchar(50)").primaryKey(),
            F::integer("invokeType", &R::invokeType).column("INT"),
            F::integer("jobKind", &R::jobKind).column("INT"),
            F::text("businessNo", &R::businessNo).column("nvarchar(50)"),
            F::text("businessAttach", &R::businessAttach).column("nvarchar(50)"),
            flag("printAll", &R::printAll, "BOOLEAN", 1),
            flag("isReprint", &R::isReprint, "BOOLEAN", 1),
            F::text("machineID", &R::machineID).column("nvarchar(50)"),
            F::custom(
                 "printerJson",
                 [](R &job, const Json &value) { job.printer = printerOfText(value); },
                 [](const R &job) {
                     // The printer is dumped to a string, not nested as an object, because
                     // printerOfText accepts only a string.
                     return job.printer ? Json(job.printer->toJson().dump()) : Json(nullptr);
                 },
                 [](R &job) { job.printer.reset(); })
                .column("TEXT", 1.1)
                .whenPresent(),
            flag("isUnifiedScheduling", &R::isUnifiedScheduling, "INT", 1.1),
            F::text("printerId", &R::printerId).column("nvarchar(50)", 1.1),
            F::integer("copies", &R::copies).column("INT"),
            F::text("opName", &R::opName).column("nvarchar(50)"),
            F::text("createAt", &R::createAt).column("nvarchar(50)"),
            F::integer("printResult", &R::printResult).column("INT"),
            F::text("updateAt", &R::updateAt).column("nvarchar(50)"),
            F::text("printMessage", &R::printMessage).column("nvarchar(50)"),
            F::integer("retryTimes", &R::retryTimes).column("INT"),
            F::columnOnly("printer").column("TEXT"),
        }};
    return s;
}

namespace {
// Calls schema() during static initialization, so it is built without waiting for a first reader
// or writer of jobs.
[[maybe_unused]] const auto &s_printJobSchema = PrintJobDTO::schema();
} // namespace
