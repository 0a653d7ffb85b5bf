/*
 * Sends one HTML mail, with an optional attachment, through the configured relay by SMTP with
 * libcurl. sendEmail() lets refusal() check the addresses and header texts, copies what the
 * transfer needs into a MailJob and awaits runMailJob() on a pool thread, because curl blocks
 * until the transfer ends. Refused input and failed transfers come back as a PrintResult made by
 * notSent(), while a fault in setting curl up is thrown as a PosError. Smart pointers own the curl
 * objects, and the order in which runMailJob() declares them matters.
 */
#include "mail_service.h"

#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "dataservices/infra_error_codes.h"
#include "services/mail/mail_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <vector>

const QString MailService::notSentText = QStringLiteral("Message not sent.");

namespace {

const QString s_defaultSenderName = QStringLiteral("Qiv Cloud");

// Everything a transfer needs, copied out of the caller, so the worker shares
// nothing with the loop.
struct MailJob {
    QByteArray url;
    QByteArray caFile;
    QByteArray user;
    QByteArray password;
    // Envelope addresses in angle brackets; the From and To lines the reader sees are separate
    // entries in headers.
    QByteArray mailFrom;
    QByteArray mailRcpt;
    // Whole "Name: value" lines without line ends, which curl adds.
    std::vector<QByteArray> headers;
    QByteArray html;
    // Without a value no attachment part is made, and the type and disposition below go unused. An
    // empty array still makes a part.
    std::optional<QByteArray> attachment;
    QByteArray attachmentType;
    QByteArray disposition;
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;

    // Overwrites the job's copy of the password when the last holder of the job lets go; the one
    // in the service's settings stays.
    ~MailJob() { password.fill('\0'); }
};

struct EasyDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter {
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

void append(ListPtr &list, const QByteArray &line)
{
    // curl copies the line, so a temporary will do. On failure it returns null and leaves the old
    // list alone, which list still owns and frees.
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw PosError(QStringLiteral("out of memory for a mail header"));
    (void)list.release();
    // For a list that already had lines, grown is the same head as before. Without the release
    // above, reset() would free the very list it is about to keep.
    list.reset(grown);
}

// The second argument completes the error sentence, as in "the mail client refuses the CA file:
// ...", so it should read as a noun phrase.
void check(CURLcode code, const char *what)
{
    if (code != CURLE_OK)
        throw PosError(QStringLiteral("the mail client refuses %1: %2")
                           .arg(QLatin1String(what), QString::fromUtf8(curl_easy_strerror(code))));
}

// Answers the mail client's failure text, or nothing when the relay took the
// message. Failures to set the transfer up throw.
std::optional<QString> runMailJob(const MailJob &job)
{
    // Several pool threads may get here at once; one does curl's global set-up while the others
    // wait for it.
    static std::once_flag s_init;
    std::call_once(s_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    // The mime tree must outlive the handle that sends it.
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    // Both lists stand before the handle for the same reason: curl keeps only pointers to them,
    // and locals are destroyed in reverse order.
    ListPtr recipients;
    ListPtr headers;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        throw PosError(QStringLiteral("the mail client cannot start"));
    CURL *curl = easy.get();

    char errorText[CURL_ERROR_SIZE] = {};
    check(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText), "an error buffer");
    // Keeps curl from using signals for its time-outs, which act on the whole process and do not
    // suit worker threads.
    check(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L), "no signals");
    // Its trace would show the account's log-in.
    check(curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L), "quiet output");
    check(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp"), "the protocol");
    check(curl_easy_setopt(curl, CURLOPT_URL, job.url.constData()), "the relay address");
    // The session begins unencrypted; with this setting curl gives up if the relay does not offer
    // the upgrade, before the log-in is sent.
    check(curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)),
          "required TLS");
    // Sets the lowest version accepted; newer ones may still be negotiated.
    check(curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)),
          "the TLS version");
    check(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L), "peer verification");
    // The value 2 demands that the certificate carries the relay's host name.
    check(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L), "host verification");
    // Left unset when empty, so curl falls back to its default CA store.
    if (!job.caFile.isEmpty())
        check(curl_easy_setopt(curl, CURLOPT_CAINFO, job.caFile.constData()), "the CA file");
    check(curl_easy_setopt(curl, CURLOPT_USERNAME, job.user.constData()), "the account");
    check(curl_easy_setopt(curl, CURLOPT_PASSWORD, job.password.constData()), "the password");
    check(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs),
          "the connect time-out");
    // Spans the whole transfer, connecting included: with the default settings, 20 s spent
    // connecting leave 100 s for the rest.
    check(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs), "the time-out");
    check(curl_easy_setopt(curl, CURLOPT_MAIL_FROM, job.mailFrom.constData()), "the sender");
    append(recipients, job.mailRcpt);
    check(curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get()), "the recipient");
    for (const QByteArray &line : job.headers)
        append(headers, line);
    // With a mime message these lines become the mail's top-level headers, ahead of the ones curl
    // writes for the parts.
    check(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get()), "the headers");

    mime.reset(curl_mime_init(curl));
    if (!mime)
        throw PosError(QStringLiteral("the mail client cannot build a message"));
    curl_mimepart *html = curl_mime_addpart(mime.get());
    check(curl_mime_data(html, job.html.constData(), static_cast<size_t>(job.html.size())),
          "the body");
    check(curl_mime_type(html, "text/html; charset=utf-8"), "the body type");
    // Keeps every line within the SMTP limit whatever the HTML looks like.
    check(curl_mime_encoder(html, "quoted-printable"), "the body encoding");
    if (job.attachment) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        check(curl_mime_data(file, job.attachment->constData(),
                             static_cast<size_t>(job.attachment->size())),
              "the attachment");
        check(curl_mime_type(file, job.attachmentType.constData()), "the attachment type");
        check(curl_mime_encoder(file, "base64"), "the attachment encoding");
        // Given whole, so the name can carry its RFC 2231 form.
        ListPtr partHeaders;
        append(partHeaders, "Content-Disposition: " + job.disposition);
        // The 1 hands the list over to the part, which frees it with the mime tree. Hence the
        // release below, which comes after check() so that a refused call still leaves the list
        // with partHeaders.
        check(curl_mime_headers(file, partHeaders.get(), 1), "the attachment headers");
        (void)partHeaders.release();
    }
    check(curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get()), "the message");

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        return std::nullopt;
    // curl can fail without writing to the buffer; it was zeroed at the start, so an empty text
    // selects the general message for the code.
    return errorText[0] ? QString::fromUtf8(errorText)
                        : QString::fromUtf8(curl_easy_strerror(code));
}

