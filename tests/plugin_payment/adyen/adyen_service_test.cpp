/*
 * Runs the terminal service and the backend client against local peers and checks both sides of
 * the exchange: the answer the caller reads, and the requests, ledger entries and records the peer
 * kept. The fixture replaces the shared secret store and network access before a test and replaces
 * them again afterwards, so keys and trusted certificates do not carry over. Time comes from a
 * fake clock where an id or a signature depends on it. Exact strings are compared for the split
 * data and the signed texts, since a changed order or escape there changes what the other side
 * receives. The settings record is tested at the end without the fixture.
 */
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "payment_backend/payment_backend_peer.h"
#include "provider/network_access.h"
#include "sim_admin.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"
#include "terminal_api/terminal_api_peer.h"
#include "utils/logger.h"
#include "utils/md5.h"
#include "vendors/adyen/adyen_backend_client.h"
#include "vendors/adyen/adyen_terminal_service.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {
namespace adyen_service_test {

using namespace payment::adyen;

const QByteArray testApiKey = "test-api-key-1";
const QByteArray liveApiKey = "live-api-key-2";
const QString devSystemKey = QStringLiteral("DevSystemKey0123456789abcdefABCD");
const QString prodSystemKey = QStringLiteral("ProdSystemKey123456789abcdefABCD");

// Holds what a terminal request needs: stored keys, a trusted certificate and a listening peer.
// Tests that also talk to the backend start their own PaymentBackendPeer.
class AdyenServiceTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the secrets file and the certificates below are placed
        // through path().
        TempFolderFixture::SetUp();
        payment::LogHelper::resetForTests();
        m_secrets = std::make_shared<FileSecretStore>(path("secrets.json"));
        SecretStore::setInstance(m_secrets);
        m_secrets->write(AdyenSecrets::apiKeyTest(), QString::fromLatin1(testApiKey));
        m_secrets->write(AdyenSecrets::apiKeyLive(), QString::fromLatin1(liveApiKey));
        m_secrets->write(AdyenSecrets::systemKeyDev(), devSystemKey);
        m_secrets->write(AdyenSecrets::systemKeyProd(), prodSystemKey);
        // A fresh instance takes the test's certificate authority. Without that trust the TLS
        // connection to the peer, whose certificate is issued by this authority, would fail.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        m_certificates = std::make_unique<TestCertificates>(path(""));
        NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
        const TestCertificates::Identity identity =
            m_certificates->issueServer(QStringLiteral("terminal-api"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a peer
        // that is not listening. TearDown still runs.
        ASSERT_TRUE(m_terminal.listen(identity.certificate, identity.key));
        m_terminal.setApiKey(testApiKey);
        m_terminal.setProcessingMs(0);
    }
    void TearDown() override
    {
        // The replacement does not know the test's certificate authority, so later tests start
        // without it. The shared state is put back before the base class finishes its own
        // teardown.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        SecretStore::setInstance(nullptr);
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    // merchantId, branchId and token stay unset here; a test that calls the backend fills them in
    // itself.
    Settings settings(const QString &domain) const
    {
        Settings s;
        s.saleId = "POS-1";
        s.poiId = "V400m-1";
        s.domain = domain;
        s.posStoreId = "S1";
        s.balanceAccountId = "BA-1";
        return s;
    }

    // Waits for the pending result and returns the typed answer; a failed request comes out as the
    // PosError that tests expect from this call. The service id is dropped with the response, so a
    // test that needs it keeps the response in a variable first.
    template<typename T> T answerOf(TerminalServiceResponse<T> response)
    {
        return awaitTask(response.pending.result());
    }

    // Declared first, so it is built before the other members of this class and destroyed after
    // them.
    ScopedFakeClock m_clock;
    std::shared_ptr<FileSecretStore> m_secrets;
    std::unique_ptr<TestCertificates> m_certificates;
    TerminalApiPeer m_terminal;
};

TEST_F(AdyenServiceTest, ThePathFollowsTheStoredModeAndTheKeyFollowsTheDomain)
{
    const QString test = m_terminal.baseUrl();
    // The same peer by another name: a live endpoint for the key choice.
    const QString other = QStringLiteral("https://localhost:%1").arg(m_terminal.port());
    // The service compares the domain with the test endpoint given as its second argument: the
    // same address selects the test key, a different one the live key. The stored mode does not
    // affect the key, only the path of the abort.
    const struct {
        const char *name;
        QString domain;
        bool asyncMode;
        QString path;
        QByteArray key;
    } cases[] = {
        {"test endpoint, sync", test, false, "/sync", testApiKey},
        {"test endpoint, async", test, true, "/async", testApiKey},
        {"another domain", other, false, "/sync", liveApiKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the requests of the previous case, so that the count of two below and the indexes
        // 0 and 1 belong to this case.
        m_terminal.reset();
        m_terminal.setApiKey(c.key);
        Settings s = settings(c.domain);
        s.asyncMode = c.asyncMode;
        AdyenTerminalService service(s, test);
        const auto abort = service.abortPaymentRequest("12345");
        EXPECT_NO_THROW(awaitTask(abort.pending.result()));
        // A status query needs its answer in the reply, whatever the mode.
        const auto status = service.requestStatus("12345");
        EXPECT_NO_THROW(awaitTask(status.pending.result()));
        ASSERT_EQ(m_terminal.requests().size(), 2);
        EXPECT_EQ(m_terminal.requests()[0].path, c.path);
        EXPECT_EQ(m_terminal.requests()[0].apiKey, c.key);
        EXPECT_EQ(m_terminal.requests()[1].path, "/sync");
    }
    // The wrong key is refused, and so is an empty domain's request.
    m_terminal.setApiKey("another");
    AdyenTerminalService refused(settings(test), test);
    EXPECT_THROW(answerOf(refused.requestStatus("1")), PosError);
    AdyenTerminalService empty(settings(QString()), test);
    EXPECT_THROW(answerOf(empty.requestStatus("1")), PosError);
}

TEST_F(AdyenServiceTest, ServiceIdsAreTimeHashesOfAtMostTenDigits)
{
    // The values run from the epoch to the last second of the year 9999. In microseconds the
    // largest is about 2.5e17, which fits easily in 64 bits.
    for (const qint64 ms : {qint64(0), qint64(1), qint64(1'766'912'345'678),
                            qint64(4'102'444'800'000), qint64(253'402'300'799'000)}) {
        m_clock.clock().setNow(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
        const QString id = IdFactory::generateTimeHash();
        const quint64 u = quint64(ms) * 1000;
        // The mask keeps 30 bits, at most 1073741823, hence ten digits. Folding in the higher bits
        // matters because the low 30 bits alone repeat every 2^30 microseconds, about 18 minutes.
        // At 1 ms, u is 1000, the shifted part is 0 and the id is 1000.
        EXPECT_EQ(id, QString::number((u ^ (u >> 30)) & 0x3FFFFFFF));
        EXPECT_LE(id.size(), 10);
        EXPECT_TRUE(id == "0" || !id.startsWith('0')) << id.toStdString();
        // The same microsecond gives the same id.
        EXPECT_EQ(IdFactory::generateTimeHash(), id);
    }
}

TEST_F(AdyenServiceTest, APaymentAnswerInThePublishedShapeReadsEveryFieldTheProviderUses)
{
    m_terminal.pushOutcome(SimOutcome::approve);
    AdyenTerminalService service(settings(m_terminal.baseUrl()), m_terminal.baseUrl());
    // The response is kept because its serviceId is compared with the one in the answer's header,
    // which ties the answer to this request.
    const auto sent = service.requestPayment("AUD", "S1_T1", 1.0, 0, 2.5);
    const MakePaymentResponse answer = answerOf(sent);
    EXPECT_EQ(answer.messageHeader.serviceId, sent.serviceId);
    const PaymentResponse &payment = answer.answer;
    EXPECT_TRUE(payment.response.isSuccess());
    const QString additional = payment.response.additionalResponse.value_or(QString());
    EXPECT_TRUE(additional.contains("pspReference=PSP")) << additional.toStdString();
    // The tip of 2.5 comes back in minor units, as 250. It is not part of the ledger entry, which
    // holds 100 cents for the amount of 1.0.
    EXPECT_TRUE(additional.contains("gratuityAmount=250"));
    EXPECT_FALSE(payment.poiData.poiTransactionId.transactionId.isEmpty());
    EXPECT_TRUE(payment.poiData.poiTransactionId.timeStamp.isValid());
    EXPECT_EQ(payment.saleData.saleTransactionId.transactionId, "S1_T1");
    ASSERT_EQ(payment.paymentReceipt.size(), 2);
    EXPECT_EQ(payment.paymentReceipt[0].documentQualifier, "CashierReceipt");
    // The blanks are counted in characters: 5 for the name and 6 for the value with its euro sign
    // and no-break space leave 29.
    EXPECT_TRUE(payment.paymentReceipt[1].generateFormattedReceipt().contains(
        QString::fromUtf8("TOTAL") + QString(40 - 5 - 6, ' ') +
        QString::fromUtf8("\xe2\x82\xac\xc2\xa0" "1.00")));
    ASSERT_EQ(m_terminal.ledger().size(), 1);
    EXPECT_EQ(m_terminal.ledger()[0].cents, 100);

    // The same shape read from the peer's own answer builder.
    const MakePaymentResponse shape = MakePaymentResponse::fromJson(TerminalApiPeer::paymentAnswerShape());
    EXPECT_EQ(shape.messageHeader.serviceId, "0207111617");

    // A request the API cannot read is rejected with an event, a clear error.
    Settings broken = settings(m_terminal.baseUrl());
    // Without a terminal id the request still reaches the peer, which answers with a reject event
    // instead of a status. The service must turn that into an error and not into an empty answer.
    broken.poiId.clear();
    AdyenTerminalService rejecting(broken, m_terminal.baseUrl());
    try {
        answerOf(rejecting.requestStatus("1"));
        // Reached when nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "a rejected request read";
    } catch (const PosError &error) {
        EXPECT_TRUE(error.message().contains("Reject")) << error.message().toStdString();
    }
}

TEST_F(AdyenServiceTest, ARefundSplitsItsWholeAmountInMinorUnitsAndEscapesEveryValue)
{
    // The third reference looks like a further split item. It has to stay inside its value and
    // must not add a key to the data.
    const struct {
        double amount;
        QString reference;
        QString minor;
    } cases[] = {
        {10.99, "S1_T9", "1099"},
        {10, "S1_T10", "1000"},
        {5, "S1_A&split.item2.amount=1", "500"},
        {5, "S1=B", "500"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        const QString data = RequestFactory::refundSplitData("AUD", c.amount, "BA-1", c.reference);
        const QUrlQuery query(data);
        // Ten keys are written, and the reference goes into two of them, the item's reference and
        // its description. An ampersand left unescaped would therefore give twelve items.
        EXPECT_EQ(query.queryItems().size(), 10) << data.toStdString();
        EXPECT_EQ(query.queryItemValue("split.totalAmount"), c.minor);
        EXPECT_EQ(query.queryItemValue("split.item1.amount"), c.minor);
        // QUrlQuery leaves a plus sign as it is, while the data uses it for a blank, as in
        // S1_T9+Refund, so it is replaced before the comparison.
        EXPECT_EQ(query.queryItemValue("split.item1.reference", QUrl::FullyDecoded)
                      .replace('+', ' '),
                  c.reference + "_refund");
    }
    EXPECT_EQ(RequestFactory::refundSplitData("AUD", 10.99, "BA-1", "S1_T9"),
              "currency=AUD&split.api=1&split.nrOfItems=1&split.currencyCode=AUD&"
              "split.totalAmount=1099&split.item1.account=BA-1&split.item1.reference=S1_T9_refund&"
              "split.item1.description=S1_T9+Refund&split.item1.type=BalanceAccount&"
              "split.item1.amount=1099");

    // The reversal of an approved payment reaches the peer's ledger.
    AdyenTerminalService service(settings(m_terminal.baseUrl()), m_terminal.baseUrl());
    // The payment has to be answered first: the refund names its original by the POI data from
    // this answer. The ledger then holds the payment at index 0 and the refund at index 1.
    const MakePaymentResponse paid = answerOf(service.requestPayment("AUD", "S1_T1", 10.99, 0, 0));
    const ReferencedRefundResponse refunded =
        answerOf(service.refundByReference(10.99, "AUD", paid.answer.poiData, "S1_T9"));
    EXPECT_TRUE(refunded.answer.response.isSuccess());
    ASSERT_EQ(m_terminal.ledger().size(), 2);
    EXPECT_EQ(m_terminal.ledger()[1].kind, "refund");
    EXPECT_EQ(m_terminal.ledger()[1].cents, 1099);
}

TEST_F(AdyenServiceTest, TheBackendAcceptsEverySignatureAndNeverSeesTheSystemKey)
{
    PaymentBackendPeer backend;
    ASSERT_TRUE(backend.listen());
    backend.setSystemKey(devSystemKey);
    backend.setTerminals("BA-1", {"V400m-1", "P400-2"});
    AdyenEndpoints endpoints;
    endpoints.backendDev = backend.baseUrl();
    AdyenBackendClient client;
    // Selects the address and the system key together, so it comes before the first call. Only the
    // dev address is filled in, as no other environment is used here.
    client.setEnvironment("dev", endpoints);
    Settings s = settings(m_terminal.baseUrl());
    s.merchantId = "M1";
    // The branch is part of the signed body. With an ampersand in it, signOk holds only if client
    // and peer build the same text from the value.
    s.branchId = "B&1";
    s.token = "backend-token-3";

    // The returned id links the update to this record, which is why three calls leave a single
    // record on the backend.
    const QString id = awaitTask(client.createPayment(
        s, {.reference = "S1_T7", .currency = "AUD", .amount = 10.5, .tip = 1, .cashback = 0}));
    awaitTask(client.updatePayment(s, id, {.amount = 10.5, .surcharge = 0.75, .tip = 2.5}));
    const auto terminals = awaitTask(client.fetchTerminalsAndBalanceAccount(s));
    EXPECT_EQ(terminals.balanceAccountId, "BA-1");
    EXPECT_EQ(terminals.terminalIds, QStringList({"V400m-1", "P400-2"}));
    ASSERT_EQ(backend.calls().size(), 3);
    for (const auto &call : backend.calls()) {
        SCOPED_TRACE(call.path.toStdString());
        EXPECT_TRUE(call.signOk);
        // The HTTP layer may add headers of its own, so the names are filtered to the six that the
        // client sets, and their order is compared after that.
        QStringList names;
        for (const auto &[name, value] : call.headers) {
            // The system key goes into the text that is hashed and must not travel in a header or
            // in the body.
            EXPECT_FALSE(value.contains(devSystemKey.toUtf8()));
            if (QByteArrayList{"SystemCode", "Token", "Timestamp", "Sign", "MerchantId", "BranchId"}
                    .contains(name))
                names.append(QString::fromLatin1(name));
        }
        EXPECT_EQ(names, QStringList({"SystemCode", "Token", "Timestamp", "Sign", "MerchantId",
                                      "BranchId"}));
        EXPECT_FALSE(call.body.contains(devSystemKey.toUtf8()));
    }
    ASSERT_EQ(backend.records().size(), 1);
    // Amounts are sent as text without padded decimals: 10.5 stays 10.5 and 1 stays 1. The
    // surcharge was not given at creation and is written as 0, as is the cashback left out of the
    // update.
    EXPECT_EQ(PosJson::dump(backend.records()[0].created),
              R"({"merchantId":"M1","branchId":"B&1","reference":"S1_T7","currency":"AUD",)"
              R"("amount":"10.5","surcharge":"0","tip":"1","cashback":"0","shopperInteraction":"POS"})");
    EXPECT_EQ(PosJson::dump(backend.records()[0].updates.value(0)),
              R"({"amount":"10.5","surcharge":"0.75","tip":"2.5","cashback":"0"})");
    // The fetch signs an empty body: the text starts with the token.
    EXPECT_TRUE(backend.calls()[2].signText.startsWith("backend-token-3&"));

    // A wrong system key is refused.
    backend.setSystemKey(prodSystemKey);
    EXPECT_THROW(awaitTask(client.fetchTerminalsAndBalanceAccount(s)), PosError);
}

TEST_F(AdyenServiceTest, TheAdminRouteSetsTheBranchTerminalsAndReadsTheTerminalsLedger)
{
    PaymentBackendPeer backend;
    ASSERT_TRUE(backend.listen());
    backend.setSystemKey(devSystemKey);
    // The two null arguments leave the admin without other peers; the routes called here work on
    // the two passed to addAdyen.
    PaymentSimAdmin admin(nullptr, nullptr);
    admin.addAdyen(&m_terminal, &backend);
    ASSERT_TRUE(admin.listen());
    payment::PaymentHttpClient http;
    // Sends one plain HTTP request over loopback and waits for the reply. A null Json becomes an
    // empty body, as the GET calls need.
    const auto call = [&](const QByteArray &method, const QString &path, const Json &body) {
        payment::PaymentHttpRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(admin.port()).arg(path));
        request.headers = {{"Content-Type", "application/json"}};
        request.body = body.is_null() ? QByteArray() : PosJson::dumpUtf8(body);
        return awaitTask(http.send(request));
    };
    EXPECT_EQ(call("POST", "/admin/adyen/terminals",
                   Json{{"balanceAccountId", "BA-9"}, {"terminalIds", {"T-1", "T-2"}}})
                  .statusCode,
              200);
    // The outcome is queued before any payment is made, so the first payment below takes it.
    EXPECT_EQ(call("POST", "/admin/adyen/outcomes", Json{{"outcomes", {"decline"}}}).statusCode,
              200);

    AdyenEndpoints endpoints;
    endpoints.backendDev = backend.baseUrl();
    AdyenBackendClient client;
    client.setEnvironment("dev", endpoints);
    Settings s = settings(m_terminal.baseUrl());
    s.merchantId = "M1";
    s.branchId = "B1";
    s.token = "backend-token-3";
    // The values set through the admin route are read back by the ordinary signed fetch, which
    // shows that both reach the same backend peer.
    const auto terminals = awaitTask(client.fetchTerminalsAndBalanceAccount(s));
    EXPECT_EQ(terminals.balanceAccountId, "BA-9");
    EXPECT_EQ(terminals.terminalIds, QStringList({"T-1", "T-2"}));

    AdyenTerminalService service(s, m_terminal.baseUrl());
    const MakePaymentResponse declined = answerOf(service.requestPayment("AUD", "S1_D1", 3, 0, 0));
    EXPECT_FALSE(declined.answer.response.isSuccess());
    // The declined payment appears among the requests but leaves the ledger empty: the peer books
    // no entry for it.
    const payment::PaymentHttpReply requests = call("GET", "/admin/adyen/requests", Json());
    ASSERT_EQ(requests.statusCode, 200);
    EXPECT_TRUE(requests.body.contains("S1_D1"));
    EXPECT_EQ(call("GET", "/admin/adyen/ledger", Json()).body, "[]");
}

TEST_F(AdyenServiceTest, TheSignedTextsAndTheEnvironmentsComeOutExactly)
{
    AdyenEndpoints endpoints;
    endpoints.backendDev = "https://qa.example.test";
    // This address ends in a slash and the others do not; the base URL must have a single slash
    // before api in both cases.
    endpoints.backendGrey = "https://grey.example.test/";
    endpoints.backendProd = "https://prod.example.test";
    AdyenBackendClient client;
    // Only dev uses the dev key. Grey shares the production key but has its own address, and an
    // unknown name such as staging falls back to production for both.
    const struct {
        QString env;
        QString baseUrl;
        QString key;
    } environments[] = {
        {"dev", "https://qa.example.test/api/vs", devSystemKey},
        {"grey", "https://grey.example.test/api/vs", prodSystemKey},
        {"prod", "https://prod.example.test/api/vs", prodSystemKey},
        {"staging", "https://prod.example.test/api/vs", prodSystemKey},
        {"", "https://prod.example.test/api/vs", prodSystemKey},
    };
    for (const auto &e : environments) {
        SCOPED_TRACE(e.env.toStdString());
        client.setEnvironment(e.env, endpoints);
        EXPECT_EQ(client.baseUrl(), e.baseUrl);
        // The body's keys are sorted, b before a in the input and after it in the text, and a
        // blank is written as a plus. Then follow the token, the time stamp and the system key,
        // joined by ampersands.
        EXPECT_EQ(client.signText(Json{{"b", "x y"}, {"a", "1"}}, "tok", "1700"),
                  "a=1&b=x+y&tok&1700&" + e.key);
        EXPECT_EQ(client.signText(Json{{"a", ""}, {"b", "2"}}, "tok", "1700"),
                  "a&b=2&tok&1700&" + e.key);
        EXPECT_EQ(client.signText(Json(), "tok", "1700"), "tok&1700&" + e.key);
    }
    client.setEnvironment("dev", endpoints);
    // Fixing the clock makes the signature predictable. The Timestamp header and the signed text
    // must carry the same milliseconds, or the receiver could not rebuild the hash.
    m_clock.clock().setNow(QDateTime::fromMSecsSinceEpoch(1'766'912'345'678, Qt::UTC));
    Settings s;
    s.token = "tok";
    s.merchantId = "M1";
    s.branchId = "B1";
    const payment::HttpHeaders headers = client.headers(Json{{"a", "1"}}, s);
    ASSERT_EQ(headers.size(), 6);
    EXPECT_EQ(headers[0], std::make_pair(QByteArray("SystemCode"), QByteArray("1002")));
    EXPECT_EQ(headers[2].second, "1766912345678");
    // The hash covers the same text that signText gives for this body, token and time.
    EXPECT_EQ(headers[3].second,
              generateMd5("a=1&tok&1766912345678&" + devSystemKey).toUtf8());
}

} // namespace adyen_service_test
} // namespace

namespace {
namespace adyen_service_test {

TEST(AdyenSettings, AStoredRecordNeedsItsModeAndReadsAbsentTextsAsEmpty)
{
    const Settings made;
    EXPECT_EQ(made.appName, "QivPOS");
    EXPECT_EQ(made.version, "1.0.0");
    EXPECT_FALSE(made.asyncMode);
    // The token is kept apart: the stored JSON holds the other ten keys.
    Settings withToken;
    withToken.token = "secret-token";
    const Json written = withToken.toJson();
    EXPECT_FALSE(written.contains("token"));
    EXPECT_EQ(written.size(), 10u);
    // The JSON keeps the order in which keys were written, so the first key can be checked.
    EXPECT_EQ(written.begin().key(), "saleId");

    // The mode has no fallback: a record without it fails, and so does one that holds it as text
    // instead of a boolean.
    EXPECT_THROW(Settings::fromJson(Json{{"saleId", "P1"}}), PosError);
    EXPECT_THROW(Settings::fromJson(Json{{"asyncMode", "true"}}), PosError);
    const Settings read = Settings::fromJson(Json{{"asyncMode", true}, {"domain", nullptr}});
    EXPECT_TRUE(read.asyncMode);
    // The defaults above belong to a newly made object. A stored record that lacks the name reads
    // as empty text and does not pick up the default.
    EXPECT_EQ(read.appName, "");
    EXPECT_EQ(read.domain, "");
}

} // namespace adyen_service_test
} // namespace
