#include "plugin_infrastructure/dataservices/data_service_fixture.h"

#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_brief.h"
#include "dataservices/data_service_registrations.h"
#include "dataservices/model/ar/ar_need_add_pay_req.h"
#include "support/failure_of.h"
#include "utils/decimal.h"

#include <gmock/gmock.h>

namespace {
namespace ar_add_pay_records_test {

using ::testing::HasSubstr;

Json parse(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

TEST(ArNeedAddPayReqTest, KeysReadsAndRefusals)
{
    ArNeedAddPayReq empty;
    EXPECT_EQ(PosJson::dump(empty.toJson()),
              R"({"needReq":null,"paymentReq":null,"operateUserCode":null,"doNotSync":null})");

    const ArNeedAddPayReq read = ArNeedAddPayReq::fromJson(
        parse(R"({"needReq":{"deptCode":"D1","needType":3},"paymentReq":{"requestID":"R1"},)"
              R"("operateUserCode":"u1","doNotSync":true})"));
    ASSERT_TRUE(read.needReq && read.paymentReq);
    EXPECT_EQ(read.needReq->needType, 3);
    EXPECT_EQ(read.paymentReq->requestID, "R1");
    EXPECT_EQ(read.operateUserCode, "u1");
    EXPECT_EQ(read.doNotSync, true);
    const Json back = read.toJson();
    EXPECT_EQ(back["needReq"]["deptCode"], "D1");
    EXPECT_EQ(back["paymentReq"]["requestID"], "R1");
    EXPECT_EQ(back["doNotSync"], true);

    struct Case {
        const char *json;
        const char *failure;
    };
    const Case refused[] = {
        {R"({"paymentReq":{}})", R"(key "needReq")"},
        {R"({"needReq":null,"paymentReq":{}})", R"(key "needReq")"},
        {R"({"needReq":[],"paymentReq":{}})", R"(key "needReq" expects an object)"},
        {R"({"needReq":{}})", R"(key "paymentReq")"},
        {R"({"needReq":{},"paymentReq":"R1"})", R"(key "paymentReq" expects an object)"},
        {R"({"needReq":{},"paymentReq":{},"doNotSync":1})", R"(key "doNotSync")"},
    };
    for (const Case &c : refused)
        EXPECT_THAT(failureOf([&] { ArNeedAddPayReq::fromJson(parse(c.json)); }),
                    HasSubstr(c.failure))
            << c.json;

    for (const char *json : {R"({"needReq":{},"paymentReq":{}})",
                             R"({"needReq":{},"paymentReq":{},"doNotSync":null})"})
        EXPECT_EQ(ArNeedAddPayReq::fromJson(parse(json)).doNotSync, false) << json;
}

TEST(ArNeedAddPayReqTest, BillAmountsComeFromTheLinesAndThePaymentItems)
{
    struct Case {
        const char *name;
        const char *paymentItems; // JSON, or nullptr for no list
        Json expected;
    };
    const Case cases[] = {
        {"rounding item",
         R"([{"ssCode":"A","payAmount":100,"paymentFlag":3,"surcharge":1.5},)"
         R"({"ssCode":"B","payAmount":0.05,"paymentFlag":2,"cashOut":20}])",
         Json{{"ePayAmount", 100.05},
              {"eRoundingAmount", 0.05},
              {"eSurcharge", 1.5},
              {"eCashOut", 20},
              {"paymentMethods", "A;B;"},
              {"balance", 19.95}}},
        {"empty list", "[]",
         Json{{"ePayAmount", 0},
              {"eRoundingAmount", nullptr},
              {"eSurcharge", nullptr},
              {"eCashOut", nullptr},
              {"paymentMethods", ""},
              {"balance", 120.0}}},
        {"no list", nullptr,
         Json{{"ePayAmount", nullptr},
              {"eRoundingAmount", nullptr},
              {"eSurcharge", nullptr},
              {"eCashOut", nullptr},
              {"paymentMethods", nullptr},
              {"balance", 120.0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArNeedAddPayReq request;
        request.paymentReq = PaymentBillReq::fromJson(
            c.paymentItems ? Json{{"paymentItems", parse(c.paymentItems)}} : Json::object());
        ArNeedBillDTO bill = ArNeedBillDTO::fromJson(
            parse(R"({"orderDiscount":0,"items":[{"fAmount":100.0,"gstAmount":9.09,)"
                  R"("deductAmount":1},{"fAmount":20.0,"gstAmount":1.82}]})"));
        request.calBillAmount(bill);
        const Json written = bill.toJson();
        // Each amount is the exact decimal sum, written as its shortest text.
        const auto text = [](const Json &value) {
            return value.is_number() ? numberText(value.get<double>()).toStdString() : value.dump();
        };
        EXPECT_EQ(text(written["billAmount"]), "120.0");
        EXPECT_EQ(text(written["totalGSTAmount"]), "10.91");
        EXPECT_EQ(text(written["totalDeductAmount"]), "1.0");
        for (const auto &[key, value] : c.expected.items())
            EXPECT_EQ(text(written[key]), text(value)) << key;
    }

    // A bill without lines is left as it is.
    ArNeedAddPayReq request;
    request.paymentReq = PaymentBillReq::fromJson(parse(R"({"paymentItems":[{"payAmount":5}]})"));
    ArNeedBillDTO bill;
    request.calBillAmount(bill);
    EXPECT_EQ(bill.toJson(), ArNeedBillDTO().toJson());
}

// toDTO reads the lines' products from the terminal's tables.
class ArNeedAddPayReqToDTOTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        moreTableDefines = {MaterialInfoBrief::tableDefine(),
                            MaterialDimensionsBrief::tableDefine()};
        DataServiceFixture::SetUp();
        registerTableDataServices(dataServiceManager());
        for (const char *code : {"P1", "P2", "P3"})
            ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialInfoBrief>(MaterialInfoBrief::fromJson(
                          {{"materialCode", code},
                           {"identityCode", std::string("ID-") + code},
                           {"materialName", std::string("Name ") + code},
                           {"model", "M"}}))),
                      1);
        for (const qint64 type : {2, 1})
            ASSERT_EQ(awaitTask(dbDataProvider().add<MaterialDimensionsBrief>(
                          MaterialDimensionsBrief::fromJson({{"materialCode", "P2"},
                                                             {"dimensionsType", type},
                                                             {"length", 1.5 * double(type)},
                                                             {"weight", 2.0}}))),
                      1);
    }

    static ArNeedAddPayReq request(const char *lines, const char *payment)
    {
        return ArNeedAddPayReq::fromJson(Json{{"needReq", Json{{"deptCode", "D1"},
                                                               {"needType", 3},
                                                               {"cusCode", "C1"},
                                                               {"referMainCode", "INV-9"},
                                                               {"needBillCode", nullptr},
                                                               {"operateUserCode", "u1"},
                                                               {"operateUserName", "Ann"},
                                                               {"items", parse(lines)}}},
                                              {"paymentReq", parse(payment)}});
    }

    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 20), QTime(9, 15), Qt::UTC)};
};

