#include "channel_payment_fixture.h"

#include "dataservices/application/payment/channel_pay_data_service.h"
#include "dataservices/channel_payment_activity_data_service.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {
namespace channel_payment_activity_data_service_test {

using ::testing::HasSubstr;
using ::testing::Not;

using channel_payment_fixture::channelCommand;
constexpr qint64 kMinute = 60 * 1000;
const QDateTime kStart = channel_payment_fixture::kChannelStart;

class ChannelActivityTest : public channel_payment_fixture::ChannelTerminalFixture {
protected:
    ApiResponse<PurchaseDto> start(const ChannelPayCommand &c)
    {
        return awaitTask(m_pay.startChannelPayActivity(c));
    }

    Json activityRows() const
    {
        return sqliteCli(dbFile(), QStringLiteral("SELECT buzTrxID, amount, status, syncStatus, "
                                                  "paymentTime FROM eft_channel_payment_activity "
                                                  "ORDER BY buzTrxID"));
    }

    ChannelPayDataService m_pay;
    ChannelPaymentActivityDataService m_activities;
};

TEST_P(ChannelActivityTest, TheStoredActivityDecidesWhetherAStartIsNew)
{
    struct Case {
        const char *name;
        // The stored activity's status and sync status before the second start.
        std::optional<std::pair<qint64, qint64>> state;
        qint64 laterMs;
        double secondAmount;
        const char *code;
        bool isNew;
        qint64 initStatus;
        qint64 storedStatus;
        double storedAmount;
        bool restarted;
    };
    const Case all[] = {
        {"FiveMinutesLater", std::nullopt, 5 * kMinute, 10, "1000", false, 1, 1, 10, false},
        {"SixtyWholeMinutes", std::nullopt, 61 * kMinute - 1, 10, "1000", false, 1, 1, 10, false},
        {"SixtyOneMinutes", std::nullopt, 61 * kMinute, 10, "1000", true, 1, 1, 10, true},
        {"AnotherAmountUnfinished", std::nullopt, kMinute, 12, "1000", true, 1, 1, 12, true},
        {"SucceededHoursLater", std::pair{2, 2}, 180 * kMinute, 10, "1000", false, 2, 2, 10, false},
        {"SucceededWaitingUpload", std::pair{2, 1}, 180 * kMinute, 10, "1000", false, 2, 2, 10,
         false},
        {"SucceededAnotherAmount", std::pair{2, 1}, kMinute, 12, "1001", false, 0, 2, 10, false},
        {"FailedWaitingUpload", std::pair{3, 1}, kMinute, 10, "1000", false, 3, 3, 10, false},
        {"FailedUploaded", std::pair{3, 2}, kMinute, 10, "1000", true, 1, 1, 10, true},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.name);
        m_clock->setNow(kStart);
        const auto first = start(channelCommand(key));
        ASSERT_TRUE(first.hasSuccessData()) << first.message.toStdString();
        EXPECT_TRUE(first.data->isNewRequest);
        EXPECT_EQ(first.data->initStatus, 1);
        EXPECT_EQ(first.data->posRefId, key);
        if (c.state)
            sql(QStringLiteral("UPDATE eft_channel_payment_activity SET status = ?, syncStatus = "
                               "? WHERE buzTrxID = ?"),
                {Json(c.state->first), Json(c.state->second), Json(key)});
        m_clock->setNow(kStart.addMSecs(c.laterMs));

        const auto second = start(channelCommand(key, c.secondAmount));
        ASSERT_EQ(second.code, c.code) << second.message.toStdString();
        if (second.isSuccess()) {
            ASSERT_TRUE(second.data);
            EXPECT_EQ(second.data->isNewRequest, c.isNew);
            EXPECT_EQ(second.data->initStatus, c.initStatus);
        } else {
            EXPECT_THAT(second.message.toStdString(), HasSubstr(c.name));
        }
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT amount, status, syncStatus, paymentTime FROM "
                                     "eft_channel_payment_activity WHERE buzTrxID = '%1'")
                          .arg(key));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["status"], c.storedStatus);
        EXPECT_EQ(rows[0]["amount"], c.storedAmount);
        EXPECT_EQ(
            rows[0]["paymentTime"],
            TimeText::utcText(c.restarted ? kStart.addMSecs(c.laterMs) : kStart).toStdString());
        if (c.restarted) {
            EXPECT_TRUE(rows[0]["syncStatus"].is_null());
        }
    }
}

