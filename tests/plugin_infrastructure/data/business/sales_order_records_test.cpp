/*
 * Checks sales orders from single line rules to the stored row and the upload. Small orders and
 * lines built in place cover paid state, texts, prices, quantities, void copies and promotion
 * rewards. An order read from a JSON fixture then goes into a SQLite row and back, where header
 * columns take precedence over the JSON document beside them. The same fixture is converted into
 * an upload request, and a small order's request is wrapped as text in an envelope. Expected
 * values are often dumped JSON, because the difference between an integer, a real, null and a
 * missing key is part of what is checked.
 */
#include "sqlite_table_file.h"

#include "data/business/local_data_temporary_req.h"
#include "data/business/sales_order_dto.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_req.h"
#include "data/business/sell_promotion_reward_result.h"
#include "dataservices/infra_error_codes.h"
#include "support/fake_clock.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {

// Overwrites all three figures, including the 0.0 that a new order holds as its initial payment,
// so an unset argument really leaves the field unset.
SalesOrderMainDTO orderWith(std::optional<JsonNumber> total, std::optional<JsonNumber> initPaid,
                            std::optional<JsonNumber> ePay)
{
    SalesOrderMainDTO order;
    order.totalFAmount = total;
    order.initPaidAmount = initPaid;
    order.ePayAmount = ePay;
    return order;
}

TEST(SalesOrderRecordsTest, PaidTestAndPaidAmount)
{
    struct Case {
        SalesOrderMainDTO order;
        bool paid;
        double realPay;
    };
    // The first case takes its paid amount from ePayAmount. Where that is unset or 0, the initial
    // payment counts: 60 in the second case, -50 in the third. Refunds are judged in their own
    // direction, so -20 does not settle -50. An order over 0 without any payment is paid.
    const std::vector<Case> cases{
        {orderWith(100, 60, 100), true, 100},
        {orderWith(100, 60, std::nullopt), false, 60},
        {orderWith(-50, -50, 0), true, -50},
        {orderWith(-50, -20, 0), false, -20},
        {orderWith(0, std::nullopt, std::nullopt), true, 0},
        // Four places: 0.00004 short still counts as paid.
        {orderWith(100.00004, 100, std::nullopt), true, 100},
        {orderWith(100.0001, 100, std::nullopt), false, 100},
    };
    // The index is printed on failure, since these cases have no names.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].order.isPaid(), cases[i].paid) << i;
        EXPECT_EQ(cases[i].order.realPayAmount().toDouble(), cases[i].realPay) << i;
    }
}

TEST(SalesOrderRecordsTest, FingerprintRoundsTheBinaryValue)
{
    SalesOrderMainDTO order;
    // An unset cancel flag prints as 0, whereas a set one prints as true or false. An order with
    // an unset flag and one with false thus have different fingerprints.
    EXPECT_EQ(order.simpleDataVersion(), "-0.00-0.00-0.00-0.00-0");
    order.cusCode = "C001";
    order.totalCount = 3;
    order.totalQuantity = 5;
    order.totalFAmount = 45.5;
    order.ePayAmount = 45.5;
    order.cancelFlag = false;
    EXPECT_EQ(order.simpleDataVersion(), "C001-3.00-5.00-45.50-45.50-false");
    // 1.005 lies just below 1.005 as a double; the money helpers would give 1.01.
    order.totalFAmount = 1.005;
    order.ePayAmount = -12;
    order.cancelFlag = true;
    // The double dash is no slip: the first separates the parts, the second is the minus sign of
    // -12.
    EXPECT_EQ(order.simpleDataVersion(), "C001-3.00-5.00-1.00--12.00-true");
}

// Building an order in code fills in certain fields, while reading one from JSON does not. Code
// that relies on these values must not expect them on an order that was read.
TEST(SalesOrderRecordsTest, ConstructedOrderAndLineCarryTheirFixedValues)
{
    const SalesOrderMainDTO order;
    EXPECT_EQ(order.sourceType, 3);
    EXPECT_EQ(order.billCode, "1220");
    // The initial payment starts as a real, so it is written as 0.0 and not 0.
    EXPECT_EQ(PosJson::dump(order.toJson()["initPaidAmount"]), "0.0");
    EXPECT_EQ(order.eAccountedCount, 0);
    EXPECT_FALSE(order.ePayAmount.has_value());
    // A read starts from nothing: a map without billCode gives no bill code.
    EXPECT_FALSE(SalesOrderMainDTO::fromJson(Json::object()).billCode.has_value());
}

