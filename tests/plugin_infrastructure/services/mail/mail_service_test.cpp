/*
 * Sends mail through MailService to local SMTP servers and checks what arrives, or that nothing
 * does. The MailServiceTest fixture makes a certificate authority for each test, and startSink()
 * starts a TLS relay with a certificate from it or from another authority. settings() needs the
 * port of a running relay, so the relay is started first, then the mail is sent and awaited, and
 * then the parsed mail or the PrintResult message is compared. MailRefusalTest runs a table of bad
 * inputs against a plain listener. The MailTextTest cases call the address, encoded-word and
 * disposition helpers directly, with no network.
 */
#include "services/mail/mail_service.h"

#include "services/mail/mail_text.h"

#include "common/secret_store.h"

#include "support/await_task.h"
#include "support/smtp_sink.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The account the sink is created with and the one settings() uses by default, so a login is
// refused when a test passes another password. The user is also the address expected as the sender
// of the delivered mails.
const QString s_user = QStringLiteral("till@shop.example");
const QString s_password = QStringLiteral("relay-pass-1");

// The parsed mail holds the content of a part as base64 text; decoding it lets the tests compare
// exact bytes. Base64 is plain ASCII, so toLatin1() loses nothing.
QByteArray bytesOf(const Json &base64)
{
    return QByteArray::fromBase64(PosJson::toQString(base64).toLatin1());
}

// Every byte value, so an encoding fault cannot hide.
QByteArray pdfLikeBytes()
{
    // The result has 10,256 bytes: 10 for this header, 40 rounds of 256 values, and 6 for the
    // trailer. It holds NUL, CR and LF, so it would not survive being sent as plain text lines.
    QByteArray bytes = "%PDF-1.7\r\n";
    for (int round = 0; round < 40; ++round)
        for (int value = 0; value < 256; ++value)
            bytes.append(static_cast<char>(value));
    return bytes + "\n%%EOF";
}

// Owns the authority, the sink and the CA file of one test. The sink is not started in SetUp,
// because some tests need it to present a certificate that must fail verification.
class MailServiceTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // path() belongs to the base fixture, so the base set-up runs before the first folder is
        // made.
        TempFolderFixture::SetUp();
        QDir().mkpath(path(QStringLiteral("ca")));
        m_certificates = std::make_unique<TestCertificates>(path(QStringLiteral("ca")));
        // The authority exists only for this test, so the service can verify the sink only through
        // this PEM file, which settings() passes on as caFile.
        m_caFile = path(QStringLiteral("ca-bundle.pem"));
        QFile ca(m_caFile);
        // A fatal failure here makes the test framework skip the test body, so no mail is sent
        // with a missing CA file.
        ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
        // The local QFile closes and flushes when SetUp returns, so the file is complete before a
        // test passes it to the service.
        ca.write(m_certificates->caCertificate().toPem());
    }

    SmtpSink &startSink(const TestCertificates &authority,
                        const QStringList &altNames = {QStringLiteral("IP:127.0.0.1"),
                                                       QStringLiteral("DNS:localhost")})
    {
        QDir().mkpath(path(QStringLiteral("sink")));
        m_sink = std::make_unique<SmtpSink>(
            path(QStringLiteral("sink")), authority.issueServer(QStringLiteral("relay"), altNames),
            s_user, s_password);
        return *m_sink;
    }

    // Describes the local relay as the service sees it. Only the port and the password vary, so a
    // test that passes just a port has a login the sink accepts.
    MailRelaySettings settings(quint16 port, QString password = s_password) const
    {
        MailRelaySettings relay;
        relay.host = QStringLiteral("127.0.0.1");
        relay.port = port;
        relay.user = s_user;
        relay.password = std::move(password);
        relay.caFile = m_caFile;
        return relay;
    }

    // Members are destroyed in reverse order, so the sink goes before the authority made in SetUp.
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<SmtpSink> m_sink;
    QString m_caFile;
};