// Two tills starting one reference at once: one activity, one new start.
TEST_P(ChannelActivityTest, StartsOfOneReferenceTakeTurns)
{
    auto a = m_pay.startChannelPayActivity(channelCommand(QStringLiteral("B-RACE")));
    auto b = m_pay.startChannelPayActivity(channelCommand(QStringLiteral("B-RACE")));
    const auto first = awaitTask(std::move(a));
    const auto second = awaitTask(std::move(b));
    ASSERT_TRUE(first.hasSuccessData() && second.hasSuccessData());
    EXPECT_NE(first.data->isNewRequest, second.data->isNewRequest);
    EXPECT_EQ(activityRows().size(), 1u);
}

TEST_P(ChannelActivityTest, ACommandWithoutReferenceIsRefused)
{
    ChannelPayCommand c = channelCommand(QString());
    c.buzTrxID.reset();
    EXPECT_EQ(start(c).code, "1001");
    EXPECT_TRUE(activityRows().empty());
}

TEST_P(ChannelActivityTest, ARefundFindsThePaidTransactionWithTheMostLeft)
{
    struct Case {
        const char *name;
        const char *channel;
        const char *refunded;
        // A transaction row of the TX-B group with this resultText.
        const char *resultText = nullptr;
        // The cloud's groups, or its failure status.
        Json cloudGroups = nullptr;
        int cloudStatus = 200;
        const char *channelTrxId = nullptr;
        double balance = 0;
        bool asksCloud = false;
    };
    const Case all[] = {
        {"Local", "Tyro", "B-P1", nullptr, nullptr, 200, "TX-B", 11},
        {"AdyenWithTransaction", "Adyen", "B-P1", "PSP-B", nullptr, 200, "PSP-B", 11},
        {"AdyenWithoutTransaction", "Adyen", "B-P1", nullptr, nullptr, 200, "TX-B", 11},
        {"Cloud", "Tyro", "B-ELSEWHERE", nullptr,
         Json::parse(R"([{"channelTrxId":"TX-Y","amount":3,"realAmount":3},)"
                     R"({"channelTrxId":"TX-Z","amount":8,"realAmount":6},)"
                     R"({"channelTrxId":"TX-W","amount":1}])"),
         200, "TX-Z", 8, true},
        {"Nowhere", "Tyro", "B-ELSEWHERE", nullptr, Json::array(), 200, nullptr, 0, true},
        {"CloudFails", "Tyro", "B-ELSEWHERE", nullptr, nullptr, 500, nullptr, 0, true},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM eft_channel_payment_activity"));
        sql(QStringLiteral("DELETE FROM eft_channel_payment_transaction"));
        m_cloud.clearRequests();
        const std::string channel = c.channel;
        const auto paid = [&](const char *key, const char *order, const char *trx, double amount,
                              double real, qint64 status = 2) {
            putActivity(Json{{"buzTrxID", key},
                             {"deptCode", "D1"},
                             {"orderNo", order},
                             {"channel", channel},
                             {"channelTrxId", trx},
                             {"amount", amount},
                             {"realAmount", real},
                             {"status", status},
                             {"currency", "AUD"}});
        };
        paid("B-P1", "SO-1", "TX-A", 10, 10);
        paid("B-P2", "SO-1", "TX-B", 5, 7);
        paid("B-P3", "SO-1", "TX-B", 4, 4);
        paid("B-F1", "SO-1", "TX-C", 50, 50, 3);
        paid("B-O1", "SO-2", "TX-D", 100, 100);
        if (c.resultText) {
            ASSERT_EQ(awaitTask(dbDataProvider().add(
                          ChannelPaymentTransaction::fromJson(Json{{"requestID", "R-B"},
                                                                   {"transactionId", "B-P2"},
                                                                   {"channelTrxId", "TX-B"},
                                                                   {"payStatus", 2},
                                                                   {"channel", channel},
                                                                   {"resultText", c.resultText}}))),
                      1);
        }
        if (c.cloudStatus != 200)
            m_cloud.on("POST", "/api/payment/to-refund-activity/query-list",
                       FakeReply::failure(c.cloudStatus, QStringLiteral("down")));
        else
            m_cloud.on("POST", "/api/payment/to-refund-activity/query-list",
                       FakeReply::success(c.cloudGroups));

        ChannelPayCommand refund = channelCommand(QStringLiteral("B-R-") + QLatin1String(c.name),
                                                  -5, QString::fromLatin1(c.channel));
        refund.originalBuzTrxID = QString::fromLatin1(c.refunded);
        const auto started = start(refund);
        ASSERT_TRUE(started.hasSuccessData()) << started.message.toStdString();
        EXPECT_TRUE(started.data->isNewRequest);
        EXPECT_EQ(started.data->originalChannelTrxId.value_or(QString()),
                  QString::fromLatin1(c.channelTrxId ? c.channelTrxId : ""));
        if (c.channelTrxId) {
            EXPECT_EQ(started.data->originalChannelBalance, JsonNumber(c.balance));
        } else {
            EXPECT_FALSE(started.data->originalChannelBalance);
        }

        const QList<RecordedRequest> &asked = m_cloud.requests();
        ASSERT_EQ(asked.size(), c.asksCloud ? 1 : 0);
        if (c.asksCloud) {
            EXPECT_EQ(PosJson::dump(asked.first().json()),
                      PosJson::dump(Json{{"deptCode", "D1"},
                                         {"channel", channel},
                                         {"orderNo", c.refunded},
                                         {"originalBuzTrxID", nullptr}}));
        }
    }
}

