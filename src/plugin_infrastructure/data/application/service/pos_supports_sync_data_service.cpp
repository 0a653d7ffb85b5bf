#include "pos_supports_sync_data_service.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "config/infrastructure_options.h"
#include "data/application/service/pub_sync_data_service.h"
#include "provider/db_data_provider.h"
#include "startup/infra_global.h"
#include "utils/time/time_text.h"

namespace {

constexpr qint64 s_logs = 1;
constexpr qint64 s_database = 2;

// Outside text in a log line without its line breaks.
QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString required(const std::optional<QString> &value, const QString &what)
{
    if (!value || value->trimmed().isEmpty())
        throw PosError(QStringLiteral("The %1 is not set.").arg(what));
    return *value;
}

} // namespace

PosSupportsSyncDataService::PosSupportsSyncDataService()
    : PosSupportsSyncDataService(DbDataProvider::instance(), MailService(),
                                 SupportRecipients::fromSecretStore(SecretStore::instance()))
{
}

PosSupportsSyncDataService::PosSupportsSyncDataService(DbDataProvider &db, MailService mail,
                                                       SupportRecipients recipients)
    : m_db(db)
    , m_mail(std::move(mail))
    , m_recipients(std::move(recipients))
{
}

QCoro::Task<ApiResponse<bool>> PosSupportsSyncDataService::processPosPush()
{
    try {
        // One time for the whole run: in the names and as localFinishTime.
        const QString requestTime = TimeText::nowLocalText();
        const InfrastructureOptions &options = infraOptions();
        const QString dept = required(options.deptCode, QStringLiteral("department code"));
        const QString machine =
            required(options.deviceSettings.machineID, QStringLiteral("machine id"));

        PubSyncDataService pub;
        auto listing = pub.cloudPosPushRequestList(dept, machine);
        const ApiResponse<QList<PosSupportsBrief>> requests = co_await listing;
        if (!requests.hasSuccessData()) {
            logD(QStringLiteral("Push processPosPush: no requests fetched: ") + requests.message);
            co_return ApiResponse<bool>::success(true);
        }
        for (PosSupportsBrief request : *requests.data) {
            const QString recipient =
                required(request.sendEmail, QStringLiteral("recipient of support request"));
            std::optional<ApiResponse<bool>> answer;
            if (request.buzType == s_logs) {
                auto task = processPosPushLog(requestTime, recipient);
                answer = co_await task;
            } else if (request.buzType == s_database) {
                auto task = pushDBToSupport(requestTime, recipient);
                answer = co_await task;
            }
            if (!answer || !answer->data.value_or(false))
                continue;
            request.localFinishTime = requestTime;
            auto marking = pub.posPushMarkComplete(request);
            (void)co_await marking;
        }
        co_return ApiResponse<bool>::success(true);
    } catch (const std::exception &e) {
        logD(QStringLiteral("Push processPosPush job error.") + exceptionText(e));
        co_return ApiResponse<bool>::failure(e);
    }
}

QCoro::Task<ApiResponse<bool>> PosSupportsSyncDataService::pushDBToSupport(QString requestTime,
                                                                           QString recipient)
{
    try {
        if (refused(recipient))
            co_return ApiResponse<bool>::success(false);
        auto archiving =
            SupportArchive::database(m_db, archiveName(requestTime, QStringLiteral("db.zip")));
        std::optional<SupportArchive::Archive> archive = co_await archiving;
        if (!archive)
            co_return ApiResponse<bool>::success(false);
        auto sending = mail(recipient, std::move(*archive), QStringLiteral("DB"));
        co_return ApiResponse<bool>::success(co_await sending);
    } catch (const std::exception &e) {
        logD(QStringLiteral("Push DB job error.") + exceptionText(e));
        co_return ApiResponse<bool>::success(false);
    }
}

QCoro::Task<ApiResponse<bool>> PosSupportsSyncDataService::processPosPushLog(QString requestTime,
                                                                             QString recipient)
{
    try {
        if (refused(recipient))
            co_return ApiResponse<bool>::success(false);
        auto archiving = SupportArchive::logs(archiveName(requestTime, QStringLiteral("log.zip")));
        std::optional<SupportArchive::Archive> archive = co_await archiving;
        if (!archive)
            co_return ApiResponse<bool>::success(false);
        auto sending = mail(recipient, std::move(*archive), QStringLiteral("logs"));
        co_return ApiResponse<bool>::success(co_await sending);
    } catch (const std::exception &e) {
        logD(QStringLiteral("Push Log job error.") + exceptionText(e));
        co_return ApiResponse<bool>::success(false);
    }
}

QString PosSupportsSyncDataService::archiveName(const QString &requestTime,
                                                const QString &suffix) const
{
    const InfrastructureOptions &options = infraOptions();
    return SupportArchive::cleanAttachmentName(
        options.merchantID.value_or(QString()) + QLatin1Char('(') +
        options.deptName.value_or(QString()) + QStringLiteral(")-(") +
        options.deviceSettings.machineID.value_or(QString()) + QStringLiteral(")-(") + requestTime +
        QStringLiteral(")-") + suffix);
}

QCoro::Task<bool> PosSupportsSyncDataService::mail(QString recipient,
                                                   SupportArchive::Archive archive, QString subject)
{
    auto sending = send(std::move(recipient), std::move(archive), std::move(subject));
    const PrintResult result = co_await sending;
    co_return result.success;
}

QCoro::Task<PrintResult> PosSupportsSyncDataService::mailToSupport(SupportArchive::Archive archive,
                                                                   QString subject)
{
    if (m_recipients.address.trimmed().isEmpty())
        co_return PrintResult{false, QStringLiteral("no support address is configured")};
    auto sending = send(m_recipients.address, std::move(archive), std::move(subject));
    co_return co_await sending;
}

QCoro::Task<PrintResult> PosSupportsSyncDataService::send(QString recipient,
                                                          SupportArchive::Archive archive,
                                                          QString subject)
{
    logI(QStringLiteral("Support upload %1 (%2) to %3")
             .arg(subject, archive.fileName, printable(recipient)));
    // The department name comes from the cloud; it must not end the header.
    const QString sender =
        SupportArchive::cleanAttachmentName(infraOptions().deptName.value_or(QString()));
    SendEmailOptions options;
    options.attachmentType = QStringLiteral("application/zip");
    auto sending =
        m_mail.sendEmail(recipient, std::move(archive.bytes), archive.fileName,
                         sender.isEmpty() ? std::nullopt : std::optional<QString>(sender), subject,
                         std::move(options));
    const PrintResult result = co_await sending;
    if (!result.success)
        logI(QStringLiteral("Support upload %1 to %2 failed: %3")
                 .arg(subject, printable(recipient), result.message));
    co_return result;
}

bool PosSupportsSyncDataService::refused(const QString &recipient) const
{
    if (m_recipients.allows(recipient))
        return false;
    logI(QStringLiteral("Support upload refused: %1 is not a support recipient")
             .arg(printable(recipient)));
    return true;
}
