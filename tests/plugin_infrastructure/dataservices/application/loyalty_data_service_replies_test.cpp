/*
 * These tests check how the loyalty data service reads replies, builds headers and reports
 * transport failures, with a scripted local peer in place of the backend. SetUp starts the peer
 * and points the shared options at it; a test then scripts a reply for a method and path, calls
 * the service and compares the answer or the recorded request. The options may be changed between
 * calls, and the next call must follow the change.
 */
#include "dataservices/application/loyalty_data_service.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "provider/data_header.h"
#include "support/await_task.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {
namespace loyalty_data_service_replies_test {

// The loyalty backend played by a scripted peer, for the shapes of its
// replies that the simulator never gives.
class LoyaltyRepliesTest : public TempFolderFixture {
protected:
    // The order matters: the locator is emptied before the new options are put in, and the peer
    // must be running before its base URL is asked for. The header hook is static and would
    // otherwise carry over from an earlier test.
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        DataHeader::beforeBuildHeaders = nullptr;
        ASSERT_TRUE(m_peer.start());
        m_options =
            ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        m_options->gantroServerAddress = m_peer.baseUrl() + QStringLiteral("/");
        // The cloud elsewhere, so that nothing here reaches it by mistake.
        m_options->cloudServerAddress = QStringLiteral("http://127.0.0.1:9");
        m_options->merchantID = QStringLiteral("M1");
        m_options->branchID = QStringLiteral("B1");
        m_options->deptCode = QStringLiteral("D001");
        m_options->configRemoteAccessSettings([](InfrastructureRemoteAccessSettings &settings) {
            settings.buildHeaders = [](ProviderTypes type) { return DataHeader::buildHeaders(type); };
            settings.getBaseUrl = DataHeader::getBaseUrl;
        });
    }