TEST(SalesOrderRecordsTest, SecondCctvKeyAndListsWrittenOnlyWhenPresent)
{
    // The key is accepted in two spellings but written in one, so a record read with the
    // lower-case key changes its key when saved. If both are present, cctvID wins.
    const SalesOrderMainDTO lower = SalesOrderMainDTO::fromJson(Json::parse(R"({"cctvid":"C7"})"));
    EXPECT_EQ(lower.cctvID, "C7");
    const Json written = lower.toJson();
    EXPECT_EQ(written["cctvID"], Json("C7"));
    EXPECT_FALSE(written.contains("cctvid"));
    EXPECT_EQ(SalesOrderMainDTO::fromJson(Json::parse(R"({"cctvID":"A","cctvid":"B"})")).cctvID,
              "A");

    // An empty list is data and is written as []. A null list reads as unset, and its key then
    // disappears from the output.
    const SalesOrderMainDTO empty = SalesOrderMainDTO::fromJson(Json::parse(R"({"items":[]})"));
    ASSERT_TRUE(empty.items.has_value());
    EXPECT_EQ(empty.toJson()["items"], Json::array());
    EXPECT_FALSE(
        SalesOrderMainDTO::fromJson(Json::parse(R"({"items":null})")).toJson().contains("items"));
}

// Has every part that can show up in the display name, so a test can take one away and see what
// remains.
SalesOrderItemDTO appleLine()
{
    SalesOrderItemDTO line;
    line.materialName = "Apple";
    line.model = "XL";
    line.colorName = "Red";
    line.scalable = true;
    line.weightChanged = true;
    return line;
}

TEST(SalesOrderRecordsTest, LineDisplayTexts)
{
    SalesOrderItemDTO line = appleLine();
    EXPECT_EQ(line.getDisplayMaterialName(), "# Apple (XL) (Red)");
    // The simple form leaves out model and colour but keeps the mark for a changed weight.
    EXPECT_EQ(line.getSimpleDisplayMaterialName(), "# Apple");
    // A custom name replaces the material name alone; mark, model and colour stay around it.
    line.customeMaterialName = "Green apple";
    EXPECT_EQ(line.getDisplayMaterialName(), "# Green apple (XL) (Red)");
    // An empty custom name counts as set.
    line.customeMaterialName = "";
    line.weightChanged = false;
    // The blank in front belongs to the model's bracket and stays even though the name before it
    // is empty.
    EXPECT_EQ(line.getDisplayMaterialName(), " (XL) (Red)");
    line.customeMaterialName.reset();
    EXPECT_EQ(line.getDisplayMaterialName(), "Apple (XL) (Red)");
    EXPECT_EQ(line.getSimpleDisplayMaterialName(), "Apple");

    struct Quantity {
        bool scalable;
        std::optional<JsonNumber> quantity;
        const char *text;
    };
    // Scalable quantities show three places with thousands separators, and a negative zero loses
    // its sign. Other quantities show just the digits they need, and a missing one shows 0.
    for (const Quantity &q : std::vector<Quantity>{{true, 1.5, "1.500"},
                                                   {true, 1234.5, "1,234.500"},
                                                   {true, -0.0, "0.000"},
                                                   {false, 1.5, "1.5"},
                                                   {false, 2, "2"},
                                                   {false, std::nullopt, "0"}}) {
        SalesOrderItemDTO l;
        l.scalable = q.scalable;
        l.quantity = q.quantity;
        EXPECT_EQ(l.getDisplayQuantity(), q.text);
    }

    SalesOrderItemDTO boxed;
    boxed.unitName = "Box";
    boxed.gstAmount = 1.5;
    // The expected text is put together from the same label and money helpers, so this checks the
    // arrangement; the label itself is fixed by the last check.
    EXPECT_EQ(boxed.subDescription(),
              "Box " + InfraErrorCodes::gst() + ":" + NumberDisplay::toMoneyString(1.5));
    boxed.subModel = "6 pack";
    EXPECT_TRUE(boxed.subDescription().startsWith("Box(6 pack) "));
    EXPECT_EQ(InfraErrorCodes::gst(), "G.S.T.");
}