// What the worker hands back; a failure to set the transfer up is rethrown
// on the caller's thread.
struct Outcome {
    // Set when the transfer ran and failed. With both fields empty the relay took the message.
    std::optional<QString> failure;
    std::exception_ptr error;
};

// Logs the reason and returns it to the caller behind the fixed text, so log and screen can be
// matched.
PrintResult notSent(const QString &reason)
{
    logI(QStringLiteral("Mail not sent: %1").arg(reason));
    return PrintResult{false, MailService::notSentText + reason};
}

// Why the message cannot be built safely, or nothing.
std::optional<QString> refusal(const MailRelaySettings &settings, const QString &to,
                               const QString &fileName, const QString &senderName,
                               const QString &subject, const SendEmailOptions &options,
                               QByteArray &replyTo)
{
    // Checks run in order and the first fault is returned. On success replyTo holds the finished
    // Reply-To value, or stays empty when none was asked for.
    if (settings.host.isEmpty() || settings.user.isEmpty())
        return QStringLiteral("No mail relay is configured.");
    if (!MailText::isAddrSpec(settings.user))
        return QStringLiteral("The relay account is not a mail address.");
    if (!MailText::isAddrSpec(to))
        return QStringLiteral("The recipient address is not valid.");
    // These three texts end up in header lines, so each is checked before any line is built.
    for (const auto &[what, text] : {std::pair{QStringLiteral("sender name"), senderName},
                                     std::pair{QStringLiteral("subject"), subject},
                                     std::pair{QStringLiteral("attachment file name"), fileName}}) {
        if (auto fault = MailText::headerTextFault(what, text))
            return fault;
    }
    // Checked even when the mail has no attachment.
    if (!MailText::isMediaType(options.attachmentType))
        return QStringLiteral("The attachment type is not a media type.");
    if (options.header) {
        for (auto it = options.header->cbegin(); it != options.header->cend(); ++it) {
            if (auto fault = MailText::headerTextFault(QStringLiteral("header name"), it.key()))
                return fault;
            // Reply-To is the one header a caller may set this way, in any letter case: "reply-to"
            // passes, "Bcc" is refused.
            if (it.key().compare(QLatin1String("Reply-To"), Qt::CaseInsensitive) != 0)
                return QStringLiteral("The header %1 is not allowed.").arg(it.key());
            if (auto fault = MailText::headerTextFault(QStringLiteral("Reply-To"), it.value()))
                return fault;
            QStringList addresses;
            for (const QString &part : it.value().split(QLatin1Char(','))) {
                const QString address = part.trimmed();
                if (!MailText::isAddrSpec(address))
                    return QStringLiteral("A Reply-To address is not valid.");
                addresses.append(address);
            }
            replyTo = addresses.join(QStringLiteral(", ")).toLatin1();
        }
    }
    // These mailboxes follow any addresses from the header map, so both sources share a single
    // Reply-To line.
    for (const MailAddress &mailbox : options.replyTo) {
        if (auto fault = MailText::headerTextFault(QStringLiteral("Reply-To name"), mailbox.displayName))
            return fault;
        if (!MailText::isAddrSpec(mailbox.address))
            return QStringLiteral("A Reply-To address is not valid.");
        if (!replyTo.isEmpty())
            replyTo += ", ";
        replyTo += mailbox.displayName.isEmpty() ? '<' + mailbox.address.toLatin1() + '>'
                                                 : MailText::mailbox(mailbox.displayName, mailbox.address);
    }
    return std::nullopt;
}

