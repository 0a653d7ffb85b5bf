#include "../../channel_payment_fixture.h"

#include "common/id_generator.h"
#include "dataservices/application/payment/channel_pay_data_service.h"
#include "dataservices/channel_payment_transaction_data_service.h"

#include <gmock/gmock.h>

namespace {
namespace channel_pay_data_service_test {

using ::testing::HasSubstr;

using channel_payment_fixture::channelCommand;
const QDateTime kNow = channel_payment_fixture::kChannelStart;

ChannelPaymentTransaction answer(const std::optional<QString> &transactionId, qint64 payStatus,
                                 double base, double surcharge, double tip,
                                 const QString &channelTrxId = QStringLiteral("TX-1"))
{
    ChannelPaymentTransaction t;
    t.transactionId = transactionId;
    t.payStatus = payStatus;
    t.baseAmount = base;
    t.surcharge = surcharge;
    t.tipAmount = tip;
    t.channelTrxId = channelTrxId;
    t.channel = QStringLiteral("Tyro");
    t.machineID = QStringLiteral("T1");
    t.resultText = QStringLiteral("APPROVED");
    return t;
}

class ChannelPayTest : public channel_payment_fixture::ChannelTerminalFixture {
protected:
    Json activity(const QString &key) const
    {
        const Json rows = sqliteCli(
            dbFile(), QStringLiteral("SELECT surcharge, tips, realAmount, status, syncStatus, "
                                     "successTime, channelTrxId FROM eft_channel_payment_activity "
                                     "WHERE buzTrxID = '%1'")
                          .arg(key));
        return rows.empty() ? Json() : rows[0];
    }

    Json transactions() const
    {
        return sqliteCli(dbFile(),
                         QStringLiteral("SELECT requestID, transactionId, deptCode, "
                                        "transactionAmount, syncStatus FROM "
                                        "eft_channel_payment_transaction ORDER BY rowid"));
    }

    ChannelPayDataService m_pay;
};

TEST_P(ChannelPayTest, TheTerminalsAnswerCompletesItsActivityOnce)
{
    ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(channelCommand("B-1"))).isSuccess());
    m_clock->setNow(kNow.addSecs(90));
    for (int call = 0; call < 3; ++call) {
        const auto done = awaitTask(m_pay.channelTransactionCompleteCallbackAsync(
            answer(QStringLiteral(" B-1 "), 2, 10, 0.5, 1)));
        ASSERT_TRUE(done.hasSuccessData()) << done.message.toStdString();
        EXPECT_EQ(done.data->result, true);
    }
    EXPECT_EQ(activity("B-1"), Json::parse(R"({"surcharge":0.5,"tips":1.0,"realAmount":11.5,)"
                                           R"("status":2,"syncStatus":1,)"
                                           R"("successTime":"2026-12-21T09:01:30.000Z",)"
                                           R"("channelTrxId":"TX-1"})"));
    const Json rows = transactions();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["transactionId"], " B-1 ");
    EXPECT_EQ(rows[0]["deptCode"], "D1");
    EXPECT_EQ(rows[0]["transactionAmount"], 11.5);
    EXPECT_EQ(rows[0]["syncStatus"], 1);
    EXPECT_EQ(
        PosJson::toQString(rows[0]["requestID"]),
        ChannelPayDataService::transactionRequestID(answer(QStringLiteral("B-1"), 2, 0, 0, 0)));

    // Another answer for the same payment is a row of its own.
    ASSERT_TRUE(awaitTask(m_pay.channelTransactionCompleteCallbackAsync(
                              answer(QStringLiteral("B-1"), 3, 10, 0, 0, QStringLiteral("TX-2"))))
                    .isSuccess());
    EXPECT_EQ(transactions().size(), 2u);
    EXPECT_EQ(activity("B-1")["status"], 3);
}

TEST_P(ChannelPayTest, ARefundIsNegativeOnItsActivityAndAnAnswerWithoutPaymentIsStillKept)
{
    ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(channelCommand("B-R", -10))).isSuccess());
    ChannelPaymentTransaction refund = answer(QStringLiteral("B-R"), 2, 10, 0.5, 0);
    refund.isRefund = true;
    ASSERT_TRUE(awaitTask(m_pay.channelTransactionCompleteCallbackAsync(refund)).isSuccess());
    EXPECT_EQ(activity("B-R")["realAmount"], -10.5);
    EXPECT_EQ(transactions()[0]["transactionAmount"], 10.5);

    SeededIdGenerator ids(7);
    SeededIdGenerator expected(7);
    IdGenerator::setInstance(&ids);
    const auto kept =
        awaitTask(m_pay.channelTransactionCompleteCallbackAsync(answer(std::nullopt, 2, 4, 0, 0)));
    IdGenerator::setInstance(nullptr);
    ASSERT_TRUE(kept.isSuccess()) << kept.message.toStdString();
    const Json rows = transactions();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(PosJson::toQString(rows[1]["requestID"]), expected.uuidV4());
    EXPECT_TRUE(rows[1]["deptCode"].is_null());
    EXPECT_EQ(rows[1]["syncStatus"], 1);
    EXPECT_EQ(activity("B-R")["realAmount"], -10.5);
}