TEST(SalesOrderRecordsTest, MarginAndRealPrice)
{
    struct Margin {
        std::optional<JsonNumber> bill;
        std::optional<JsonNumber> cost;
        const char *text;
    };
    // The margin is (price - cost) / price: (10 - 7.5) / 10 = 25%. A price of 0 or none must not
    // lead to a division by zero. With a cost of 2.5 and no price the result is -250%, which is
    // what dividing by 1 gives.
    for (const Margin &m : std::vector<Margin>{
             {10, 7.5, "25.00%"}, {0, 0, "0.00%"}, {std::nullopt, 2.5, "-250.00%"}}) {
        SalesOrderItemDTO line;
        line.billPrice = m.bill;
        line.costPrice = m.cost;
        EXPECT_EQ(line.getMargin(), m.text);
    }

    SalesOrderItemDTO line;
    line.billAmount = 20;
    line.fAmount = 18;
    line.billPrice = 10;
    line.price = 9;
    // The amounts 20 and 18 differ, so the line was changed from its bill price and the line's own
    // price applies. Equal amounts, compared by value, give the bill price.
    EXPECT_EQ(line.getRealPrice(), JsonNumber(9));
    line.fAmount = 20.0;
    EXPECT_EQ(line.getRealPrice(), JsonNumber(10));
    // Two unset amounts count as equal, so the bill price is used again.
    line.billAmount.reset();
    line.fAmount.reset();
    EXPECT_EQ(line.getRealPrice(), JsonNumber(10));
}

TEST(SalesOrderRecordsTest, QuantitySetters)
{
    SalesOrderItemDTO line;
    // Set before the quantity, because the setter looks at this flag to choose its rounding:
    // 1.23456 becomes 1.235 with three places, or 1.23 with two. Changing the flag later does not
    // round again by itself.
    line.scalable = true;
    line.setQuantity(1.23456);
    EXPECT_EQ(PosJson::dump(line.toJson()["quantity"]), "1.235");
    line.scalable = false;
    line.setQuantity(1.23456);
    EXPECT_EQ(line.quantity, JsonNumber(1.23));
    // Passing no value stores a real 0; it does not unset the quantity.
    line.setQuantity(std::nullopt);
    EXPECT_EQ(PosJson::dump(line.toJson()["quantity"]), "0.0");

    line.setSourceQuantity(2);
    EXPECT_EQ(line.sourceQuantity, JsonNumber(2.0));
    // The source quantity is not lowered: 2 leaves the 3 in place. Nor does 3.004 raise it, since
    // at two places it is still 3.
    line.sourceQuantity = 3;
    line.setSourceQuantity(2);
    EXPECT_EQ(line.sourceQuantity, JsonNumber(3));
    line.setSourceQuantity(3.004);
    EXPECT_EQ(line.sourceQuantity, JsonNumber(3.0));
}