TEST_P(ChannelActivityTest, StatusQueriesMatchTheChannelNamesAsGiven)
{
    const auto put = [&](const char *key, const char *channel, const char *order = "SO-1") {
        putActivity(Json{{"buzTrxID", key},
                         {"deptCode", "D1"},
                         {"machineID", "T1"},
                         {"orderNo", order},
                         {"channel", channel},
                         {"linkToDevice", 2},
                         {"status", 2},
                         {"amount", 10},
                         {"channelTrxId", "TX"}});
    };
    put("B-1", "Tyro");
    put("B-2", "eftpos");
    put("B-3", "Adyen");
    put("B-4", "Tyro", "SO-2");
    struct Case {
        const char *channel;
        QStringList keys;
    };
    const Case all[] = {
        {"Tyro,eftpos", {"B-1", "B-2"}},
        {"Tyro, eftpos", {"B-1"}},
        {"", {"B-1", "B-2", "B-3"}},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.channel);
        ChannelPayQuery query;
        query.deptCode = QStringLiteral("D1");
        query.machineID = QStringLiteral("T1");
        query.orderNo = QStringLiteral("SO-1");
        query.channel = QString::fromLatin1(c.channel);
        const auto statuses = awaitTask(m_pay.checkOutQueryAsync(query, false));
        ASSERT_TRUE(statuses.hasSuccessData()) << statuses.message.toStdString();
        QStringList keys;
        for (const PaymentStatusDTO &status : *statuses.data)
            keys.append(status.buzTrxID.value_or(QString()));
        keys.sort();
        EXPECT_EQ(keys, c.keys);
    }

    ChannelPayQuery none;
    none.deptCode = QStringLiteral("D1");
    none.machineID = QStringLiteral("T1");
    none.orderNo = QStringLiteral("SO-NONE");
    const auto empty = awaitTask(m_pay.checkOutQueryAsync(none, false));
    ASSERT_TRUE(empty.hasSuccessData());
    EXPECT_TRUE(empty.data->isEmpty());
}

TEST_P(ChannelActivityTest, AnOrdersAnsweredPaymentIsReadWhereTheTableIs)
{
    putActivity(
        Json{{"buzTrxID", "B-1"}, {"orderNo", "SO-1"}, {"linkToDevice", 2}, {"channelTrxId", ""}});
    putActivity(Json{
        {"buzTrxID", "B-2"}, {"orderNo", "SO-1"}, {"linkToDevice", 2}, {"channelTrxId", "TX-2"}});
    putActivity(Json{
        {"buzTrxID", "B-3"}, {"orderNo", "SO-1"}, {"linkToDevice", -1}, {"channelTrxId", "TX-3"}});
    LogCapture logs;
    const auto found = awaitTask(m_activities.selectOrderNoPayment("SO-1", 2));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->buzTrxID, "B-2");
    const std::string route = "eft-channel-payment-activity/data-service/condition/query-one";
    if (GetParam()) {
        EXPECT_THAT(logs.text(), HasSubstr(route));
    }
    EXPECT_FALSE(awaitTask(m_activities.selectOrderNoPayment("SO-9", 2)));
    EXPECT_FALSE(awaitTask(m_activities.selectOrderNoPayment("", 2)));

    LogCapture unread;
    EXPECT_FALSE(awaitTask(m_activities.selectOrderNoPayment("SO-1", -1)));
    EXPECT_THAT(unread.text(), Not(HasSubstr(route)));
}