TEST_F(ArNeedAddPayReqToDTOTest, KeepsTheLinesOfStoredProductsWithAQuantityAndNumbersThemFromZero)
{
    const ArNeedAddPayReq req = request(
        R"([{"materialCode":"P1","quantity":0.000005,"fAmount":1},)"
        R"({"materialCode":"P1","quantity":-0.000005,"fAmount":1},)"
        R"({"materialCode":"P1","quantity":0.00001,"price":3,"fAmount":0.5,"referSubID":7},)"
        R"({"materialCode":"GONE","quantity":1,"fAmount":9},)"
        R"({"materialCode":"P2","quantity":-2,"fAmount":-4,"gstAmount":-0.36},)"
        R"({"materialCode":"P3","quantity":1,"fAmount":2}])",
        R"({"requestID":"R1","buzType":1})");
    const std::optional<ArNeedBillDTO> bill = awaitTask(req.toDTO());
    ASSERT_TRUE(bill.has_value());
    EXPECT_EQ(bill->clientNeedBillID, "R1");
    EXPECT_EQ(bill->billCode, "0220");
    EXPECT_EQ(bill->referMainCode, "INV-9");
    EXPECT_EQ(bill->maker, "u1");
    EXPECT_EQ(bill->makerName, "Ann");
    EXPECT_EQ(bill->makeTime, "2026-12-20T09:15:00.000Z");
    EXPECT_FALSE(bill->needBillID.has_value());
    EXPECT_EQ(bill->timePoint, JsonNumber(0));
    EXPECT_EQ(bill->orderDiscount, JsonNumber(0));
    ASSERT_EQ(bill->items->size(), 3);
    const Json lines = bill->toJson()["items"];
    EXPECT_EQ(lines[0]["needBillSubID"], 0);
    EXPECT_EQ(lines[0]["materialIdentityCode"], "ID-P1");
    EXPECT_EQ(lines[0]["billPrice"], 3);
    EXPECT_EQ(lines[0]["billAmount"], 0.5);
    EXPECT_EQ(lines[0]["referSubID"], 7);
    EXPECT_EQ(lines[1]["needBillSubID"], 1);
    EXPECT_EQ(lines[1]["materialName"], "Name P2");
    EXPECT_EQ(
        lines[1]["dimensionsItems"],
        parse(R"([{"dimensionsType":2,"length":3.0,"width":null,"height":null,"weight":2.0},)"
              R"({"dimensionsType":1,"length":1.5,"width":null,"height":null,"weight":2.0}])"));
    EXPECT_EQ(lines[2]["needBillSubID"], 2);
    EXPECT_EQ(lines[2]["dimensionsItems"], Json::array());
    EXPECT_EQ(bill->billAmount, JsonNumber(-1.5));
    // A refund kept as a credit note has no item list: nothing paid.
    EXPECT_FALSE(bill->ePayAmount.has_value());
}

TEST_F(ArNeedAddPayReqToDTOTest, GivesNoBillWithoutAPaymentToBookAndFailsOnALineWithoutQuantity)
{
    const char *line = R"([{"materialCode":"P1","quantity":1,"fAmount":2}])";
    EXPECT_FALSE(awaitTask(request(line, R"({"requestID":"R1","buzType":0})").toDTO()));
    const std::optional<ArNeedBillDTO> invoice =
        awaitTask(request(line, R"({"requestID":"R1","buzType":0,"paymentItems":[]})").toDTO());
    ASSERT_TRUE(invoice.has_value());
    ArNeedAddPayReq invoiceReq = request(line, R"({"requestID":"R1","paymentItems":[]})");
    invoiceReq.needReq->needType = 1;
    EXPECT_EQ(awaitTask(invoiceReq.toDTO())->billCode, "0210");

    const ArNeedAddPayReq noQuantity =
        request(R"([{"materialCode":"P1","fAmount":2}])", R"({"requestID":"R1","buzType":1})");
    EXPECT_THAT(failureOf([&] { awaitTask(noQuantity.toDTO()); }), HasSubstr("no quantity"));
}

} // namespace ar_add_pay_records_test
} // namespace