TEST_F(MailServiceTest, SendsAnHtmlMailWithItsPdfOverVerifiedStartTls)
{
    SmtpSink &sink = startSink(*m_certificates);
    const QByteArray pdf = pdfLikeBytes();
    SendEmailOptions options;
    // The run of 2000 letters makes one line longer than the 998 characters a mail line may have.
    // The body therefore has to be encoded or folded for transport, and the byte comparison below
    // shows whether it comes back unchanged.
    options.htmlBody = QStringLiteral("<html><body><p>Thank you for shopping.</p>%1</body></html>")
                           .arg(QString(2000, QLatin1Char('x')));

    const PrintResult result =
        awaitTask(MailService(settings(sink.port()))
                      .sendEmail(QStringLiteral("anna@customer.example"), pdf,
                                 QStringLiteral("receipt-0001.pdf"), QStringLiteral("Corner Shop"),
                                 QStringLiteral("Your receipt"), options));

    EXPECT_TRUE(result.success) << result.message.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("Email successfully sent."));
    // An ASSERT, because parsed(0) below needs a stored mail; with EXPECT the test would run on
    // without one.
    ASSERT_EQ(sink.messages().size(), 1);
    const Json mail = sink.parsed(0);
    // These two are the SMTP envelope, which decides where a relay delivers; the from and to
    // fields below are headers the reader sees. They are built separately, so both are checked.
    EXPECT_EQ(mail["mailFrom"], "till@shop.example");
    EXPECT_EQ(mail["rcptTos"], Json::array({"anna@customer.example"}));
    EXPECT_EQ(mail["from"], "Corner Shop <till@shop.example>");
    EXPECT_EQ(mail["to"], "anna@customer.example");
    EXPECT_EQ(mail["subject"], "Your receipt");
    EXPECT_EQ(mail["contentType"], "multipart/mixed");
    // The order matters as well as the number: the HTML body is part 0 and the attachment part 1.
    // The ASSERT also guards the two index accesses below.
    ASSERT_EQ(mail["parts"].size(), 2u);
    const Json &html = mail["parts"][0];
    EXPECT_EQ(html["contentType"], "text/html");
    EXPECT_EQ(bytesOf(html["data"]), options.htmlBody->toUtf8());
    const Json &attachment = mail["parts"][1];
    EXPECT_EQ(attachment["contentType"], "application/pdf");
    EXPECT_EQ(attachment["disposition"], "attachment");
    EXPECT_EQ(attachment["filename"], "receipt-0001.pdf");
    EXPECT_EQ(bytesOf(attachment["data"]), pdf);
}

// The optional arguments left out: without bytes the file name has no effect and there is a single
// part, without a subject the header is empty, and without a sender name a default one stands
// before the account's address.
TEST_F(MailServiceTest, WithoutBytesOrSenderTheMailIsHtmlOnlyFromTheDefaultName)
{
    SmtpSink &sink = startSink(*m_certificates);
    SendEmailOptions options;
    options.htmlBody = QStringLiteral("<p>Hello</p>");

    const PrintResult result = awaitTask(MailService(settings(sink.port()))
                                             .sendEmail(QStringLiteral("anna@customer.example"),
                                                        std::nullopt, QStringLiteral("ignored.pdf"),
                                                        std::nullopt, std::nullopt, options));

    EXPECT_TRUE(result.success) << result.message.toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    const Json mail = sink.parsed(0);
    EXPECT_EQ(mail["from"], "Qiv Cloud <till@shop.example>");
    EXPECT_EQ(mail["subject"], "");
    ASSERT_EQ(mail["parts"].size(), 1u);
    EXPECT_EQ(mail["parts"][0]["contentType"], "text/html");
    // A null disposition means the HTML part carries no such header, so a mail reader shows it as
    // the body and does not list it as an attachment.
    EXPECT_TRUE(mail["parts"][0]["disposition"].is_null());
    EXPECT_EQ(bytesOf(mail["parts"][0]["data"]), "<p>Hello</p>");
}