TEST_P(ChannelPayTest, AStorageFailureIsAnswered)
{
    ASSERT_TRUE(awaitTask(m_pay.startChannelPayActivity(channelCommand("B-1"))).isSuccess());
    sql(QStringLiteral("CREATE TRIGGER break_transactions BEFORE INSERT ON "
                       "eft_channel_payment_transaction BEGIN SELECT RAISE(ABORT, 'transactions "
                       "are broken'); END"));
    const auto done = awaitTask(
        m_pay.channelTransactionCompleteCallbackAsync(answer(QStringLiteral("B-1"), 2, 10, 0, 0)));
    EXPECT_EQ(done.code, "1001");
    EXPECT_THAT(done.message.toStdString(), HasSubstr("transactions are broken"));
    EXPECT_TRUE(transactions().empty());
    // With its own table the activity's change goes back with the failed insert.
    if (!GetParam()) {
        EXPECT_EQ(activity("B-1")["status"], 1);
    }
}

TEST_P(ChannelPayTest, CombinedTransactionsAreTheWaitingOnesThenTheCloudsEachOnce)
{
    const auto put = [&](const char *id, const char *trx, const char *machine, qint64 sync) {
        putTransaction(Json{{"requestID", id},
                            {"transactionId", trx},
                            {"machineID", machine},
                            {"payStatus", 2},
                            {"syncStatus", sync}});
    };
    put("R1", "B-1", "T1", 1);
    put("R2", "B-1", "T2", 1);
    put("R3", "B-1", "T1", 2);
    put("R4", "B-2", "T1", 1);
    m_cloud.on("POST", "/api/payment/order-transactions/query-list",
               FakeReply::success(Json::parse(R"([{"requestID":"R3","transactionId":"B-1"},)"
                                              R"({"requestID":"R1","transactionId":"B-1"}])")));
    ChannelPaymentTransactionDataService service;
    const auto ids = [&](ChannelTransactionQuery query) {
        const auto combined = awaitTask(service.queryCombinePaymentTransactions(query));
        EXPECT_TRUE(combined.hasSuccessData());
        QStringList list;
        for (const ChannelPaymentTransaction &t :
             combined.data.value_or(QList<ChannelPaymentTransaction>()))
            list.append(t.requestID.value_or(QString()));
        return list;
    };
    ChannelTransactionQuery query;
    query.buzTrxID = QStringLiteral("B-1");
    query.machineID = QStringLiteral("T1");
    EXPECT_EQ(ids(query), QStringList({"R1", "R3"}));
    EXPECT_EQ(PosJson::dump(m_cloud.lastRequest().json()),
              PosJson::dump(Json::parse(R"({"orderCode":null,"sessionID":null,"machineID":"T1",)"
                                        R"("billDate":null,"orderNo":null,"buzTrxID":"B-1"})")));
    query.machineID.reset();
    EXPECT_EQ(ids(query), QStringList({"R1", "R2", "R3"}));
    query.buzTrxID = QString();
    EXPECT_EQ(ids(query), QStringList({"R3", "R1"}));

    m_cloud.on("POST", "/api/payment/order-transactions/query-list",
               FakeReply::failure(503, QStringLiteral("down")));
    sql(QStringLiteral("DROP TABLE eft_channel_payment_transaction"));
    query.buzTrxID = QStringLiteral("B-1");
    EXPECT_EQ(ids(query), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Terminals, ChannelPayTest, ::testing::Values(false, true),
                         channel_payment_fixture::terminalName);

// The cloud calls as they go over the wire.
class ChannelPayCloudTest : public DataServiceFixture {
protected:
    ChannelPayDataService m_pay;
};

TEST_F(ChannelPayCloudTest, CloudCallsSendTheRecordsAndReadTheAnswers)
{
    m_cloud.on("POST", "/api/payment/channel-pay",
               FakeReply::success(Json::parse(R"({"buzTrxID":"B-1","orderNo":"SO-1",)"
                                              R"("redirectUrl":"/pay/B-1","isNewRequest":true})")));
    ChannelPayCommand pay = channelCommand("B-1");
    pay.isNewRequest = true;
    const auto paid = awaitTask(m_pay.cloudChannelPayAsync(pay));
    ASSERT_TRUE(paid.hasSuccessData()) << paid.message.toStdString();
    EXPECT_EQ(paid.data->redirectUrl, "/pay/B-1");
    EXPECT_EQ(paid.data->isNewRequest, true);
    EXPECT_EQ(PosJson::dump(m_cloud.lastRequest().json()), PosJson::dump(pay.toJson()));
    EXPECT_EQ(m_cloud.lastRequest().json().at("isNewRequest"), "1");

    m_cloud.on("POST", "/api/payment/channel-pay-status-query",
               FakeReply::success(Json::parse(R"([{"buzTrxID":"B-1","status":2,"amount":10},)"
                                              R"({"buzTrxID":"B-2","status":1}])")));
    ChannelPayQuery query;
    query.orderNo = QStringLiteral("SO-1");
    query.machineID = QStringLiteral("T1");
    query.channel = QStringLiteral("Tyro,supay");
    query.posRefId = QStringLiteral("B-1");
    const auto statuses = awaitTask(m_pay.checkOutQueryAsync(query, true));
    ASSERT_TRUE(statuses.hasSuccessData()) << statuses.message.toStdString();
    ASSERT_EQ(statuses.data->size(), 2);
    EXPECT_EQ(statuses.data->at(0).status, 2);
    EXPECT_EQ(
        PosJson::dump(m_cloud.lastRequest().json()),
        PosJson::dump(Json::parse(R"({"orderNo":"SO-1","orderVersion":null,)"
                                  R"("channel":"Tyro,supay","machineID":"T1",)"
                                  R"("buzTrxID":null,"deptCode":null,"linkToDevice":null})")));

    m_cloud.on("GET", "/api/eft/eftMachine",
               FakeReply::success(Json::parse(R"({"machineID":"T 1&x","eftPosAddress":"10.0.0.7",)"
                                              R"("eftPort":2011,"eftposType":4})")));
    const auto machine = awaitTask(m_pay.cloudGetOneEftMachine(QStringLiteral("T 1&x"), 4));
    ASSERT_TRUE(machine.hasSuccessData()) << machine.message.toStdString();
    EXPECT_EQ(machine.data->eftPosAddress, "10.0.0.7");
    EXPECT_EQ(machine.data->eftPort, 2011);
    const RecordedRequest &asked = m_cloud.lastRequest();
    EXPECT_EQ(asked.path, "/api/eft/eftMachine");
    EXPECT_EQ(asked.queryItems().queryItemValue(QStringLiteral("machineID"), QUrl::FullyDecoded),
              "T 1&x");
    EXPECT_EQ(asked.queryItems().queryItemValue(QStringLiteral("posType")), "4");
    EXPECT_THAT(asked.query.toStdString(), ::testing::StartsWith("machineID="));
}

TEST_F(ChannelPayCloudTest, CloudFailuresAreAnswered)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *code;
    };
    const Case all[] = {
        {"NotFound", FakeReply::envelope(Json{{"code", "1001"}, {"message", "no machine"}}),
         "1001"},
        {"ServerError", FakeReply::failure(500, QStringLiteral("broken")), "10001"},
        {"WrongKind", FakeReply::success(Json{{"eftPort", "2011"}}), "1001"},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        m_cloud.on("GET", "/api/eft/eftMachine", c.reply);
        m_cloud.on("POST", "/api/payment/channel-pay", c.reply);
        m_cloud.on("POST", "/api/payment/channel-pay-status-query", c.reply);
        EXPECT_EQ(awaitTask(m_pay.cloudGetOneEftMachine(QStringLiteral("T1"), 1)).code, c.code);
        if (QByteArray(c.name) != "WrongKind") {
            EXPECT_EQ(awaitTask(m_pay.cloudChannelPayAsync(channelCommand("B-1"))).code, c.code);
        }
        const auto statuses = awaitTask(m_pay.checkOutQueryAsync(ChannelPayQuery(), true));
        EXPECT_EQ(statuses.code, QByteArray(c.name) == "WrongKind" ? "1001" : c.code);
        EXPECT_FALSE(statuses.data);
    }
}

} // namespace channel_pay_data_service_test
} // namespace
