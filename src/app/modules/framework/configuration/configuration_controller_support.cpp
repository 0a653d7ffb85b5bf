/*
 * Mails the logs or the database to support, and handles the switch that clears the local cache.
 * Both uploads share one coroutine that builds the archive, sends it and reports the outcome in a
 * single message. The cache switch changes the state only after the operator has confirmed. These
 * coroutines can be suspended for long, so they copy the shared alive flag before their first
 * await and check it before they touch the controller again.
 */
#include "configuration_controller.h"

#include "common/logging/log_util.h"
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "data/application/data_sync/push_waiting_rows.h"
#include "data/application/service/pos_supports_sync_data_service.h"
#include "data/application/service/support_archive.h"
#include "plugin_payment.h"
#include "provider/db_data_provider.h"
#include "utils/text_tables.h"

namespace {

// "<merchant>(<department>)-<suffix>", fit for a header.
QString attachmentName(const QString &suffix)
{
    // For merchant "M1", department "Shop" and suffix "db.zip", the text handed to the cleaning
    // step is "M1(Shop)-db.zip".
    const ConfigXService &running = configXService();
    return SupportArchive::cleanAttachmentName(running.merchantID + QLatin1Char('(') + running.deptName +
                                               QStringLiteral(")-") + suffix);
}

} // namespace

QCoro::Task<> ConfigurationController::pushLogToSupport()
{
    co_await uploadToSupport(false);
}

QCoro::Task<> ConfigurationController::pushDBToSupport()
{
    co_await uploadToSupport(true);
}

QCoro::Task<> ConfigurationController::uploadToSupport(bool database)
{
    std::shared_ptr<bool> alive = m_alive;
    // The registered relay where start-up put one, else the SecretStore's.
    const std::shared_ptr<MailService> located = ServiceLocator::find<MailService>();
    PosSupportsSyncDataService support(DbDataProvider::instance(), located ? *located : MailService(),
                                       SupportRecipients::fromSecretStore(SecretStore::instance()));
    // No recipient of our own: nothing is built or sent.
    if (support.recipients().address.trimmed().isEmpty()) {
        co_await m_dialogs->message(Texts::lookup("support_address_not_configured"), QString());
        co_return;
    }
    // Loading starts only after the recipient check, so the early return above has no overlay to
    // dismiss.
    m_dialogs->setLoading(true);
    QString shown;
    try {
        std::optional<SupportArchive::Archive> archive;
        if (database) {
            auto archiving = SupportArchive::database(DbDataProvider::instance(), attachmentName(QStringLiteral("db.zip")));
            archive = co_await archiving;
        } else {
            QList<SupportArchive::Entry> extra;
            // Payment logs are optional: without them the archive is built with no extra entry.
            const std::optional<QString> paymentLogs = co_await PluginPayment::instance().getLogs();
            if (paymentLogs)
                extra.append({QStringLiteral("logs/payment_logs.zip"), *paymentLogs});
            auto archiving = SupportArchive::logs(attachmentName(QStringLiteral("log.zip")), extra);
            archive = co_await archiving;
        }
        // No archive is an ordinary outcome, not an exception; it gets its own message and nothing
        // is mailed.
        if (!archive) {
            shown = Texts::lookup(database ? "db_not_initialized" : "no_logs_to_push");
        } else {
            const QString subject = database ? QStringLiteral("DB") : QStringLiteral("logs");
            auto sending = support.mailToSupport(std::move(*archive), subject);
            const PrintResult sent = co_await sending;
            shown = sent.success ? Texts::lookup("processed_success") : sent.message;
        }
    } catch (const std::exception &e) {
        // The exception ends here and its text becomes the message, so the code below still
        // dismisses the overlay.
        logE(QStringLiteral("configuration: the support upload failed"), e);
        shown = QString::fromUtf8(e.what());
    }
    if (!*alive)
        co_return;
    m_dialogs->setLoading(false);
    co_await m_dialogs->message(shown, QString());
}

QCoro::Task<> ConfigurationController::setClearLocalCache(bool on)
{
    std::shared_ptr<bool> alive = m_alive;
    // The state stays false while the question is open; only a confirmed answer sets it to true.
    state.clearLocalCache = false;
    if (!on) {
        refresh();
        co_return;
    }
    QString question = Texts::lookup("clear_local_cache_confirm");
    // Rows not yet uploaded survive the rebuild; the operator is told how many.
    qint64 waiting = 0;
    try {
        waiting = co_await PushWaitingRows::count(DbDataProvider::instance());
    } catch (const std::exception &e) {
        // A failed count leaves waiting at 0, so the question is still asked, just without the
        // number of rows.
        logI(QStringLiteral("configuration: the waiting rows are not counted"), e);
    }
    if (!*alive)
        co_return;
    if (waiting > 0)
        question += QStringLiteral("\n\n") + Texts::lookup(QStringLiteral("rows_waiting_upload"),
                                                            {{QStringLiteral("count"), QString::number(waiting)}});
    const bool confirmed = co_await m_dialogs->confirm(question);
    if (!*alive)
        co_return;
    state.clearLocalCache = confirmed;
    // Needed after a "no" as well: the click has already ticked the box, while the state says
    // false.
    refresh();
}