// QUrl joins the parts, so an IPv6 host gets its brackets and cannot run into the port, which is
// always written out.
QByteArray relayUrl(const MailRelaySettings &settings)
{
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(settings.host);
    url.setPort(settings.port);
    return url.toEncoded();
}

} // namespace

// Reads the store once; later changes to it do not reach this object.
MailService::MailService()
    : m_settings(MailRelaySettings::fromSecretStore(SecretStore::instance()))
{
}

MailService::MailService(MailRelaySettings settings)
    : m_settings(std::move(settings))
{
}

// The parameters are taken by value because the coroutine outlives the call expression, and
// references to a caller's temporaries could dangle.
QCoro::Task<PrintResult> MailService::sendEmail(QString to, std::optional<QByteArray> bytes,
                                                QString fileName, std::optional<QString> senderName,
                                                std::optional<QString> subject,
                                                SendEmailOptions options) const
{
    // The default stands in only for an absent name; a name given as empty stays empty.
    const QString sender = senderName.value_or(s_defaultSenderName);
    const QString subjectText = subject.value_or(QString());
    // Typed addresses often carry a blank at an end; nothing else is mended.
    const QString recipient =
        QString(to).remove(QRegularExpression(QStringLiteral("^[ \t]+|[ \t]+$")));
    QByteArray replyTo;
    // The file name counts only together with bytes; otherwise an empty one is checked in its
    // place.
    if (auto reason = refusal(m_settings, recipient, bytes ? fileName : QString(), sender,
                              subjectText, options, replyTo))
        co_return notSent(*reason);

    auto job = std::make_shared<MailJob>();
    job->url = relayUrl(m_settings);
    job->caFile = m_settings.caFile.toLocal8Bit();
    job->user = m_settings.user.toUtf8();
    job->password = m_settings.password.toUtf8();
    job->mailFrom = '<' + m_settings.user.toLatin1() + '>';
    job->mailRcpt = '<' + recipient.toLatin1() + '>';
    // The C locale gives English day and month names whatever the system language, as mail dates
    // require. The fixed +0000 is right because the time is converted to UTC first.
    job->headers.push_back("Date: " +
                           QLocale::c()
                               .toString(Clock::instance().nowUtc().toUTC(),
                                         QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                               .toLatin1() +
                           " +0000");
    job->headers.push_back("From: " + MailText::mailbox(sender, m_settings.user));
    job->headers.push_back("To: <" + recipient.toLatin1() + '>');
    job->headers.push_back("Subject: " + MailText::encodeWords(subjectText));
    if (!replyTo.isEmpty())
        job->headers.push_back("Reply-To: " + replyTo);
    // Without a body the HTML part is still sent, just empty.
    job->html = options.htmlBody.value_or(QString()).toUtf8();
    if (bytes) {
        job->attachment = std::move(*bytes);
        job->attachmentType = options.attachmentType.toLatin1();
        job->disposition = MailText::attachmentDisposition(fileName);
    }
    // curl takes a long, which has 32 bits on Windows, so a time-out must stay within 2147483647
    // ms, about 24 days.
    job->connectTimeoutMs = static_cast<long>(m_settings.connectTimeoutMs);
    job->totalTimeoutMs = static_cast<long>(m_settings.totalTimeoutMs);

    // The lambda holds the job by shared pointer, so the data outlives the transfer even if the
    // awaiting coroutine is destroyed first.
    QFuture<Outcome> transfer = QtConcurrent::run([job] {
        try {
            return Outcome{runMailJob(*job), nullptr};
        } catch (...) {
            return Outcome{std::nullopt, std::current_exception()};
        }
    });
    // Nothing below reads the service's settings; the transfer worked on copies alone.
    const Outcome outcome = co_await transfer;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if (outcome.failure)
        co_return notSent(*outcome.failure);
    // Success means that the relay accepted the message, not that it reached the mailbox.
    co_return PrintResult{true, InfraErrorCodes::emailSendSuccessfullyMessage()};
}