// A void line is a copy with its amounts turned negative, so that it cancels the source line in a
// sum. The copy passes through the JSON form, which is why the number forms and the 1 for a flag
// are checked there.
TEST(SalesOrderRecordsTest, VoidCopyNegatesAmountsThroughTheJsonForm)
{
    SalesOrderItemDTO line;
    line.quantity = 2;
    line.billAmount = 20;
    line.fAmount = 18;
    line.deductAmount = 2;
    line.gstAmount = 1.64;
    line.primeAmount = 16.36;
    line.billPrice = 10;
    line.openPrice = true;
    line.clientOrderSubID = "L1";
    line.voidReason = "Void Item";
    line.refundQuantity = 1;
    line.refundableAmount = 18;

    // A static function that returns a new line; the caller has to add it to the order.
    const SalesOrderItemDTO copy = SalesOrderItemDTO::convertCopyVoidItemDTO(line);
    const Json json = copy.toJson();
    // Whole numbers stay whole when negated, -2 and not -2.0.
    EXPECT_EQ(PosJson::dump(json["quantity"]), "-2");
    EXPECT_EQ(PosJson::dump(json["billAmount"]), "-20");
    EXPECT_EQ(PosJson::dump(json["fAmount"]), "-18");
    EXPECT_EQ(PosJson::dump(json["deductAmount"]), "-2");
    EXPECT_EQ(PosJson::dump(json["gstAmount"]), "-1.64");
    EXPECT_EQ(PosJson::dump(json["primeAmount"]), "-16.36");
    // The unit price keeps its sign. Quantity and amount are both negative, so quantity times
    // price still fits: -2 x 10 = -20.
    EXPECT_EQ(json["billPrice"], Json(10));
    EXPECT_EQ(json["voidFlag"], Json(1));
    EXPECT_EQ(json["openPrice"], Json(1));
    // The copy has the same line id as its source, so this id alone does not tell the two apart.
    EXPECT_EQ(copy.clientOrderSubID, "L1");
    EXPECT_EQ(copy.voidReason, "Void Item");
    // The refund figures describe what can still be returned from the source line, and the copy
    // starts without them.
    EXPECT_FALSE(copy.refundQuantity.has_value());
    EXPECT_FALSE(copy.refundableAmount.has_value());
    // The source is not changed.
    EXPECT_FALSE(line.voidFlag);
    EXPECT_EQ(line.quantity, JsonNumber(2));

    // A missing amount becomes 0 in the copy instead of staying unset.
    line.deductAmount.reset();
    EXPECT_EQ(SalesOrderItemDTO::convertCopyVoidItemDTO(line).deductAmount, JsonNumber(0));
}

TEST(SalesOrderRecordsTest, SerialEntriesBecomeUploadEntries)
{
    // The entry has no warranty period. The upload form writes 0 for it, where a null or a missing
    // key might have been expected.
    const SalesOrderItemDTO line = SalesOrderItemDTO::fromJson(
        Json::parse(R"({"serialItems":[{"serialNumber":"SN1","serialNumberQuantity":1}]})"));
    const QList<SalesSerialSubReq> requests = line.buildSerialSubReq();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(PosJson::dump(requests[0].toJson()),
              R"({"serialNumber":"SN1","warrantyPeriod":0,"serialNumberQuantity":1})");
    // A line without serial entries gives an empty list, so callers can loop over the result
    // without a check.
    EXPECT_TRUE(SalesOrderItemDTO().buildSerialSubReq().isEmpty());
}

// Sets the three figures explicitly, so that a total which reads the wrong one shows up in the
// result.
SellPromotionRewardItemDTO rewardOf(RewardTypeEnum type, JsonNumber rewarded, JsonNumber discounted,
                                    JsonNumber amount)
{
    SellPromotionRewardItemDTO reward;
    reward.rewardType = type;
    reward.quantityRewarded = rewarded;
    reward.quantityDiscounted = discounted;
    reward.amountDiscounted = amount;
    return reward;
}

TEST(SalesOrderRecordsTest, RewardTotalsAndDescriptions)
{
    // A result whose rewards were never set gives 0 for both totals and no description.
    SellPromotionRewardResult result;
    EXPECT_EQ(result.getTotalPromotionSurplusQuantity(), 0);
    EXPECT_EQ(result.getTotalPromotionDiscountAmount(), 0);
    EXPECT_FALSE(result.getRewardDesc("42").has_value());

    SellPromotionRewardItemDTO described = rewardOf(RewardTypeEnum::discount, 0, 0, 5.5);
    described.rewardBuzId = 42;
    described.descriptionOnOrder = "Half price";
    // Has large figures but no reward type. Both totals must pass over it, or the 100 and the 9
    // would show.
    SellPromotionRewardItemDTO unknown;
    unknown.amountDiscounted = 100;
    unknown.quantityRewarded = 9;
    result.rewards = QList<SellPromotionRewardItemDTO>{
        rewardOf(RewardTypeEnum::freeItem, 2, 1, 0), described,
        rewardOf(RewardTypeEnum::discountedPurchase, 3, 3, 7), unknown};
    // The surplus is what was rewarded beyond what was discounted: 2 - 1 = 1 for the free item and
    // 3 - 3 = 0 for the discounted purchase. The discount total takes the 5.5 of the discount
    // reward and leaves out the 7 of the discounted purchase.
    EXPECT_EQ(result.getTotalPromotionSurplusQuantity(), 1);
    EXPECT_EQ(result.getTotalPromotionDiscountAmount(), 5.5);
    // The id arrives as text and is matched against the numeric rewardBuzId. Blanks around it do
    // no harm; an empty text or an unknown id gives no description.
    EXPECT_EQ(result.getRewardDesc("42"), "Half price");
    EXPECT_EQ(result.getRewardDesc(" 42 "), "Half price");
    EXPECT_FALSE(result.getRewardDesc("").has_value());
    EXPECT_FALSE(result.getRewardDesc("7").has_value());

    // A code no member has reads as empty and is written back as null.
    const SellPromotionRewardItemDTO read = SellPromotionRewardItemDTO::fromJson(
        Json::parse(R"({"rewardType":9,"sellOperateType":2})"));
    EXPECT_FALSE(read.rewardType.has_value());
    EXPECT_FALSE(read.sellOperateType.has_value());
}