// Follows text outside ASCII through each place it can stand in a mail: body, sender name, subject
// and attachment name. Each has its own encoding on the way, and the parsed values must equal the
// input.
TEST_F(MailServiceTest, NonAsciiNamesAndAnotherMediaTypeArriveIntact)
{
    SmtpSink &sink = startSink(*m_certificates);
    SendEmailOptions options;
    options.htmlBody = QStringLiteral("<p>Grüße, 東京</p>");
    options.attachmentType = QStringLiteral("application/zip");
    // Two addresses in one Reply-To text are allowed and arrive as a single header. Other header
    // names are refused, as the cases of MailRefusalTest show.
    options.header = QMap<QString, QString>{
        {QStringLiteral("Reply-To"), QStringLiteral("shop@shop.example, owner@shop.example")}};
    const QString fileName = QStringLiteral("Kassenbericht März 収据 (1).zip");
    // With the 40 letters the subject takes 83 bytes in UTF-8. A base64 encoded word of at most 75
    // characters holds 45 bytes, so the subject needs at least two words, which the receiver must
    // join without a gap.
    const QString subject = QStringLiteral("Support-Paket für Filiale Süd — 東京 %1")
                                .arg(QString(40, QLatin1Char('y')));

    // The spaces around the recipient are deliberate: the envelope address below is expected
    // without them. The explicit length 7 covers P, K, the two control bytes and the letters zip.
    const PrintResult result = awaitTask(
        MailService(settings(sink.port()))
            .sendEmail(QStringLiteral(" support@vendor.example "), QByteArray("PK\x03\x04zip", 7),
                       fileName, QStringLiteral("Café Grün"), subject, options));

    EXPECT_TRUE(result.success) << result.message.toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    const Json mail = sink.parsed(0);
    EXPECT_EQ(mail["rcptTos"], Json::array({"support@vendor.example"}));
    EXPECT_EQ(PosJson::toQString(mail["from"]), QStringLiteral("Café Grün <till@shop.example>"));
    EXPECT_EQ(PosJson::toQString(mail["subject"]), subject);
    EXPECT_EQ(mail["replyTo"], "shop@shop.example, owner@shop.example");
    ASSERT_EQ(mail["parts"].size(), 2u);
    EXPECT_EQ(bytesOf(mail["parts"][0]["data"]), options.htmlBody->toUtf8());
    EXPECT_EQ(mail["parts"][1]["contentType"], "application/zip");
    EXPECT_EQ(PosJson::toQString(mail["parts"][1]["filename"]), fileName);
    EXPECT_EQ(bytesOf(mail["parts"][1]["data"]), QByteArray("PK\x03\x04zip", 7));
}

// A relay that refuses the login gives a failed result, not an exception. The message is the fixed
// prefix followed by the mail client's own reason, which tells the user what to correct.
TEST_F(MailServiceTest, ARefusedLoginIsNotSentWithTheClientsText)
{
    SmtpSink &sink = startSink(*m_certificates);

    const PrintResult result = awaitTask(MailService(settings(sink.port(), QStringLiteral("wrong")))
                                             .sendEmail(QStringLiteral("anna@customer.example"),
                                                        pdfLikeBytes(), QStringLiteral("r.pdf")));

    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Message not sent.")));
    // The prefix alone would not be enough; some reason has to follow it.
    EXPECT_GT(result.message.size(), QStringLiteral("Message not sent.").size());
    EXPECT_TRUE(result.message.contains(QStringLiteral("Login denied")))
        << result.message.toStdString();
    // The password used here is the word "wrong", so this fails if the refused password ever gets
    // into the message.
    EXPECT_FALSE(result.message.contains(QStringLiteral("wrong")));
    EXPECT_TRUE(sink.messages().isEmpty());
}