    // Undone in reverse: the locator lets go of the options first, then the base fixture cleans
    // up.
    void TearDown() override
    {
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    FakeCloud m_peer;
    std::shared_ptr<InfrastructureOptions> m_options;
    // Built together with the fixture, which is before SetUp puts the options in place. It
    // therefore has to look them up when it is called and not when it is constructed.
    LoyaltyDataService m_service;
};

// Reduces answers of different record types to one comparable shape, so that a single table can
// hold them all. The table fills it by position, so the order of the fields must stay.
struct Outcome {
    QString code;
    QString message;
    bool hasData = false;
    // A word of the read record, to show what was read.
    QString seen;
};

// The reader runs only when there is data, so seen is empty for an answer without any. Callers
// name T themselves, because it cannot be deduced from a lambda passed as a std::function.
template<typename T>
Outcome outcomeOf(const ApiResponse<T> &answer, const std::function<QString(const T &)> &seen)
{
    return {answer.code, answer.message, answer.data.has_value(),
            answer.data ? seen(*answer.data) : QString()};
}

TEST_F(LoyaltyRepliesTest, RepliesAreReadByTheEnvelopeRules)
{
    const QString rules = QStringLiteral("/api/vs/manage-member/M1/member-code-rules");
    // A record without a prefix reads as "-", which keeps it apart from the empty text of an
    // answer with no record at all.
    const auto readRule = [this] {
        return outcomeOf<MemberCodeRuleDTO>(awaitTask(m_service.getMemberCodeRule()),
                                            [](const MemberCodeRuleDTO &rule) {
                                                return rule.prefix.value_or(QStringLiteral("-"));
                                            });
    };
    const auto readCheck = [this] {
        return outcomeOf<BooleanResult>(
            awaitTask(m_service.verificationCode(SmsCodeReq::toEmail(QStringLiteral("a@b.c")))),
            [](const BooleanResult &result) {
                return result.result ? QStringLiteral("result") : QStringLiteral("empty");
            });
    };
    const auto readList = [this] {
        return outcomeOf<MemberListRecord>(
            awaitTask(m_service.listMembersQuery()), [](const MemberListRecord &list) {
                return list.recordList ? QString::number(list.recordList->size())
                                       : QStringLiteral("absent");
            });
    };
    const QString code = QStringLiteral("/api/vs/auth/verification-code");
    const QString members = QStringLiteral("/api/vs/merchant-member/M1/members/list");
    // Codes come out as text, whether sent as the number 2002 or the text "1000", and a missing
    // one counts as 1000. An error status gives 10001, an unreadable body 1001. One wrong field
    // discards the whole record: with length "eight" the good prefix is lost too. In the list case
    // the braces build the array [["alias","a"],7], because 7 is no key and value pair, so neither
    // entry is a record. A missing record list and an empty one stay distinct.
    const struct {
        const char *name;
        QByteArray method;
        QString path;
        FakeReply reply;
        std::function<Outcome()> read;
        Outcome expected;
    } cases[] = {
        {"no code is success", "GET", rules,
         FakeReply::envelope(Json{{"message", "ok"}, {"data", {{"prefix", "VIP"}}}}), readRule,
         {"1000", "ok", true, "VIP"}},
        {"another code passes on with its data", "GET", rules,
         FakeReply::envelope(Json{{"code", 2002}, {"message", "frozen"}, {"data", {{"prefix", "X"}}}}),
         readRule, {"2002", "frozen", true, "X"}},
        {"null data is none", "GET", rules, FakeReply::success(nullptr), readRule,
         {"1000", "success", false, ""}},
        {"no message is the empty text", "GET", rules,
         FakeReply::envelope(Json{{"code", "1000"}, {"data", {{"prefix", "P"}}}}), readRule,
         {"1000", "", true, "P"}},
        {"status 500 is 10001", "GET", rules, FakeReply::failure(500, QStringLiteral("down")),
         readRule, {"10001", "down", false, ""}},
        {"status 404 without a body", "GET", rules, FakeReply::emptyBody(404), readRule,
         {"10001", "*", false, ""}},
        {"a text for an integer", "GET", rules,
         FakeReply::success(Json{{"prefix", "VIP"}, {"length", "eight"}}), readRule,
         {"1001", "*", false, ""}},
        {"no JSON", "GET", rules, FakeReply::raw(200, "<html>"), readRule, {"1001", "*", false, ""}},
        {"a bare truth value", "POST", code, FakeReply::success(true), readCheck,
         {"1000", "success", true, "empty"}},
        {"a boolean result", "POST", code, FakeReply::success(Json{{"result", true}}), readCheck,
         {"1000", "success", true, "result"}},
        {"a list where a record is due", "GET", members,
         FakeReply::success(Json{{"recordList", {{"alias", "a"}, 7}}}), readList,
         {"1001", "*", false, ""}},
        {"no record list", "GET", members, FakeReply::success(Json::object()), readList,
         {"1000", "success", true, "absent"}},
        {"an empty record list", "GET", members,
         FakeReply::success(Json{{"recordList", Json::array()}}), readList,
         {"1000", "success", true, "0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Many rows share a method and path, so the reply set here must take the place of the one
        // set by the row before.
        m_peer.on(c.method, c.path, c.reply);
        const Outcome got = c.read();
        EXPECT_EQ(got.code, c.expected.code);
        // "*": the failure's own text, whatever it says.
        if (c.expected.message == QLatin1String("*"))
            EXPECT_FALSE(got.message.isEmpty());
        else
            EXPECT_EQ(got.message, c.expected.message);
        EXPECT_EQ(got.hasData, c.expected.hasData);
        EXPECT_EQ(got.seen, c.expected.seen);
    }
}

TEST_F(LoyaltyRepliesTest, EveryRequestCarriesTheStandardHeadersOfTheLoyaltyType)
{
    m_peer.on("GET", QStringLiteral("/api/vs/manage-member/M1/member-code-rules"),
              FakeReply::success(Json::object()));
    ASSERT_TRUE(awaitTask(m_service.getMemberCodeRule()).isSuccess());
    const RecordedRequest &request = m_peer.lastRequest();
    // BranchId carries the department code D001 and not the branch B1 from the options. SetUp
    // gives the two different values so that a mix-up would show.
    const struct {
        const char *name;
        QByteArray value;
    } headers[] = {
        {"Content-Type", "application/json;charset=utf-8"},
        {"ProviderType", "gantro"},
        {"SystemCode", "1016"},
        {"MerchantId", "M1"},
        {"BranchId", "D001"},
    };
    for (const auto &h : headers)
        EXPECT_EQ(request.header(h.name).value_or("(none)"), h.value) << h.name;
    // Without a token the header is left out altogether, not sent empty. Once a token is set, the
    // next call carries it twice: after "Bearer" in Authorization and bare in token.
    EXPECT_FALSE(request.header("Authorization"));

    m_options->authSettings.token = QStringLiteral("tok-1");
    ASSERT_TRUE(awaitTask(m_service.getMemberCodeRule()).isSuccess());
    EXPECT_EQ(m_peer.lastRequest().header("Authorization").value_or(""), "Bearer tok-1");
    EXPECT_EQ(m_peer.lastRequest().header("token").value_or(""), "tok-1");
}

TEST_F(LoyaltyRepliesTest, FailuresOnTheWayAreAnsweredAndNeverThrown)
{
    // An address that is missing or has no host gives the general failure, while a well-formed one
    // where nothing answers gives the HTTP failure. In all cases the caller gets an answer with a
    // message and no data, so it needs no exception handling.
    const struct {
        const char *name;
        QString address;
        QString code;
    } cases[] = {
        {"no loyalty address", QString(), ApiCodes::failure},
        {"an address without a host", QStringLiteral("loyalty"), ApiCodes::failure},
        {"nobody listening", QStringLiteral("http://127.0.0.1:9"), ApiCodes::httpFailure},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_options->gantroServerAddress = c.address;
        const auto answer = awaitTask(m_service.giftCardInfo(QStringLiteral("GC-1")));
        EXPECT_EQ(answer.code, c.code);
        EXPECT_FALSE(answer.message.isEmpty());
        EXPECT_FALSE(answer.data);
    }
    // The peer is still running, so an empty request list proves that no call fell back to the
    // address set in SetUp.
    EXPECT_TRUE(m_peer.requests().isEmpty());
}

} // namespace loyalty_data_service_replies_test
} // namespace