TEST(SalesOrderRecordsTest, RowIdTextsAndListsMoveTogether)
{
    SellPromotionRewardItemDTO reward;
    EXPECT_TRUE(reward.getMatchConditionRowIDs().isEmpty());
    // The getter hands out a copy, so appending to it leaves the reward unchanged. New ids have to
    // go through the reset method, which keeps list and text in step.
    reward.getMatchConditionRowIDs().append(5);
    EXPECT_TRUE(reward.getMatchConditionRowIDs().isEmpty());

    // Order and duplicates are kept as given; the ids are not treated as a set.
    reward.resetMatchConditionRowIDs({3, 1, 12, 1});
    EXPECT_EQ(reward.matchConditionRowIDs, "3,1,12,1");
    // An empty list is stored as an empty text, which is different from an unset one.
    reward.resetMatchRewardRowIDs({});
    EXPECT_EQ(reward.toJson()["matchRewardRowIDs"], Json(""));

    // On reading, the list is built from the text. Negative ids and ids too large for a double
    // come through exactly.
    const SellPromotionRewardItemDTO read = SellPromotionRewardItemDTO::fromJson(Json::parse(
        R"({"matchConditionRowIDs":"3,1,12","matchRewardRowIDs":"-1700000000000123457"})"));
    EXPECT_EQ(read.getMatchConditionRowIDs(), (QList<qint64>{3, 1, 12}));
    EXPECT_EQ(read.getMatchRewardRowIDs(), QList<qint64>{-1700000000000123457LL});
    EXPECT_TRUE(
        SellPromotionRewardItemDTO::fromJson(Json::object()).getMatchRewardRowIDs().isEmpty());
}

// Each call parses the fixture again, so tests are free to change the order they get. Several of
// them need it to have at least one line.
SalesOrderMainDTO storedOrder()
{
    return SalesOrderMainDTO::fromJson(
        PosJson::parse(businessFixture("sales_order_main_dto.json")));
}

// The documented differences of a stored order: amounts come back from the
// DOUBLE columns as reals, and empty flags as false.
Json withRealHeaderAmounts(Json order)
{
    // The order is passed by value, so the caller's JSON stays as it is. Null amounts are skipped
    // and stay null; assigning to an existing key does not move it, which matters for the
    // comparison of dumps.
    for (const char *key : {"totalFAmount", "initPaidAmount", "orderDiscount", "orderDiscountRate",
                            "eAccountedAmount", "eDownPaymentAmount", "ePayAmount"}) {
        if (!order[key].is_null())
            order[key] = order[key].get<double>();
    }
    return order;
}