// The relay's certificate has the right names but is signed by an authority that the CA file does
// not hold. Only the chain can fail, so the refusal shows that the issuer is checked.
TEST_F(MailServiceTest, ARelayWithACertificateOfAnotherAuthorityGetsNothing)
{
    QDir().mkpath(path(QStringLiteral("other-ca")));
    const TestCertificates otherAuthority(path(QStringLiteral("other-ca")));
    SmtpSink &sink = startSink(otherAuthority);

    const PrintResult result = awaitTask(MailService(settings(sink.port()))
                                             .sendEmail(QStringLiteral("anna@customer.example"),
                                                        pdfLikeBytes(), QStringLiteral("r.pdf")));

    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Message not sent.")))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("certificate")))
        << result.message.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(MailServiceTest, ARelayCertificateForAnotherHostGetsNothing)
{
    SmtpSink &sink = startSink(*m_certificates, {QStringLiteral("DNS:relay.elsewhere.test")});

    const PrintResult result =
        awaitTask(MailService(settings(sink.port()))
                      .sendEmail(QStringLiteral("anna@customer.example"), std::nullopt, QString()));

    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Message not sent.")))
        << result.message.toStdString();
    // The wording separates this failure from the one of an unknown issuer, so the test cannot
    // pass for the wrong reason.
    EXPECT_TRUE(result.message.contains(QStringLiteral("host name")))
        << result.message.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
}

// A relay that offers no STARTTLS, as a man in the middle would: the account
// must never log in over the clear connection.
TEST_F(MailServiceTest, ARelayWithoutStartTlsNeverSeesTheLogIn)
{
    // A hand-written relay with just enough SMTP to get past the greeting. It offers AUTH in clear
    // text, so a client that does not insist on encryption would have what it needs to log in.
    QTcpServer relay;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost));
    QByteArrayList commands;
    // The relay lives in the test's own thread, so these handlers run only while awaitTask() lets
    // events through.
    QObject::connect(&relay, &QTcpServer::newConnection, &relay, [&relay, &commands] {
        QTcpSocket *client = relay.nextPendingConnection();
        client->write("220 relay ESMTP\r\n");
        QObject::connect(client, &QTcpSocket::readyRead, client, [client, &commands] {
            // One readyRead may bring several commands or part of one. The loop takes the complete
            // lines, and an unfinished one stays in the socket's buffer until the rest arrives.
            while (client->canReadLine()) {
                const QByteArray line = client->readLine().trimmed();
                commands.append(line);
                // In SMTP a hyphen after the code means that more lines follow and a space marks
                // the last one. The reply thus ends with AUTH and has no STARTTLS line; a STARTTLS
                // sent anyway falls to the 502 branch.
                if (line.startsWith("EHLO"))
                    client->write("250-relay\r\n250 AUTH PLAIN LOGIN\r\n");
                else if (line.startsWith("QUIT"))
                    client->write("221 bye\r\n");
                else
                    client->write("502 no\r\n");
            }
        });
    });

    const PrintResult result =
        awaitTask(MailService(settings(relay.serverPort()))
                      .sendEmail(QStringLiteral("anna@customer.example"), std::nullopt, QString()));

    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Message not sent.")))
        << result.message.toStdString();
    // Without this check the loop below would also pass if the client had never reached the relay.
    ASSERT_FALSE(commands.isEmpty());
    for (const QByteArray &command : std::as_const(commands)) {
        EXPECT_FALSE(command.startsWith("AUTH")) << command.toStdString();
        // Not only the login but the mail itself must stay off the clear connection, so the sender
        // command is ruled out too.
        EXPECT_FALSE(command.startsWith("MAIL")) << command.toStdString();
    }
}

