#include "common/pos_error.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/model/ar/ar_close_bill_dto.h"
#include "dataservices/model/ar/ar_close_item_dto.h"
#include "dataservices/model/ar/ar_close_queries.h"
#include "dataservices/model/ar/ar_close_req.h"
#include "utils/text_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {
namespace ar_close_records_test {

Json parsed(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

std::string text(const Json &json)
{
    return PosJson::dump(json).toStdString();
}

template<typename R> Json written(const char *input)
{
    return R::fromJson(parsed(input)).toJson();
}

struct WrittenForm {
    const char *name;
    std::function<Json(const char *)> write;
    const char *input;
    const char *output;
};

const char *const s_item =
    R"({"closeBillID":5001,"closeBillSubID":1,"needBillID":11,"needAmount":120.0,)"
    R"("needBalance":120,"payAmount":100.5,"closeBalance":100.5,"remarkSub":"part",)"
    R"("cancelFlag":false,"needBillDate":"2024-03-01T00:00:00","needBillDateStr":"2024-03-01",)"
    R"("needDueDate":"2024-03-31T00:00:00","needDueDateStr":"2024-03-31",)"
    R"("needBillCode":"0210-000011","needDeptCode":"D001","needCusCode":"C1",)"
    R"("needCusName":"Ann","needPersonName":"Bo","itemType":1,"coreMainID":7,)"
    R"("coreBillCode":"1220","coreMainCode":"1220-7","creditPaidAmount":0})";
const char *const s_emptyItem =
    R"({"closeBillID":null,"closeBillSubID":null,"needBillID":null,"needAmount":null,)"
    R"("needBalance":null,"payAmount":null,"closeBalance":null,"remarkSub":null,)"
    R"("cancelFlag":null,"needBillDate":null,"needBillDateStr":null,"needDueDate":null,)"
    R"("needDueDateStr":null,"needBillCode":null,"needDeptCode":null,"needCusCode":null,)"
    R"("needCusName":null,"needPersonName":null,"itemType":null,"coreMainID":null,)"
    R"("coreBillCode":null,"coreMainCode":null,"creditPaidAmount":null})";

// Every key the cloud fills in given a value, in another order.
const char *const s_closeReqGiven =
    R"({"items":[{"itemType":1,"payAmount":120,"needBillID":11,"needBalance":120.0}],)"
    R"("refundCredit":true,"closeType":2,"operateAt":"2024-03-05T10:00:00","billCode":"0230",)"
    R"("isSysCreate":true,"freePersonCodes":"P2","isSubmit":true,"isAutoAudit":true,)"
    R"("merchantID":"M1","personCode":"P1","billAmount":9,"remark":"r","requestID":"REQ-1",)"
    R"("operateUserCode":"U1","billDate":"2024-03-05","deptCode":"D001","cusCode":"C1",)"
    R"("machineID":"POS-01","cctvID":"CAM-1"})";
const char *const s_closeReqWritten =
    R"({"operateUserCode":"U1","operateAt":null,"billCode":null,"requestID":"REQ-1",)"
    R"("isSysCreate":null,"freePersonCodes":null,"isSubmit":null,"isAutoAudit":null,)"
    R"("billDate":"2024-03-05","merchantID":null,"deptCode":"D001","closeType":1,)"
    R"("cusCode":"C1","personCode":null,"billAmount":null,"remark":null,"machineID":"POS-01",)"
    R"("refundCredit":true,"items":[{"needBillID":11,"needBalance":120.0,"payAmount":120,)"
    R"("remarkSub":null,"itemType":1}],"cctvID":"CAM-1"})";
const char *const s_emptyCloseReq =
    R"({"operateUserCode":null,"operateAt":null,"billCode":null,"requestID":null,)"
    R"("isSysCreate":null,"freePersonCodes":null,"isSubmit":null,"isAutoAudit":null,)"
    R"("billDate":null,"merchantID":null,"deptCode":null,"closeType":1,"cusCode":null,)"
    R"("personCode":null,"billAmount":null,"remark":null,"machineID":null,)"
    R"("refundCredit":false,"items":[],"cctvID":null})";

// The cloud's order: the rounding total before the balance.
const char *const s_billRead =
    R"({"requestID":"REQ-1","closeBillID":5001,"kJYear":2024,"period":3,"billAmount":120.0,)"
    R"("totalDeductAmount":50.0,"balanceAmount":70.0,"totalRoundingAmount":0.0,)"
    R"("totalBalance":40.0,"closeBillCode":"CB005001","billDate":"2024-03-05","cusCode":"C1",)"
    R"("cusName":"Ann","deptCode":"D001","deptName":"City","personCode":"P1",)"
    R"("personName":"Bo","remark":null,"closeType":1,"needType":null,"machineID":"POS-01",)"
    R"("localBillTime":"2024-03-05T10:00:00","cctvID":null,"items":[],)"
    R"("payActivityList":[{"payActivityID":1,"payActivityCode":null,"billDate":"2024-03-05",)"
    R"("ssCode":"CASH","payAmount":30,"tips":null,"surcharge":0,"specialCharge":null,)"
    R"("cashOut":null,"paymentFlag":3,"ssName":"Cash"}]})";
const char *const s_billWritten =
    R"({"requestID":"REQ-1","closeBillID":5001,"kJYear":2024,"period":3,"billAmount":120.0,)"
    R"("totalDeductAmount":50.0,"balanceAmount":70.0,"totalBalance":40.0,)"
    R"("closeBillCode":"CB005001","totalRoundingAmount":0.0,"billDate":"2024-03-05",)"
    R"("cusCode":"C1","cusName":"Ann","deptCode":"D001","deptName":"City","personCode":"P1",)"
    R"("personName":"Bo","remark":null,"closeType":1,"needType":null,"machineID":"POS-01",)"
    R"("localBillTime":"2024-03-05T10:00:00","cctvID":null,"items":[],)"
    R"("payActivityList":[{"payActivityID":1,"payActivityCode":null,"billDate":"2024-03-05",)"
    R"("ssCode":"CASH","payAmount":30,"tips":null,"surcharge":0,"specialCharge":null,)"
    R"("cashOut":null,"paymentFlag":3,"ssName":"Cash"}]})";
const char *const s_emptyBill =
    R"({"requestID":null,"closeBillID":null,"kJYear":null,"period":null,"billAmount":null,)"
    R"("totalDeductAmount":null,"balanceAmount":null,"totalBalance":null,)"
    R"("closeBillCode":null,"totalRoundingAmount":null,"billDate":null,"cusCode":null,)"
    R"("cusName":null,"deptCode":null,"deptName":null,"personCode":null,"personName":null,)"
    R"("remark":null,"closeType":null,"needType":null,"machineID":null,"localBillTime":null,)"
    R"("cctvID":null,"items":null,"payActivityList":null})";

TEST(ArCloseRecordsTest, RecordsWriteTheirKeysInOrderWithNullsAndFixedValues)
{
    const std::vector<WrittenForm> cases{
        {"open-items query", written<ArNeedToCloseReq>,
         R"({"needType":3,"deptCode":"D001","cusCode":"C/1 X","onlyInvoice":1})",
         R"({"cusCode":"C/1 X","deptCode":"D001","needType":3,"onlyInvoice":0})"},
        {"empty open-items query", written<ArNeedToCloseReq>, "{}",
         R"({"cusCode":null,"deptCode":null,"needType":null,"onlyInvoice":0})"},
        {"close item", written<ArCloseItemDTO>, s_item, s_item},
        {"empty close item", written<ArCloseItemDTO>, "{}", s_emptyItem},
        {"close request", written<ArCloseReq>, s_closeReqGiven, s_closeReqWritten},
        {"empty close request", written<ArCloseReq>, "{}", s_emptyCloseReq},
        {"close request item", written<ArCloseItemReq>,
         R"({"remarkSub":"r","itemType":100,"payAmount":-30,"needBalance":-30,"needBillID":0})",
         R"({"needBillID":0,"needBalance":-30,"payAmount":-30,"remarkSub":"r","itemType":100})"},
        {"close-bill query", written<ArCloseBillQC>,
         R"({"cusCode":"C1","billDateEnd":"2024-03-31","billDateStart":"2024-03-01"})",
         R"({"deptCode":null,"personCode":null,"machineID":null,"billDateStart":"2024-03-01",)"
         R"("billDateEnd":"2024-03-31","cusCode":"C1"})"},
        {"close bill", written<ArCloseBillDTO>, s_billRead, s_billWritten},
        {"empty close bill", written<ArCloseBillDTO>, "{}", s_emptyBill},
        {"empty payment", written<PayActivityList>, "{}",
         R"({"payActivityID":null,"payActivityCode":null,"billDate":null,"ssCode":null,)"
         R"("payAmount":null,"tips":null,"surcharge":null,"specialCharge":null,)"
         R"("cashOut":null,"paymentFlag":null,"ssName":null})"},
    };
    for (const WrittenForm &c : cases)
        EXPECT_EQ(text(c.write(c.input)), text(parsed(c.output))) << c.name;
}

TEST(ArCloseRecordsTest, RefundCreditIsFalseUnlessSetTrue)
{
    for (const std::optional<bool> refund : {std::optional<bool>(), std::optional(false)}) {
        ArCloseReq request;
        request.refundCredit = refund;
        EXPECT_EQ(request.toJson()["refundCredit"], Json(false));
    }
    ArCloseReq request;
    request.refundCredit = true;
    EXPECT_EQ(request.toJson()["refundCredit"], Json(true));
}

TEST(ArCloseRecordsTest, ValuesOfTheWrongKindFailTheReadNamingRecordAndKey)
{
    const struct {
        std::function<void()> read;
        const char *names;
    } cases[] = {
        {[] { ArCloseBillDTO::fromJson(parsed(R"({"items":[{"needAmount":"12"}]})")); },
         "needAmount"},
        {[] { ArCloseBillDTO::fromJson(parsed(R"({"payActivityList":{"payAmount":1}})")); },
         "payActivityList"},
        {[] { ArCloseItemDTO::fromJson(parsed(R"({"itemType":1.5})")); }, "itemType"},
        {[] { ArCloseReq::fromJson(parsed(R"({"refundCredit":1})")); }, "refundCredit"},
    };
    for (const auto &c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.names << " read without failing";
        } catch (const PosError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.names))) << e.message().toStdString();
        }
    }
}