TEST(SalesOrderRecordsTest, StoredOrderReadsBackThroughItsRow)
{
    SqliteTableFile file;
    file.create(SalesOrderLocal::tableDefine());
    const SalesOrderMainDTO order = storedOrder();
    // The row receives the header fields as columns and the order as a JSON document. The sync
    // status is not part of the order, so it starts unset and is filled in before the insert.
    SalesOrderLocal row = SalesOrderLocal::fromDTO(order);
    EXPECT_FALSE(row.syncStatus.has_value());
    row.syncStatus = 1;
    file.insert(row);

    const std::vector<Json> rows = file.select("SELECT * FROM xs_order");
    // The checks below read the first row directly and would go out of range without one.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]["memberCode"].is_null());
    EXPECT_TRUE(rows[0]["crmSyncStatus"].is_null());
    // Read straight from the table, the id is an integer with all digits, and the flag is 1.
    EXPECT_EQ(rows[0]["referMainID"], Json(1700000000000123457LL));
    EXPECT_EQ(rows[0]["cancelFlag"], Json(1));

    const SalesOrderLocal back = file.readBack<SalesOrderLocal>();
    EXPECT_EQ(back.referMainID, 1700000000000123457LL);
    EXPECT_EQ(back.syncStatus, 1);
    const RecordResult<SalesOrderMainDTO> restored = back.toDTO();
    // Must hold before value() is called below, because that call throws on a failed result.
    ASSERT_TRUE(restored.isSuccess()) << restored.message().toStdString();
    EXPECT_EQ(PosJson::dump(restored.value().toJson()),
              PosJson::dump(withRealHeaderAmounts(order.toJson())));

    // A header column changed in place wins over the copy inside the JSON.
    file.exec("UPDATE xs_order SET cusCode = 'C-NEW'");
    const SalesOrderMainDTO updated = file.readBack<SalesOrderLocal>().toDTO().value();
    EXPECT_EQ(updated.cusCode, "C-NEW");
    // The customer name has no header column, so it still comes from the document. Changing the
    // code by SQL alone therefore leaves the old name beside the new code.
    EXPECT_EQ(updated.cusName, order.cusName);
    ASSERT_TRUE(updated.items.has_value());
    EXPECT_EQ(updated.items->size(), 1);
}

TEST(SalesOrderRecordsTest, EmptyFlagsAndTextIdsOfTheRow)
{
    // The order leaves its flags unset, but the row's are plain true or false. The unset state is
    // lost here: after the round trip the order says false.
    SalesOrderMainDTO order;
    order.clientOrderMainID = "K1";
    const SalesOrderLocal row = SalesOrderLocal::fromDTO(order);
    EXPECT_FALSE(row.cancelFlag);
    EXPECT_EQ(row.toDTO().value().cancelFlag, false);
    EXPECT_EQ(row.toDTO().value().isRefund, false);

    // The id is accepted as a number or as text but always written as text, "123". A missing key
    // leaves it unset and does not turn it into 0.
    EXPECT_EQ(SalesOrderLocal::fromJson(Json::parse(R"({"referMainID":123})")).referMainID, 123);
    EXPECT_EQ(SalesOrderLocal::fromJson(Json::parse(R"({"referMainID":"123"})")).referMainID, 123);
    EXPECT_FALSE(SalesOrderLocal::fromJson(Json::object()).referMainID.has_value());
    EXPECT_EQ(
        SalesOrderLocal::fromJson(Json::parse(R"({"referMainID":123})")).toJson()["referMainID"],
        Json("123"));
}

// The columns marked as copies of the document are exactly the ones fromDTO
// copies, so an upgrade can fill each one from jsonContent.
TEST(SalesOrderRecordsTest, HeaderCopyMarkCoversTheCopiedFields)
{
    // The order of the names is compared as well, so moving a column in the schema also needs a
    // change here.
    const QStringList marked = SalesOrderLocal::schema().headerCopyKeys("jsonContent");
    EXPECT_EQ(marked, (QStringList{"clientOrderMainID",
                                   "billCode",
                                   "billDate",
                                   "localBillTime",
                                   "orderCode",
                                   "deptCode",
                                   "referBillCode",
                                   "referMainCode",
                                   "referMainID",
                                   "cusCode",
                                   "checker",
                                   "clientCusID",
                                   "cancelFlag",
                                   "sourceType",
                                   "orderType",
                                   "holdOrderFlag",
                                   "expireDate",
                                   "payConCode",
                                   "initPaidAmount",
                                   "totalFAmount",
                                   "eAccountedCount",
                                   "eAccountedAmount",
                                   "eDownPaymentAmount",
                                   "ePayAmount",
                                   "closedownFlag",
                                   "orderDiscount",
                                   "orderDiscountRate",
                                   "isRefund"}));
    const TableDefine define = SalesOrderLocal::tableDefine();
    // Checks both directions: a listed column must have its source marked, and any other column
    // must not.
    for (const TableColumnDefine &column : define.columns)
        EXPECT_EQ(column.jsonCopySource.has_value(), marked.contains(column.columnId))
            << column.columnId.toStdString();

    // Every marked column of a row made by fromDTO holds the order's value.
    const SalesOrderMainDTO order = storedOrder();
    // Compares the row before it reaches SQLite, so the amounts still have the same number form as
    // in the order.
    const Json row = SalesOrderLocal::fromDTO(order).toJson();
    const Json form = order.toJson();
    for (const QString &key : marked) {
        // The row writes this id as text, so a direct comparison with the order's form is not
        // possible; its value is checked in the tests above.
        if (key == "referMainID")
            continue;
        EXPECT_EQ(row[key.toStdString()], form[key.toStdString()]) << key.toStdString();
    }
}