TEST_F(MailServiceTest, TheRelayComesFromTheSecretStore)
{
    FileSecretStore store(path(QStringLiteral("secrets.json")));
    // A store with no entries is not an error: the host stays empty, which the service later
    // reports as no relay, and the port takes the mail submission default 587.
    MailRelaySettings empty = MailRelaySettings::fromSecretStore(store);
    EXPECT_TRUE(empty.host.isEmpty());
    EXPECT_EQ(empty.port, 587);

    store.write(QLatin1String(MailRelaySettings::hostKey), QStringLiteral("relay.example"));
    store.write(QLatin1String(MailRelaySettings::portKey), QStringLiteral("2587"));
    store.write(QLatin1String(MailRelaySettings::userKey), s_user);
    store.write(QLatin1String(MailRelaySettings::passwordKey), s_password);
    const MailRelaySettings relay = MailRelaySettings::fromSecretStore(store);
    EXPECT_EQ(relay.host, QStringLiteral("relay.example"));
    EXPECT_EQ(relay.port, 2587);
    EXPECT_EQ(relay.user, s_user);
    EXPECT_EQ(relay.password, s_password);
    EXPECT_TRUE(relay.caFile.isEmpty());

    // 99999 does not fit into a 16-bit port. It must fall back to 587; a plain narrowing would
    // give 99999 - 65536 = 34463 and connect to some other port.
    store.write(QLatin1String(MailRelaySettings::portKey), QStringLiteral("99999"));
    EXPECT_EQ(MailRelaySettings::fromSecretStore(store).port, 587);
}

TEST_F(MailServiceTest, NoRelayConfiguredIsNotSent)
{
    const PrintResult result =
        awaitTask(MailService(MailRelaySettings{})
                      .sendEmail(QStringLiteral("anna@customer.example"), std::nullopt, QString()));
    EXPECT_FALSE(result.success);
    // The prefix and the reason are joined without a space, and the refusal cases below build
    // their expected text the same way.
    EXPECT_EQ(result.message, QStringLiteral("Message not sent.No mail relay is configured."));
}

// One row of the refusal table. The defaults make up a mail that would be accepted, so a case sets
// just the field it is about and the reason can come from nowhere else. The cases use designated
// initializers, which must follow the order of declaration, so a new field has to be placed with
// that in mind.
struct RefusedInput {
    const char *name;
    QString to = QStringLiteral("anna@customer.example");
    QString fileName = QStringLiteral("r.pdf");
    std::optional<QString> senderName = std::nullopt;
    std::optional<QString> subject = std::nullopt;
    std::optional<QMap<QString, QString>> header = std::nullopt;
    // The second way to give a reply address, as name and mailbox pairs rather than as header
    // text. Both ways are checked, with separate cases.
    QList<MailAddress> replyTo = {};
    QString attachmentType = QStringLiteral("application/pdf");
    // Only the text after the fixed prefix; the test puts the prefix in front.
    const char *reason = "";
};

