#include "dataservices/model/eft/channel_pay_records.h"
#include "dataservices/model/eft/channel_refund_records.h"

#include "support/failure_of.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

namespace {
namespace channel_records_test {

using ::testing::HasSubstr;

Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

std::string text(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

struct RecordCase {
    const char *record;
    // toJson of fromJson.
    std::function<Json(const Json &)> again;
    // Every key, in order, with a value: what the record writes.
    const char *full;
    // What the record writes after reading {} (or `emptyInput`).
    const char *empty;
    const char *emptyInput = "{}";
};

template<typename R>
RecordCase entry(const char *record, const char *full, const char *empty,
                 const char *emptyInput = "{}")
{
    return {record, [](const Json &json) { return R::fromJson(json).toJson(); }, full, empty,
            emptyInput};
}

const std::vector<RecordCase> &cases()
{
    static const std::vector<RecordCase> all{
        entry<ChannelPayCommand>(
            "ChannelPayCommand",
            R"({"deptCode":"D1","orderNo":"SO-1","orderVersion":"3","opName":"Ann",)"
            R"("machineID":"T1","amount":10.5,"payAmount":10,"cashOut":0,"surcharge":0.5,)"
            R"("tips":0,"channel":"Tyro","posRefId":"B-1","sessionID":"S1",)"
            R"("originalOrderNo":"SO-0","specialCharge":0,"linkToDevice":2,"eftPosType":1,)"
            R"("isNewRequest":"1","buzTrxID":"B-1","originalBuzTrxID":"B-0","refundOrderNo":"R1"})",
            R"({"deptCode":null,"orderNo":null,"orderVersion":null,"opName":null,)"
            R"("machineID":null,"amount":null,"payAmount":null,"cashOut":null,"surcharge":null,)"
            R"("tips":null,"channel":null,"posRefId":null,"sessionID":null,)"
            R"("originalOrderNo":null,"specialCharge":null,"linkToDevice":null,)"
            R"("eftPosType":null,"isNewRequest":"0","buzTrxID":null,"originalBuzTrxID":null,)"
            R"("refundOrderNo":null})"),
        entry<ChannelPayQuery>(
            "ChannelPayQuery",
            R"({"orderNo":"SO-1","orderVersion":"3","channel":"Tyro,eftpos","machineID":"T1",)"
            R"("buzTrxID":"B-1","deptCode":"D1","linkToDevice":2})",
            R"({"orderNo":null,"orderVersion":null,"channel":null,"machineID":null,)"
            R"("buzTrxID":null,"deptCode":null,"linkToDevice":null})",
            R"({"posRefId":"B-1"})"),
        entry<ChannelPayResp>(
            "ChannelPayResp",
            R"({"buzTrxID":"B-1","orderNo":"SO-1","orderVersion":"3","codeUrl":"c",)"
            R"("qrCode":"q","redirectUrl":"/pay/B-1","isNewRequest":false})",
            R"({"buzTrxID":null,"orderNo":null,"orderVersion":null,"codeUrl":null,)"
            R"("qrCode":null,"redirectUrl":null,"isNewRequest":null})"),
        entry<PaymentStatusDTO>(
            "PaymentStatusDTO",
            R"({"linkToDevice":2,"status":2,"channelTrxId":"TX-9","buzTrxID":"B-1",)"
            R"("amount":10.0,"surcharge":0.5,"tips":1,"cashOut":0,"specialCharge":0})",
            R"({"linkToDevice":null,"status":null,"channelTrxId":null,"buzTrxID":null,)"
            R"("amount":null,"surcharge":null,"tips":null,"cashOut":null,"specialCharge":null})"),
        entry<PurchaseDto>(
            "PurchaseDto",
            R"({"orderNo":"SO-1","orderVersion":"3","codeUrl":"c","qrcode":"q","posRefId":"B-1",)"
            R"("redirectUrl":"r","isNewRequest":false,"originalChannelTrxId":"TX-0",)"
            R"("originalChannelBalance":8.5,"initStatus":1})",
            R"({"orderNo":null,"orderVersion":null,"codeUrl":null,"qrcode":null,)"
            R"("posRefId":null,"redirectUrl":null,"isNewRequest":true,)"
            R"("originalChannelTrxId":null,"originalChannelBalance":null,"initStatus":null})",
            R"({"isNewRequest":true})"),
        entry<MachinePair>(
            "MachinePair",
            R"({"integratedReceipt":true,"integratedSurcharge":false,"eftEnvironment":1,)"
            R"("pairStatusDesc":"Paired","isSelfDivice":0,"machineType":2,"machineID":"T 1&x",)"
            R"("eftPosAddress":"10.0.0.7","eftPort":2011,"autoAddress":true,"eftposType":4})",
            R"({"integratedReceipt":null,"integratedSurcharge":null,"eftEnvironment":null,)"
            R"("pairStatusDesc":null,"isSelfDivice":null,"machineType":null,"machineID":null,)"
            R"("eftPosAddress":null,"eftPort":null,"autoAddress":null,"eftposType":null})"),
        entry<ChannelToRefundDTO>(
            "ChannelToRefundDTO",
            R"({"deptCode":"D1","originalOrderNo":"SO-1","channelTrxId":"TX-1",)"
            R"("resultText":"PSP-1","amount":10,"surcharge":0.5,"tips":0,"realAmount":10.5,)"
            R"("channel":"Adyen","currency":"AUD"})",
            R"({"deptCode":null,"originalOrderNo":null,"channelTrxId":null,"resultText":null,)"
            R"("amount":0,"surcharge":null,"tips":null,"realAmount":0,"channel":null,)"
            R"("currency":null})",
            R"({"amount":null})"),
        entry<ChannelToRefundQuery>(
            "ChannelToRefundQuery",
            R"({"deptCode":"D1","channel":"Tyro","orderNo":"B-0","originalBuzTrxID":"x"})",
            R"({"deptCode":null,"channel":null,"orderNo":null,"originalBuzTrxID":null})"),
        entry<ChannelTransactionQuery>(
            "ChannelTransactionQuery",
            R"({"orderCode":"a","sessionID":"b","machineID":"T1","billDate":"c","orderNo":"d",)"
            R"("buzTrxID":"B-1"})",
            R"({"orderCode":null,"sessionID":null,"machineID":null,"billDate":null,)"
            R"("orderNo":null,"buzTrxID":null})"),
    };
    return all;
}

TEST(ChannelRecords, KeysInOrderAndWhatAnEmptyRecordWrites)
{
    for (const RecordCase &c : cases()) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(text(c.again(parse(c.full))), text(parse(c.full)));
        EXPECT_EQ(text(c.again(parse(c.emptyInput))), text(parse(c.empty)));
    }
}

TEST(ChannelRecords, OnlyTheTextOneMakesACommandNew)
{
    struct Case {
        const char *json;
        bool isNew;
    };
    const Case all[] = {
        {R"({"isNewRequest":"1"})", true},   {R"({"isNewRequest":1})", false},
        {R"({"isNewRequest":true})", false}, {R"({"isNewRequest":"0"})", false},
        {R"({"isNewRequest":" 1"})", false}, {R"({})", false},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ChannelPayCommand::fromJson(parse(c.json)).isNewRequest, c.isNew);
    }
    ChannelPayCommand command;
    EXPECT_FALSE(command.isNewRequest);
    command.isNewRequest = true;
    EXPECT_EQ(command.toJson().at("isNewRequest"), "1");
    EXPECT_TRUE(ChannelPayCommand::fromJson(command.toJson()).isNewRequest);
}

TEST(ChannelRecords, AQueryWritesNoPosRefId)
{
    ChannelPayQuery query;
    query.posRefId = QStringLiteral("B-1");
    query.buzTrxID = QStringLiteral("B-1");
    const Json written = query.toJson();
    EXPECT_FALSE(written.contains("posRefId"));
    EXPECT_EQ(written.at("buzTrxID"), "B-1");
}

TEST(ChannelRecords, WrongKindsFailTheRead)
{
    struct Case {
        std::function<void()> read;
        const char *names;
    };
    const Case all[] = {
        {[] { ChannelPayCommand::fromJson(parse(R"({"amount":"10"})")); }, "amount"},
        {[] { ChannelPayCommand::fromJson(parse(R"({"linkToDevice":2.5})")); }, "linkToDevice"},
        {[] { PurchaseDto::fromJson(parse(R"({"orderNo":"SO-1"})")); }, "isNewRequest"},
        {[] { PurchaseDto::fromJson(parse(R"({"isNewRequest":1})")); }, "isNewRequest"},
        {[] { ChannelPayResp::fromJson(parse(R"({"isNewRequest":"1"})")); }, "isNewRequest"},
        {[] { MachinePair::fromJson(parse(R"({"eftPort":"2011"})")); }, "eftPort"},
        {[] { ChannelToRefundDTO::fromJson(parse(R"({"realAmount":"5"})")); }, "realAmount"},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(c.names);
        EXPECT_THAT(failureOf(c.read), HasSubstr(c.names));
    }
}

TEST(ChannelRecords, TheRefundableAmountIsTheLargerPositiveOne)
{
    struct Case {
        std::optional<double> amount;
        std::optional<double> realAmount;
        double refundable;
    };
    const Case all[] = {
        {10, 8, 10},
        {5, 7, 7},
        {0, -5, 0},
        {-3, -1, 0},
        {std::nullopt, 4, 4},
        {std::nullopt, std::nullopt, 0},
        {10.00001, 10.00002, 10.00001},
    };
    for (const Case &c : all) {
        SCOPED_TRACE(testing::Message()
                     << c.amount.value_or(-99) << "/" << c.realAmount.value_or(-99));
        ChannelToRefundDTO group;
        if (c.amount)
            group.amount = *c.amount;
        if (c.realAmount)
            group.realAmount = *c.realAmount;
        EXPECT_DOUBLE_EQ(group.getCanRefundAmount(), c.refundable);
        ASSERT_TRUE(group.amount && group.realAmount);
    }
    ChannelToRefundDTO missing;
    EXPECT_EQ(missing.getCanRefundAmount(), 0);
    EXPECT_EQ(missing.amount, JsonNumber(0));
    EXPECT_EQ(missing.realAmount, JsonNumber(0));
}

} // namespace channel_records_test
} // namespace