TEST_P(ChannelActivityTest, ARefundIsNettedFromTheTransactionItWentBackTo)
{
    struct Refund {
        const char *key;
        const char *original; // nullptr: a row stored before refunds named their transaction
        double amount;
        qint64 status;
    };
    struct Case {
        const char *name;
        // The order's paid transactions: TX-B alone, or TX-A and TX-B.
        bool twoTransactions;
        std::vector<Refund> earlier;
        const char *channelTrxId;
        double balance;
    };
    const Case all[] = {
        // TX-B paid 9 (real 11), TX-A 10.
        {"NoneYet", true, {}, "TX-B", 11},
        {"OnlySucceededOnesCount", true, {{"R-1", "TX-B", -6, 2}, {"R-2", "TX-B", -3, 3}}, "TX-A", 10},
        {"EachAgainstItsOwn", true, {{"R-1", "TX-B", -2, 2}, {"R-3", "TX-A", -4, 2}}, "TX-B", 9},
        {"AllGivenBack", false, {{"R-1", "TX-B", -11, 2}}, "TX-B", 0},
        {"UnnamedWithOneTransaction", false, {{"R-1", nullptr, -7.5, 2}}, "TX-B", 3.5},
        // Which of two it went back to is unknown: neither is lowered by it.
        {"UnnamedWithTwoTransactions", true, {{"R-1", nullptr, -7.5, 2}}, "TX-B", 11},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM eft_channel_payment_activity"));
        const auto put = [this](const char *key, const char *order, Json extra) {
            Json row{{"buzTrxID", key}, {"deptCode", "D1"}, {"orderNo", order},
                     {"channel", "Tyro"}, {"currency", "AUD"}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                row[it.key()] = it.value();
            putActivity(row);
        };
        put("B-P2", "SO-1", {{"channelTrxId", "TX-B"}, {"amount", 5}, {"realAmount", 7}, {"status", 2}});
        put("B-P3", "SO-1", {{"channelTrxId", "TX-B"}, {"amount", 4}, {"realAmount", 4}, {"status", 2}});
        if (c.twoTransactions)
            put("B-P1", "SO-1", {{"channelTrxId", "TX-A"}, {"amount", 10}, {"realAmount", 10}, {"status", 2}});
        for (const Refund &r : c.earlier) {
            Json refund{{"channelTrxId", std::string("TX-") + r.key}, {"amount", r.amount},
                        {"status", r.status}, {"originalOrderNo", "SO-1"}};
            if (r.original)
                refund["originalChannelTrxId"] = r.original;
            put(r.key, "SO-R", refund);
        }
        ChannelPayCommand refund = channelCommand(QStringLiteral("B-R-") + QLatin1String(c.name), -1);
        refund.originalBuzTrxID = QStringLiteral("B-P2");
        const auto started = start(refund);
        ASSERT_TRUE(started.hasSuccessData()) << started.message.toStdString();
        EXPECT_EQ(started.data->originalChannelTrxId, QString::fromLatin1(c.channelTrxId));
        EXPECT_EQ(started.data->originalChannelBalance, JsonNumber(c.balance));
        // The new refund's row names its transaction for the next look-up.
        const Json stored = sqliteCli(dbFile(), QStringLiteral("SELECT originalChannelTrxId FROM "
                                                               "eft_channel_payment_activity WHERE buzTrxID = 'B-R-%1'")
                                                    .arg(QLatin1String(c.name)));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.at(0)["originalChannelTrxId"], Json(c.channelTrxId));
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ChannelActivityTest, ::testing::Values(false, true),
                         channel_payment_fixture::terminalName);

} // namespace channel_payment_activity_data_service_test
} // namespace
