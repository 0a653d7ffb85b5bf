/*
 * Checks receivable bills from their rules in memory to their stored and uploaded forms. A small
 * builder feeds the tests for the paid state and the sign flip, while a bill read from a JSON
 * fixture goes through the upload request and the SQLite row. When a row becomes a bill again, the
 * JSON document supplies the bulk of it and the row's own header columns are laid over it. The
 * remaining tests cover the line texts, the bill's fingerprint and the filter used for syncing.
 */
#include "sqlite_table_file.h"

#include "data/business/ar_need_bill_dto.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/ar_need_req.h"
#include "data/business/ar_need_sync_qc.h"

#include <gtest/gtest.h>

namespace {

// Figures not passed stay unset rather than 0, so the cases can show how the bill treats a missing
// amount.
ArNeedBillDTO billWith(std::optional<JsonNumber> amount, std::optional<JsonNumber> balance,
                       std::optional<JsonNumber> paid = std::nullopt,
                       std::optional<JsonNumber> discount = std::nullopt)
{
    ArNeedBillDTO bill;
    bill.billAmount = amount;
    bill.balance = balance;
    bill.ePayAmount = paid;
    bill.orderDiscount = discount;
    return bill;
}

TEST(ReceivableRecordsTest, PaidTest)
{
    struct Case {
        const char *name;
        ArNeedBillDTO bill;
        bool paid;
    };
    // Two ways lead to paid. A balance that is 0 at four places is enough, so 0.00004 passes.
    // Otherwise the payment must cover the bill after discount: 100 - 10 = 90, paid 90, although
    // the balance still says 10. For a bill of -50 an open -0.01 is not paid until -50 has been
    // paid out. A bill with no figures counts as paid.
    const std::vector<Case> cases{
        {"balance below four places", billWith(100, 0.00004), true},
        {"balance open", billWith(100, 10, 80), false},
        {"settled by payment and discount", billWith(100, 10, 90, -10), true},
        {"negative bill with open credit", billWith(-50, -0.01), false},
        {"negative bill settled by payment", billWith(-50, -0.01, -50), true},
        {"negative bill with balance 0", billWith(-50, 0), true},
        {"empty bill", ArNeedBillDTO(), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.bill.isPaid(), c.paid) << c.name;
}

// The flip changes the bill in place, so a second call undoes the first. Call it once for each
// reversal.
TEST(ReceivableRecordsTest, SignFlipKeepsTheNumbersForm)
{
    ArNeedBillDTO bill = billWith(100, 40, 60.5);
    bill.negative();
    EXPECT_EQ(PosJson::dump(bill.toJson()["billAmount"]), "-100");
    EXPECT_EQ(PosJson::dump(bill.toJson()["ePayAmount"]), "-60.5");
    // An unset discount becomes 0 and stays 0 after the second flip, so two calls do not restore
    // the unset state.
    EXPECT_EQ(PosJson::dump(bill.toJson()["orderDiscount"]), "0");
    // The balance is left out of the flip and keeps its sign.
    EXPECT_EQ(bill.balance, JsonNumber(40));
    bill.negative();
    EXPECT_EQ(PosJson::dump(bill.toJson()["billAmount"]), "100");
    EXPECT_EQ(PosJson::dump(bill.toJson()["orderDiscount"]), "0");
}

TEST(ReceivableRecordsTest, LineFiguresAndFingerprint)
{
    ArNeedBillDTO bill;
    EXPECT_EQ(bill.getItemsCount(), 0);
    // The quantity of a bill without lines is an integer 0, not 0.0.
    EXPECT_TRUE(bill.getItemsQuantity().isInteger());
    EXPECT_TRUE(bill.simpleDataVersion().endsWith("-0-0.00"));
    // Unset figures print as 0.00 and an unset customer as nothing, which leaves the leading dash.
    EXPECT_EQ(bill.simpleDataVersion(), "-0.00-0.00-0.00-0.00-0.00-0.00-0.00-0-0.00");

    bill.cusCode = "C001";
    bill.billAmount = 100;
    bill.ePayAmount = 40;
    bill.eRefundCount = 1;
    bill.eSurcharge = 1.5;
    ArNeedBillItemDTO one;
    one.quantity = 1;
    ArNeedBillItemDTO more;
    more.quantity = 2.5;
    // The third line has no quantity. It raises the count to 3 but adds nothing to the quantity: 1
    // + 2.5 = 3.5.
    bill.items = QList<ArNeedBillItemDTO>{one, more, ArNeedBillItemDTO()};
    EXPECT_EQ(bill.getItemsCount(), 3);
    EXPECT_EQ(bill.getItemsQuantity(), JsonNumber(3.5));
    // The order of the parts is fixed: customer, seven figures with two places, number of lines,
    // quantity. Even the refund count is printed as 1.00. Changing the order or the places changes
    // the fingerprint of every bill.
    EXPECT_EQ(bill.simpleDataVersion(), "C001-100.00-40.00-0.00-1.00-0.00-1.50-0.00-3-3.50");
    // As a double, 1.005 lies slightly below its decimal value, so it prints as 1.00 and not 1.01.
    bill.eRoundingAmount = 1.005;
    EXPECT_EQ(bill.simpleDataVersion(), "C001-100.00-40.00-0.00-1.00-1.00-1.50-0.00-3-3.50");
}

TEST(ReceivableRecordsTest, LineDisplay)
{
    ArNeedBillItemDTO line;
    line.materialName = "Apple";
    line.model = "Gala";
    line.colorName = "Red";
    line.scalable = true;
    line.weightChanged = true;
    // The mark in front appears when the weight was changed; model and colour follow, each in its
    // own brackets.
    EXPECT_EQ(line.getDisplayMaterialName(), "# Apple (Gala) (Red)");
    line.weightChanged = false;
    EXPECT_EQ(line.getDisplayMaterialName(), "Apple (Gala) (Red)");
    // Missing parts leave no empty brackets or stray blanks behind.
    EXPECT_EQ(ArNeedBillItemDTO().getDisplayMaterialName(), "");

    // A scalable line shows three places, any other line just the digits it needs.
    line.quantity = 1.5;
    EXPECT_EQ(line.getDisplayQuantity(), "1.500");
    line.scalable = false;
    line.quantity = 2;
    EXPECT_EQ(line.getDisplayQuantity(), "2");
    line.quantity = 1.25;
    EXPECT_EQ(line.getDisplayQuantity(), "1.25");

    // The bill price applies while both amounts are equal by value, so 10 and 10.0 match. Once
    // billAmount is unset it differs from 10, and the line's own price is used.
    line.billPrice = 5;
    line.price = 4;
    line.billAmount = 10;
    line.fAmount = 10.0;
    EXPECT_EQ(line.getRealPrice(), JsonNumber(5));
    line.billAmount.reset();
    EXPECT_EQ(line.getRealPrice(), JsonNumber(4));
}

// The fixture is parsed anew on each call, so a test may change its bill without affecting
// another.
ArNeedBillDTO storedBill()
{
    return ArNeedBillDTO::fromJson(PosJson::parse(businessFixture("ar_need_bill_dto.json")));
}

TEST(ReceivableRecordsTest, UploadRequestOfABill)
{
    ArNeedBillDTO bill = storedBill();
    // Cleared so that the request has to supply its own value, the 0 expected below.
    bill.timePoint.reset();
    const ArNeedReq request = bill.generateArNeedReq();
    const Json json = request.toJson();
    // User and time come from the bill and not from the clock, and the bill's own client id serves
    // as the request id. Building the request twice therefore gives the same identity.
    EXPECT_EQ(request.operateUserCode, bill.maker);
    EXPECT_EQ(request.operateAt, bill.makeTime);
    EXPECT_EQ(request.requestID, bill.clientNeedBillID);
    EXPECT_EQ(json["cusCode"], Json(bill.cusCode.value()));
    EXPECT_TRUE(json["clientCusID"].is_null());
    EXPECT_TRUE(json["cusName"].is_null());
    EXPECT_TRUE(json["operateUserName"].is_null());
    EXPECT_TRUE(json["merchantID"].is_null());
    EXPECT_FALSE(request.needBillID.has_value());
    // The bill says it is system-made; the request is the terminal's own.
    EXPECT_EQ(json["isSysCreate"], Json(false));
    EXPECT_EQ(json["isSubmit"], Json(true));
    EXPECT_EQ(json["isAutoAudit"], Json(true));
    EXPECT_EQ(json["creditNotes"], Json(true));
    EXPECT_EQ(json["timePoint"], Json(0));
    EXPECT_EQ(json["referMainID"], Json(1700000000000123457LL));
    EXPECT_EQ(json["coreMainID"], Json(1700000000000123457LL));
    // Stops the test here if the list is empty, as the checks below index into it. The 33 keys are
    // a fixed part of the line's form; adding or dropping one fails the next check.
    ASSERT_EQ(json["items"].size(), 1u);
    EXPECT_EQ(json["items"][0].size(), 33u);
    EXPECT_EQ(json["items"][0]["needBillSubID"], Json(1700000000000123457LL));
    EXPECT_EQ(json["items"][0]["warehouseCode"], Json(bill.items->front().warehouseCode.value()));
    EXPECT_EQ(json["items"][0]["scalable"], Json(true));

    // A second line with its own warehouse shows that each request line is filled from its own
    // bill line, in the same order.
    ArNeedBillItemDTO second;
    second.warehouseCode = "W2";
    bill.items->append(second);
    const ArNeedReq two = bill.generateArNeedReq();
    ASSERT_EQ(two.items->size(), 2);
    EXPECT_EQ(two.items->at(1).warehouseCode, "W2");

    // A bill without lines gives an empty list, not an error.
    bill.items.reset();
    const ArNeedReq none = bill.generateArNeedReq();
    ASSERT_TRUE(none.items.has_value());
    EXPECT_EQ(none.toJson()["items"], Json::array());
}

TEST(ReceivableRecordsTest, StoredBillReadsBackWithTheHeaderFirst)
{
    SqliteTableFile file;
    file.create(ArNeedBillLocal::tableDefine());
    const ArNeedBillDTO bill = storedBill();
    ArNeedBillLocal row = ArNeedBillLocal::fromDTO(bill);
    // fromDTO leaves the sync fields empty, since the bill has no value for them; the caller sets
    // them before the insert.
    EXPECT_FALSE(row.syncStatus.has_value());
    EXPECT_FALSE(row.pendingSyncTime.has_value());
    row.syncStatus = 3;
    row.pendingSyncTime = "2024-05-01T12:05:00.000Z";
    file.insert(row);

    const ArNeedBillLocal back = file.readBack<ArNeedBillLocal>();
    EXPECT_EQ(back.needBillID, 1700000000000123457LL);
    EXPECT_EQ(back.pendingSyncTime, "2024-05-01T12:05:00.000Z");
    const RecordResult<ArNeedBillDTO> restored = back.toDTO();
    ASSERT_TRUE(restored.isSuccess()) << restored.message().toStdString();
    // As an order's: the figures come back from their DOUBLE columns as reals.
    Json expected = bill.toJson();
    // A figure that is null in the fixture has to stay null, so it is not converted.
    for (const char *key : {"billAmount", "totalDeductAmount", "totalGSTAmount"})
        if (!expected[key].is_null())
            expected[key] = expected[key].get<double>();
    EXPECT_EQ(PosJson::dump(restored.value().toJson()), PosJson::dump(expected));

    // The columns are changed without touching jsonContent. Both changes win on reading, and a
    // NULL column clears the bill's value instead of falling back to the document. Customer name
    // and payment activities have no such column and still come from the document.
    file.exec("UPDATE ar_needbill SET cusCode = 'C-NEW', paymentMethods = NULL");
    const ArNeedBillDTO updated = file.readBack<ArNeedBillLocal>().toDTO().value();
    EXPECT_EQ(updated.cusCode, "C-NEW");
    EXPECT_FALSE(updated.paymentMethods.has_value());
    EXPECT_EQ(updated.cusName, bill.cusName);
    EXPECT_EQ(updated.payActivities->size(), 1);

    // These are the columns copied from the document. The sync fields are not among them, as they
    // exist in the row alone. A newly copied column has to be added here.
    EXPECT_EQ(ArNeedBillLocal::schema().headerCopyKeys("jsonContent"),
              (QStringList{"clientNeedBillID", "needBillID", "needBillCode", "billCode", "billDate",
                           "deptCode", "payConCode", "dueDate", "machineID", "cusCode", "needType",
                           "referBillCode", "referMainCode", "paymentMethods", "localBillTime",
                           "billAmount", "totalDeductAmount", "totalGSTAmount"}));

    // An unset document and an empty text give different messages, both naming the row by its
    // clientNeedBillID.
    ArNeedBillLocal broken;
    broken.clientNeedBillID = "N1";
    EXPECT_EQ(broken.toDTO().message(), R"(ArNeedBillLocal "N1": jsonContent is missing)");
    broken.jsonContent = "";
    EXPECT_EQ(broken.toDTO().message(),
              R"(ArNeedBillLocal "N1": jsonContent is not a JSON object)");
}

// Both keys are written even when unset, as null, so an empty filter never becomes an empty
// object.
TEST(ReceivableRecordsTest, PushFilterWritesBothKeys)
{
    ArNeedSyncQC filter;
    EXPECT_EQ(PosJson::dump(filter.toJson()), R"({"deptCode":null,"syncStatus":null})");
    filter.deptCode = "D01";
    filter.syncStatus = 1;
    EXPECT_EQ(PosJson::dump(filter.toJson()), R"({"deptCode":"D01","syncStatus":1})");
}

} // namespace