TEST(SalesOrderRecordsTest, RowWithoutAReadableOrderGivesAFailure)
{
    SalesOrderLocal row;
    row.clientOrderMainID = "K9";
    // A bad document does not throw here. The caller gets a failed result with a message that
    // names the row by its order id.
    RecordResult<SalesOrderMainDTO> result = row.toDTO();
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.message(), R"(SalesOrderLocal "K9": jsonContent is missing)");
    // Valid JSON of the wrong kind and text that cannot be parsed lead to the same message, so the
    // message alone does not tell them apart.
    row.jsonContent = "[1,2]";
    EXPECT_EQ(row.toDTO().message(), R"(SalesOrderLocal "K9": jsonContent is not a JSON object)");
    row.jsonContent = "{oops";
    EXPECT_EQ(row.toDTO().message(), R"(SalesOrderLocal "K9": jsonContent is not a JSON object)");
    // Here the document is an object, but one value has the wrong type. The message then names the
    // record, the key, the expected type and what was found.
    row.jsonContent = R"({"cusName":5})";
    EXPECT_EQ(
        row.toDTO().message(),
        R"(SalesOrderLocal "K9": SalesOrderMainDTO: key "cusName" expects a text, found integer 5)");
    // The failure turns into an exception once the value is asked for, so callers should look at
    // isSuccess first.
    EXPECT_THROW(row.toDTO().value(), PosError);
}

