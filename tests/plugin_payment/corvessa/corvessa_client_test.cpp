/*
 * Sends the Corvessa client's calls to a simulated cloud and checks the form that arrived, the
 * answer that came back and the error a failure raises. The fixture starts the cloud, makes one
 * register known to it and configures a request object with matching settings. Most tests await a
 * call and then read the last request the cloud recorded, so those checks have to come before the
 * next call. The time-out test instead lets the call run in a probe and moves the fake clock, and
 * the record test works on JSON without sending anything.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/corvessa_cloud.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger_file_output.h"
#include "vendors/corvessa/corvessa_request.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <QUrl>

namespace {
namespace corvessa_client_test {

using namespace payment;
using namespace payment::corvessa;

// The order counts, because the tests compare whole lists of names. A missing, extra or moved
// field fails the comparison.
const QStringList registerFieldNames{"POSRegisterID", "POSRegisterName", "POSBusinessName",
                                     "POSVendorName", "TransactionMode"};

// The call's failure, or nothing when it succeeded.
template<typename T> QCoro::Task<std::optional<CorvessaCallError>> failureOf(QCoro::Task<T> task)
{
    // Turns the call's own error into a value, so a probe can hold it like a result. Exceptions of
    // other types still leave through the task.
    try {
        (void)co_await std::move(task);
    } catch (const CorvessaCallError &error) {
        co_return error;
    }
    co_return std::nullopt;
}

class CorvessaClientTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // Needs the temporary folder, so the base class is set up first; TearDown runs in the
        // reverse order.
        m_env = std::make_unique<CorvessaCloudEnvironment>(path(""));
        ASSERT_TRUE(m_env->listening());
        // Without this the cloud would answer the paired settings with a 403, as it does for the
        // unknown id in the failure test.
        m_env->cloud.addRegister(CorvessaCloudEnvironment::registerId);
        m_request.configure(m_env->pairedSettings());
    }
    void TearDown() override
    {
        m_env.reset();
        TempFolderFixture::TearDown();
    }

    // The lines the plug-in wrote to its day log so far.
    static QString dayLog()
    {
        // The files are read through handles of their own, so lines still held in the logger's
        // buffer would be missed without the flush.
        LogHelper::instance().fileOutput().flush();
        QString text;
        // The log files are joined in the order the directory gives them, so callers may look for
        // a text but not rely on the order of lines.
        QDirIterator logs(LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
        while (logs.hasNext()) {
            QFile file(logs.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    template<typename T> static T await(QCoro::Task<T> task) { return awaitTask(std::move(task)); }

    ScopedFakeClock m_clock;
    std::unique_ptr<CorvessaCloudEnvironment> m_env;
    Request m_request;
};

TEST_F(CorvessaClientTest, EachFormCarriesTheCallsFieldsInOrderThenTheFiveRegisterFields)
{
    const struct {
        const char *name;
        bool refund;
        double amount;
        double cashOut;
        QString type;
        QStringList fields; // the call's own, after "TransactionType"
        // Amounts go out as whole cents and the total includes the cash: 12.34 with 20 cash out
        // gives 1234 + 2000 = 3234. 0.125 is exactly 12.5 cents and becomes 13, while 1.005 times
        // 100 is a little under 100.5 in a double and becomes 100.
        QStringList values;
    } cases[] = {
        {"purchase", false, 12.34, 0, "Card.Purchase", {"AmountTotal"}, {"1234"}},
        {"purchase with cash out", false, 12.34, 20, "Card.PurchasePlusCash",
         {"AmountTotal", "AmountCash"}, {"3234", "2000"}},
        {"refund of half a cent rounds away from zero", true, 0.125, 0, "Card.Refund",
         {"AmountTotal"}, {"13"}},
        {"the double product of 1.005", true, 1.005, 0, "Card.Refund", {"AmountTotal"}, {"100"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TransactionResponse answer =
            c.refund ? await(TransactionApi::refund(m_request, c.amount))
                     : await(TransactionApi::purchase(m_request, c.amount, c.cashOut));
        EXPECT_TRUE(answer.data.pollingUrl.value_or("").startsWith(m_env->cloud.origin()));
        const CorvessaCloudPeer::SeenRequest &seen = m_env->cloud.requests().last();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, "/pos/Transaction");
        EXPECT_TRUE(seen.wellFormed);
        // The call's own fields stand between the transaction type and the register fields, and
        // this one comparison checks both their presence and their place.
        EXPECT_EQ(seen.names(), QStringList{"TransactionType"} + c.fields + registerFieldNames);
        EXPECT_EQ(seen.value("TransactionType"), c.type);
        for (qsizetype i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(seen.value(c.fields[i]), c.values[i]);
        EXPECT_EQ(seen.value("POSRegisterID"), CorvessaCloudEnvironment::registerId);
        EXPECT_EQ(seen.value("POSRegisterName"), "POS7");
        EXPECT_EQ(seen.value("POSBusinessName"), "Corner Deli");
        EXPECT_EQ(seen.value("POSVendorName"), "QIVTECH");
        EXPECT_EQ(seen.value("TransactionMode"), "ASYNC");
    }

    // The log-on and the poll carry the register fields too.
    const TransactionResponse logon = await(CommonApi::logon(m_request));
    EXPECT_FALSE(logon.data.pollingUrl.has_value());
    EXPECT_EQ(m_env->cloud.requests().last().names(),
              QStringList{"TransactionType"} + registerFieldNames);
    // Those fields carry the merchant's token: an address elsewhere than the
    // card cloud over HTTPS is never asked.
    const TransactionResponse sale = await(TransactionApi::purchase(m_request, 5, 0));
    const QString address = sale.data.pollingUrl.value_or("");
    // The refused addresses reuse the path of a real poll, so most of them differ from the
    // accepted one in a single part such as the scheme, host, port or user name.
    const QString path = QUrl(address).path();
    const int port = m_env->cloud.port();
    const QString elsewhere[] = {
        QStringLiteral("https://localhost:%1").arg(port) + path,
        QStringLiteral("http://127.0.0.1:%1").arg(port) + path,
        QStringLiteral("https://127.0.0.1:%1").arg(port + 1) + path,
        QStringLiteral("https://user@127.0.0.1:%1").arg(port) + path,
        QStringLiteral("https://evil.example.test") + path,
        QStringLiteral("//evil.example.test") + path,
        QStringLiteral("https:"),
        QStringLiteral("s:"),
    };
    // The exception alone could also come from a failed connection. The unchanged count shows that
    // the cloud saw no request either.
    const qsizetype seenBefore = m_env->cloud.requests().size();
    for (const QString &refused : elsewhere) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_THROW((void)await(TransactionApi::polling(m_request, refused)), CorvessaCallError);
    }
    EXPECT_EQ(m_env->cloud.requests().size(), seenBefore);
    // The counterpart to the refusals: the unchanged address is accepted and its poll reaches the
    // cloud.
    ASSERT_TRUE(address.startsWith(m_env->cloud.origin()));
    const PollingResponse polled = await(TransactionApi::polling(m_request, address));
    EXPECT_EQ(polled.transactionId, sale.transactionId);
    const CorvessaCloudPeer::SeenRequest &poll = m_env->cloud.requests().last();
    EXPECT_EQ(poll.method, "GET");
    EXPECT_EQ(poll.path, "/pos/Poll/" + sale.transactionId);
    EXPECT_TRUE(poll.wellFormed);
    // A poll is a GET and carries the register fields without a transaction type.
    EXPECT_EQ(poll.names(), registerFieldNames);
}

TEST_F(CorvessaClientTest, PairingIsTrueOnlyForSuccessAndItsCookieComesBack)
{
    const struct {
        QString code;
        bool paired;
    } cases[] = {{"000000", false}, {CorvessaCloudPeer::defaultPairingCode, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // A refused code is an ordinary false and not an exception, so both cases can be awaited
        // directly.
        EXPECT_EQ(await(CommonApi::pair(m_request, c.code)), c.paired);
        const CorvessaCloudPeer::SeenRequest &seen = m_env->cloud.requests().last();
        EXPECT_EQ(seen.method, "PUT");
        EXPECT_EQ(seen.path, "/pos/Pairing/" + c.code);
        EXPECT_EQ(seen.names(), registerFieldNames);
    }
    // A code is one path segment whatever it holds.
    EXPECT_FALSE(await(CommonApi::pair(m_request, "12/34?x")));
    // The slash and the question mark arrive as part of the path. Sent unescaped, the question
    // mark would have started a query and cut the path short.
    EXPECT_EQ(m_env->cloud.requests().last().path, "/pos/Pairing/12/34?x");
    EXPECT_EQ(m_env->cloud.requests().last().method, "PUT");

    (void)await(CommonApi::logon(m_request));
    // The log-on uses the same request object that paired, and the session cookie from the pairing
    // goes out with it.
    EXPECT_TRUE(m_env->cloud.requests().last().cookie.startsWith("corvessa_session=S"));
}

TEST_F(CorvessaClientTest, AFailureReachesTheCallerAndIsLoggedByTheStatusTable)
{
    // 404 with a body "message": still "Not Found".
    try {
        (void)await(m_request.get(m_env->cloud.origin() + "/pos/Nowhere"));
        ADD_FAILURE() << "a 404 was taken";
    } catch (const CorvessaCallError &error) {
        // The text after the code comes from the status and not from the body's message.
        EXPECT_EQ(error.message(), "Exception: code 404, Not Found");
        // A fatal check, because the next line dereferences the reply.
        ASSERT_TRUE(error.reply().has_value());
        EXPECT_EQ(error.reply()->statusCode, 404);
        EXPECT_TRUE(error.requestSent());
    }
    // 403 without one: "Server Rejected"; the body's "error" is still there to show.
    Request stranger;
    // A copy of the good settings with a different id, so the id is the one reason for the
    // refusal.
    Settings unknown = m_env->pairedSettings();
    unknown.id = QStringLiteral("not-paired");
    stranger.configure(unknown);
    try {
        (void)await(TransactionApi::purchase(stranger, 1, 0));
        ADD_FAILURE() << "a 403 was taken";
    } catch (const CorvessaCallError &error) {
        EXPECT_EQ(error.message(), "Exception: code 403, Server Rejected");
        // The body's own error stays available beside the status text, so a dialog can show the
        // more exact reason.
        EXPECT_EQ(error.bodyError().value_or(""), "This register is not paired");
    }
    const QString log = dayLog();
    EXPECT_TRUE(log.contains("Not Found")) << log.toStdString();
    EXPECT_TRUE(log.contains("Server Rejected")) << log.toStdString();

    // Before any settings nothing is sent.
    Request unpaired;
    // The count is taken after the earlier calls, so it has to stay the same and not be zero.
    const int before = m_env->cloud.requests().size();
    EXPECT_THROW((void)await(TransactionApi::purchase(unpaired, 1, 0)), CorvessaCallError);
    EXPECT_EQ(m_env->cloud.requests().size(), before);
}

TEST_F(CorvessaClientTest, AnUnansweredRequestEndsAtTheReceiveTimeOut)
{
    SimFaultRule lost;
    lost.kind = ExchangeKind::purchase;
    // The cloud receives the purchase but the client gets no answer, which is the case where the
    // charge may have happened.
    lost.effect = SimFault::lostReply;
    m_env->cloud.faults().add(lost);
    // The call has to run beside the test. Awaiting it here would block, since the fake clock
    // moves only when the test advances it.
    TaskProbe<std::optional<CorvessaCallError>> probe(
        failureOf(TransactionApi::purchase(m_request, 3, 0)));
    // The clock may move only once the request has arrived; the waiting time would otherwise be
    // used up before the exchange began.
    ASSERT_TRUE(spinUntil([&] { return m_env->cloud.seen("Card.Purchase") == 1; }, 5000));
    // The condition is never true, so this just runs the event loop for 100 ms of real time and
    // its result is ignored.
    spinUntil([] { return false; }, 100);
    // Stops one second short of the limit, where the call must still be open. The next step of two
    // seconds ends one second past it.
    m_clock->advance(Request::receiveTimeoutMs - 1000);
    spinUntil([] { return false; }, 100);
    EXPECT_FALSE(probe.done());
    m_clock->advance(2000);
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 5000));
    ASSERT_TRUE(probe.value().has_value());
    EXPECT_EQ(probe.value()->message(), "Exception: code -1, Response Timeout");
    EXPECT_TRUE(probe.value()->requestSent());
    // A time-out still has a reply object, but no status code in it, and the message shows -1 in
    // its place.
    EXPECT_FALSE(probe.value()->reply()->statusCode.has_value());
}

TEST_F(CorvessaClientTest, RecordsAreStrictAndWriteTheirKeysInOrder)
{
    const Json data{{"PollingUrl", "https://cloud.example.test/poll/1"}};
    const Json whole{{"transactionId", "T1"},      {"transactionTimeStamp", "2026-12-28T10:00:00Z"},
                     {"merchantId", "M1"},         {"deviceId", "D1"},
                     {"transactionStatus", "NEW"}, {"data", data},
                     {"merchantAccessToken", "tok"}};
    // The complete record has to parse first. Otherwise the broken copies could fail for a reason
    // other than their one change.
    EXPECT_EQ(TransactionResponse::fromJson(whole).data.pollingUrl.value_or(""),
              "https://cloud.example.test/poll/1");
    const struct {
        const char *name;
        Json json;
    } broken[] = {
        {"without merchantAccessToken", [&] {
             // Works on a copy, so the cases do not affect one another.
             Json j = whole;
             j.erase("merchantAccessToken");
             return j;
         }()},
        {"a number for a text", [&] {
             Json j = whole;
             j["deviceId"] = 7;
             return j;
         }()},
        {"data not an object", [&] {
             Json j = whole;
             j["data"] = "none";
             return j;
         }()},
        {"a data text as a number", [&] {
             Json j = whole;
             j["data"]["PollingUrl"] = 1;
             return j;
         }()},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_THROW((void)TransactionResponse::fromJson(b.json), PosError);
    }
    // Lacks businessName, one of the four keys that the settings write.
    const Json stored{{"baseUrl", "https://c.example.test/pos"}, {"id", "u"}, {"posId", "P"}};
    EXPECT_THROW((void)Settings::fromJson(stored), PosError);

    PollingResponseData written;
    // The fields are set in another order than they are written. Fields left unset do not appear
    // in the JSON at all.
    written.receipt = "R";
    written.posVendor = "V";
    written.amountTip = "250";
    const auto keysOf = [](const Json &json) {
        QStringList keys;
        for (const auto &[key, value] : json.items())
            keys.append(QString::fromStdString(key));
        return keys;
    };
    const QStringList keys = keysOf(written.toJson());
    // This is neither the order of assignment nor the alphabet, which would put AmountTip first,
    // so it shows that the record fixes the order.
    EXPECT_EQ(keys, QStringList({"PosVendor", "AmountTip", "Receipt"}));
    EXPECT_EQ(keysOf(m_env->pairedSettings().toJson()),
              QStringList({"baseUrl", "id", "posId", "businessName"}));
}

} // namespace corvessa_client_test
} // namespace