// Builds the table of mails that must be refused. Many cases put a line break into a value: it
// would end the header there and let the rest count as a header of its own, here a hidden extra
// recipient. The others are values that are no plain address, header name or media type.
std::vector<RefusedInput> refusedInputs()
{
    using Header = QMap<QString, QString>;
    const QString replyTo = QStringLiteral("Reply-To");
    std::vector<RefusedInput> cases;
    auto add = [&cases](RefusedInput input) { cases.push_back(std::move(input)); };
    add({.name = "to_with_injected_bcc",
         .to = QStringLiteral("a@b.c\r\nBcc: x@y.z"),
         .reason = "The recipient address is not valid."});
    // A lone newline is refused like CRLF, since some receivers also take it as the end of a line.
    add({.name = "to_with_bare_newline",
         .to = QStringLiteral("a@b.c\nBcc: x@y.z"),
         .reason = "The recipient address is not valid."});
    // The recipient has to be one bare address. A display name, as here, and a list, as in the
    // next case, are refused even though a To header could carry them.
    add({.name = "to_with_display_name",
         .to = QStringLiteral("Anna <a@b.c>"),
         .reason = "The recipient address is not valid."});
    add({.name = "to_with_two_addresses",
         .to = QStringLiteral("a@b.c, x@y.z"),
         .reason = "The recipient address is not valid."});
    add({.name = "to_empty", .to = QString(), .reason = "The recipient address is not valid."});
    add({.name = "reply_to_with_crlf",
         .header = Header{{replyTo, QStringLiteral("a@b.c\r\nBcc: x@y.z")}},
         .reason = "The Reply-To holds a line break."});
    add({.name = "reply_to_not_an_address",
         .header = Header{{replyTo, QStringLiteral("a@b.c, nobody")}},
         .reason = "A Reply-To address is not valid."});
    add({.name = "reply_to_name_with_crlf",
         .replyTo = {MailAddress{QStringLiteral("Shop\r\nBcc: x@y.z"), QStringLiteral("a@b.c")}},
         .reason = "The Reply-To name holds a line break."});
    // There is no line break here, but the > would close the mailbox early and turn the rest into
    // a second address.
    add({.name = "reply_to_mailbox_not_an_address",
         .replyTo = {MailAddress{QStringLiteral("Shop"), QStringLiteral("a@b.c>, x@y.z")}},
         .reason = "A Reply-To address is not valid."});
    add({.name = "other_header",
         .header = Header{{QStringLiteral("Bcc"), QStringLiteral("x@y.z")}},
         .reason = "The header Bcc is not allowed."});
    // The expected reason is the line break and not the forbidden name, so the name is checked for
    // breaks before it is looked up or quoted in a message.
    add({.name = "header_name_with_crlf",
         .header = Header{{QStringLiteral("Reply-To\r\nBcc"), QStringLiteral("x@y.z")}},
         .reason = "The header name holds a line break."});
    add({.name = "subject_with_crlf",
         .subject = QStringLiteral("Hi\r\nBcc: x@y.z"),
         .reason = "The subject holds a line break."});
    add({.name = "sender_name_with_newline",
         .senderName = QStringLiteral("Shop\nBcc: x@y.z"),
         .reason = "The sender name holds a line break."});
    // QChar(0) puts a real NUL into the middle of the name. It has its own reason text, apart from
    // the one for line breaks.
    add({.name = "sender_name_with_nul",
         .senderName = QStringLiteral("Shop") + QChar(0) + QStringLiteral("x"),
         .reason = "The sender name holds a control character."});
    add({.name = "file_name_with_crlf",
         .fileName = QStringLiteral("r.pdf\r\nContent-Type: text/html"),
         .reason = "The attachment file name holds a line break."});
    // The type must have the form of a media type, so the break is reported as a wrong type and
    // not as a line break.
    add({.name = "attachment_type_with_crlf",
         .attachmentType = QStringLiteral("application/pdf\r\nX-A: b"),
         .reason = "The attachment type is not a media type."});
    return cases;
}

// Needs no certificates or temp folder, because a refused mail does not get as far as TLS.
class MailRefusalTest : public ::testing::TestWithParam<RefusedInput> {};

// A listener stands in for the relay: a refused mail must not even connect.
TEST_P(MailRefusalTest, IsRefusedBeforeAnyConnection)
{
    const RefusedInput &input = GetParam();
    QTcpServer relay;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost));
    MailRelaySettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = relay.serverPort();
    settings.user = s_user;
    settings.password = s_password;
    // The listener sends no greeting, so this limits how long a mail that was wrongly let through
    // can hold up the test.
    settings.totalTimeoutMs = 5000;
    SendEmailOptions options;
    options.htmlBody = QStringLiteral("<p>x</p>");
    options.header = input.header;
    options.replyTo = input.replyTo;
    options.attachmentType = input.attachmentType;

    const PrintResult result = awaitTask(MailService(settings).sendEmail(
        input.to, QByteArray("%PDF"), input.fileName, input.senderName, input.subject, options));

    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message,
              QStringLiteral("Message not sent.") + QString::fromUtf8(input.reason));
    EXPECT_FALSE(relay.waitForNewConnection(0));
}