TEST(SalesOrderRecordsTest, UploadRequestCarriesTheOrderWithItsFixedValues)
{
    // The converter stamps the request with the current time, so the clock has to be set before
    // convert is called.
    ScopedFakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(12, 30, 15, 250), Qt::UTC));
    SalesOrderMainDTO order = storedOrder();
    // A hold flag of 0 is what lets the request be submitted; the loop near the end shows the
    // other values.
    order.holdOrderFlag = 0;
    // These fields are cleared to bring out the converter's own values: wholesale 0, sell kind 1
    // and an empty list of serial entries.
    order.wholesale.reset();
    order.items->front().sellKind.reset();
    order.items->front().serialItems.reset();
    // The two added lines differ in one point that matters: one has no dimensions list at all, the
    // other has an empty one. The first also shows its exTrackingType arriving under the key
    // trackingType.
    SalesOrderItemDTO withoutDimensions;
    withoutDimensions.exTrackingType = 2;
    SalesOrderItemDTO emptyDimensions;
    emptyDimensions.dimensionsItems = QList<Json>();
    order.items->append(withoutDimensions);
    order.items->append(emptyDimensions);

    const SalesOrderReq request = SalesOrderToSalesOrderReqConverter().convert(order);
    const Json json = request.toJson();
    EXPECT_EQ(json["operateUserCode"], Json(order.maker.value()));
    // Local time of the terminal (Berlin, summer), without zone.
    EXPECT_EQ(json["operateAt"], Json("2024-05-01T14:30:15.250"));
    // Flags go out as 0 and 1 here, whereas the request for a receivable bill writes true and
    // false.
    EXPECT_EQ(json["isSysCreate"], Json(0));
    EXPECT_TRUE(json["freePersonCodes"].is_null());
    EXPECT_EQ(json["isSubmit"], Json(1));
    EXPECT_EQ(json["isAutoAudit"], Json(0));
    EXPECT_TRUE(json["merchantID"].is_null());
    EXPECT_FALSE(request.merchantID.has_value());
    EXPECT_EQ(json["pricingTaxType"], Json(1));
    EXPECT_EQ(json["discountType"], Json(1));
    EXPECT_EQ(json["wholesale"], Json(0));
    EXPECT_EQ(json["referMainID"], Json(1700000000000123457LL));
    EXPECT_EQ(json["rewardResult"], order.rewardResult->toJson());
    // These keys belong to the order as it is stored and must not slip into the upload.
    for (const char *left : {"totalGSTAmount", "ePayAmount", "isRefund", "cancelBillCode",
                             "syncStatus", "updateTimestamp"})
        EXPECT_FALSE(json.contains(left)) << left;
    // The exact number of keys guards against fields added or lost unnoticed. The same is done for
    // a line, with 68.
    EXPECT_EQ(json.size(), 78u);

    const Json &lines = json["items"];
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 68u);
    EXPECT_EQ(lines[0]["sellKind"], Json(1));
    EXPECT_EQ(lines[0]["serialItems"], Json::array());
    EXPECT_EQ(lines[0]["isDiscounted"], Json(1));
    EXPECT_EQ(lines[0]["trackingType"], Json(order.items->front().exTrackingType.value()));
    EXPECT_TRUE(lines[0]["sortIdentityCode"].is_null());
    // The promotion id of the line is sent under this key and not as sellPromotionID.
    EXPECT_EQ(lines[0]["familyPromotionID"], Json(1700000000000123457LL));
    EXPECT_FALSE(lines[0].contains("sellPromotionID"));
    // An unset list leaves its key out, while an empty one is sent as [].
    EXPECT_FALSE(lines[1].contains("dimensionsItems"));
    EXPECT_EQ(lines[1]["trackingType"], Json(2));
    EXPECT_EQ(lines[1]["isDiscounted"], Json(0));
    EXPECT_EQ(lines[2]["dimensionsItems"], Json::array());

    // With 1, 2 or no hold flag the order is not submitted. An unset flag is thus not the same as
    // 0.
    for (const std::optional<qint64> held :
         {std::optional<qint64>(1), std::optional<qint64>(2), std::optional<qint64>()}) {
        order.holdOrderFlag = held;
        EXPECT_EQ(SalesOrderToSalesOrderReqConverter().convert(order).isSubmit, 0);
    }
    // Without lines the key is missing altogether. The receivable bill's request differs here and
    // sends an empty list.
    order.items.reset();
    EXPECT_FALSE(SalesOrderToSalesOrderReqConverter().convert(order).toJson().contains("items"));
}

TEST(SalesOrderRecordsTest, EnvelopeCarriesTheRequestAsTextAndTheTerminalsDepartment)
{
    SalesOrderMainDTO order;
    order.clientOrderMainID = "K1";
    // Differs from the department given to the envelope, so the checks can tell which value ends
    // up where.
    order.deptCode = "D02";
    const SalesOrderReq request = SalesOrderToSalesOrderReqConverter().convert(order);
    const LocalDataTemporaryReq envelope(LocalDataTemporaryReq::salesOrder, order.clientOrderMainID,
                                         QStringLiteral("D01"), request.toJson());
    // Dumping and parsing again checks the bytes as a receiver would read them, not just the
    // object in memory.
    const Json sent = PosJson::parse(PosJson::dumpUtf8(envelope.toJson()));
    EXPECT_EQ(sent["businessType"], Json(1));
    EXPECT_EQ(sent["requestID"], Json("K1"));
    EXPECT_EQ(sent["deptCode"], Json("D01"));
    // The request travels as JSON text inside the JSON envelope, so it has to be parsed a second
    // time. Outside stands the terminal's D01, inside the order's own D02.
    ASSERT_TRUE(sent["content"].is_string());
    EXPECT_EQ(PosJson::parse(sent["content"].get<QString>())["deptCode"], Json("D02"));
}

} // namespace