ArCloseItemDTO item(qint64 kind, std::optional<JsonNumber> closeBalance)
{
    ArCloseItemDTO i;
    i.itemType = kind;
    i.closeBalance = closeBalance;
    return i;
}

TEST(ArCloseRecordsTest, CloseBillTotalsFollowTheItemKinds)
{
    using Totals = std::vector<std::optional<double>>;
    const auto totalsOf = [](const ArCloseBillDTO &bill) {
        return Totals{bill.totalNeedDueAmt(), bill.totalCreditAmount(), bill.totalOverpayAmt(),
                      bill.totalPaymentNoteAmt(), bill.deductedCreditAmount()};
    };
    const struct {
        const char *name;
        std::optional<QList<ArCloseItemDTO>> items;
        Totals totals; // need due, credit, overpay, payment notes, credit deducted
    } cases[] = {
        {"no item list", std::nullopt, Totals(5, std::nullopt)},
        {"empty item list", QList<ArCloseItemDTO>{}, Totals{0.0, 0.0, 0.0, 0.0, 0.0}},
        {"credit below the needs",
         QList<ArCloseItemDTO>{item(1, 120), item(3, -50), item(100, -30)},
         Totals{120.0, -50.0, 0.0, 30.0, 50.0}},
        {"credit above the needs", QList<ArCloseItemDTO>{item(1, 40), item(3, -50), item(100, -30)},
         Totals{40.0, -50.0, 0.0, 30.0, 40.0}},
        {"overpayments by size, empty balances as 0, sums exact",
         QList<ArCloseItemDTO>{item(6, -12.5), item(6, std::nullopt), item(1, 0.1), item(1, 0.2),
                               item(100, 30), item(2, 99)},
         Totals{0.3, 0.0, 12.5, 30.0, 0.0}},
    };
    for (const auto &c : cases) {
        ArCloseBillDTO bill;
        bill.items = c.items;
        EXPECT_EQ(totalsOf(bill), c.totals) << c.name;
    }
}

TEST(ArCloseRecordsTest, ItemKindsHaveTheirTexts)
{
    Texts::setCurrentLocale(QStringLiteral("en"));
    const struct {
        qint64 kind;
        QString text;
    } cases[] = {
        {1, InfraErrorCodes::settleForm()}, {3, InfraErrorCodes::refundForm()},
        {6, InfraErrorCodes::overpay()},    {100, InfraErrorCodes::paymentNote()},
        {2, QStringLiteral("Unknown")},     {0, QStringLiteral("Unknown")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArCloseItemTypes::msg(c.kind), c.text) << c.kind;
    EXPECT_EQ(ArCloseItemTypes::msg(1), QStringLiteral("Invoice"));
}

} // namespace ar_close_records_test
} // namespace