// The case name becomes part of the test name. The framework accepts only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, MailRefusalTest, ::testing::ValuesIn(refusedInputs()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MailTextTest, AddrSpecs)
{
    // The accepted form is narrower than the mail standards allow: a quoted local part, an address
    // in brackets and non-ASCII letters are refused. Dots may not lead, trail or double on either
    // side where tested, while a domain without a dot, as in a@b, is accepted.
    const std::pair<const char *, bool> cases[] = {
        {"a@b.c", true},
        {"first.last+tag@sub.shop-example.co", true},
        {"o'brien@example.com", true},
        {"a@b", true},
        {"a..b@c.d", false},
        {".a@c.d", false},
        {"a.@c.d", false},
        {"a@c..d", false},
        {"a@", false},
        {"@c.d", false},
        {"a b@c.d", false},
        {"\"a b\"@c.d", false},
        {"a@[127.0.0.1]", false},
        {"a@b@c.d", false},
        {"ä@c.d", false},
        {"a@c.d\r\n", false},
        {"a@c.d>", false},
        {"<a@c.d>", false},
    };
    for (const auto &[address, valid] : cases)
        EXPECT_EQ(MailText::isAddrSpec(QString::fromUtf8(address)), valid) << address;
    // Both sides of the limit for the part before the @: 65 characters are too many, 64 still
    // pass.
    EXPECT_FALSE(MailText::isAddrSpec(QString(65, QLatin1Char('a')) + QStringLiteral("@c.d")));
    EXPECT_TRUE(MailText::isAddrSpec(QString(64, QLatin1Char('a')) + QStringLiteral("@c.d")));
}

TEST(MailTextTest, EncodedWordsStayShortAndWhole)
{
    // Mixes characters of one, two, three and four UTF-8 bytes, so a cut at a fixed byte count
    // would sooner or later fall inside one. Three repeats make the text too long for a single
    // word.
    const QString text = QStringLiteral("Grüße aus dem Süden, 東京の店舗より😀 ").repeated(3);
    const QByteArray encoded = MailText::encodeWords(text);
    QString decoded;
    // Words are separated by a line break and a space, the form of a folded header line.
    for (const QString &word : QString::fromLatin1(encoded).split(QStringLiteral("\r\n "))) {
        ASSERT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith(QStringLiteral("=?UTF-8?B?")) &&
                    word.endsWith(QStringLiteral("?=")))
            << word.toStdString();
        // Every word must decode on its own, so no character is split.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12).toLatin1());
        // The prefix takes 10 characters and the closing mark 2, hence mid(10, size - 12) above. A
        // character cut in two would decode to a replacement character and encode back to other
        // bytes, so this round trip finds it.
        ASSERT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
        decoded += QString::fromUtf8(bytes);
    }
    // Readers drop the white space between two encoded words, so spaces of the text must lie
    // inside the words for this to hold.
    EXPECT_EQ(decoded, text);
    EXPECT_EQ(MailText::encodeWords(QStringLiteral("Plain subject")), "Plain subject");
    // 1500 plain characters would exceed the 998 allowed in one line, so even pure ASCII is
    // encoded once it is this long.
    const QString longAscii = QStringLiteral("word ").repeated(300);
    EXPECT_TRUE(MailText::encodeWords(longAscii).startsWith("=?UTF-8?B?"));
}

TEST(MailTextTest, AttachmentDispositions)
{
    EXPECT_EQ(MailText::attachmentDisposition(QStringLiteral("receipt.pdf")),
              "attachment; filename=\"receipt.pdf\"");
    // Inside the quoted form a quote and a backslash each get a backslash in front, or the name
    // would end at its first quote.
    EXPECT_EQ(MailText::attachmentDisposition(QStringLiteral("a \"b\"\\.pdf")),
              "attachment; filename=\"a \\\"b\\\"\\\\.pdf\"");
    // A non-ASCII name is given twice: percent-encoded UTF-8, where ä becomes %C3%A4 and the space
    // %20, and a plain fallback with an underscore for readers that know only the old form.
    EXPECT_EQ(MailText::attachmentDisposition(QStringLiteral("März 1.pdf")),
              "attachment; filename*=UTF-8''M%C3%A4rz%201.pdf; filename=\"M_rz 1.pdf\"");
}

} // namespace
