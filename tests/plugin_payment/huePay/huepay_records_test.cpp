/*
 * Checks how the gateway's order records and the plugin settings are read from JSON and written
 * back, how a record's status text and amount texts become a purchase result, and how text is
 * signed and money turned into cents. Records come either from fromJson or from a default object
 * with fields set by hand, and are then asked for their status or handed to
 * HuePayProvider::resultOf. The result test runs on a fixture that resets the shared logger
 * afterwards; the others need no set-up.
 */
#include "common/pos_error.h"
#include "models/trans_response.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"
#include "vendors/huePay/huepay_client.h"
#include "vendors/huePay/huepay_provider.h"
#include "vendors/huePay/model/huepay_order_response.h"

#include <gtest/gtest.h>

namespace {
namespace huepay_records_test {

using namespace payment;
using namespace payment::huepay;

TEST(HuePayRecordsTest, AnOrderRecordReadsTextsOnlyWithItsFallbacksAndDefaults)
{
    const HuePayOrderResponse fallback = HuePayOrderResponse::fromJson(
        Json{{"originalTransactionOrderId", "ORD-1"}, {"status", "SUCCEED"}});
    EXPECT_EQ(fallback.transactionOrderId, "ORD-1");
    EXPECT_EQ(fallback.amount, "0");
    EXPECT_EQ(fallback.customerBearsTheServiceFee, "0");
    EXPECT_TRUE(fallback.isStatus());
    // With both ids present the plain one wins; the original id is a fallback for when it is
    // absent.
    const HuePayOrderResponse both = HuePayOrderResponse::fromJson(
        Json{{"transactionOrderId", "ORD-2"}, {"originalTransactionOrderId", "ORD-1"}});
    EXPECT_EQ(both.transactionOrderId, "ORD-2");
    // A number where a text belongs makes the record unreadable.
    EXPECT_THROW(HuePayOrderResponse::fromJson(Json{{"amount", 1250}}), std::exception);
    EXPECT_THROW(HuePayOrderResponse::fromJson(Json{{"status", true}}), std::exception);

    HuePayOrderResponse written = fallback;
    written.amount = "1250";
    QStringList keys;
    // The key list has no status, although this record holds "SUCCEED", so a written record cannot
    // be read back with its status. The comparison also pins the key order.
    const Json json = written.toJson();
    for (const auto &item : json.items())
        keys.append(QString::fromStdString(item.key()));
    EXPECT_EQ(keys, (QStringList{"requestId", "errorCode", "errorMsg", "transactionOrderId",
                                 "amount", "currency", "customerBearsTheServiceFee",
                                 "transactionId", "transactionType", "clientId", "createTime",
                                 "endTime", "refundReason", "refundOrderId", "exchangeRate"}));
}

TEST(HuePayRecordsTest, GatewayStatusesMapToThePluginsStatuses)
{
    // Mapped status and finality are separate answers: an empty or unknown status such as
    // "EXPIRED" maps to failed but is not final, while "FAILED" is both. Code that stops waiting
    // on the mapped status alone would treat the two alike.
    const struct {
        const char *status;
        QString mapped;
        bool final;
    } rows[] = {
        {"PENDING", PayStatus::paying, false},
        {"REQUIRE_CUSTOMER_ACTION", PayStatus::paying, false},
        {"SUCCEED", PayStatus::success, true},
        {"FAILED", PayStatus::failed, true},
        {"CANCELLED", PayStatus::failed, true},
        {"", PayStatus::failed, false},
        {"EXPIRED", PayStatus::failed, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.status);
        HuePayOrderResponse record;
        record.status = row.status;
        EXPECT_EQ(record.getStatus(), row.mapped);
        EXPECT_EQ(record.isFinal(), row.final);
        EXPECT_EQ(record.isStatus(), row.mapped == PayStatus::success);
    }
}

class HuePayResultTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        // Reset before the base class takes down its set-up, so the logger does not outlive it.
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
};

TEST_F(HuePayResultTest, ARecordsAmountsAreReadAsNumbersAndAnUnreadableOneGivesZero)
{
    // The amount text counts hundredths, so "1250" gives 12.5, while the fee text is taken as it
    // stands, so "15" gives 15. An unreadable text zeroes its own field and leaves the other:
    // "100" with "n/a" gives 1 and 0.
    const struct {
        const char *amount;
        const char *fee;
        double expectedAmount;
        double expectedFee;
    } rows[] = {
        {"1250", "0", 12.5, 0},
        {"29", "15", 0.29, 15},
        {"abc", "0", 0, 0},
        {"100", "n/a", 1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.amount);
        HuePayOrderResponse record;
        record.transactionOrderId = "ORD-9";
        record.transactionId = "HP1";
        record.amount = row.amount;
        record.customerBearsTheServiceFee = row.fee;
        record.status = "FAILED";
        const PurchaseResponse result = HuePayProvider::resultOf(record);
        // True even for a FAILED record: the payment's outcome is in status and responseCode, not
        // in this flag.
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.status, PayStatus::failed);
        EXPECT_EQ(result.responseCode, PayStatus::failed);
        EXPECT_DOUBLE_EQ(result.amount, row.expectedAmount);
        EXPECT_DOUBLE_EQ(result.surcharge, row.expectedFee);
        EXPECT_EQ(result.txnRef, "ORD-9");
        EXPECT_EQ(result.refNo, "HP1");
    }
}

TEST(HuePayRecordsTest, TheSignatureRefusesAnEmptyTextAndCentsRoundToTheNearest)
{
    try {
        HuePayClient::generateMd5Hex(QString());
        FAIL() << "an empty text was signed";
    } catch (const PosError &error) {
        EXPECT_EQ(exceptionText(error), QStringLiteral("原始签名字符串不能为空"));
    }
    EXPECT_EQ(HuePayClient::generateMd5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // 0.29 * 100 is slightly below 29 in binary floating point, so cutting off the fraction would
    // lose a cent. Half a cent goes up: 0.005 gives 1.
    const struct {
        double amount;
        qint64 cents;
    } rows[] = {{0.29, 29}, {1.15, 115}, {0.005, 1}, {19.99, 1999}, {0, 0}};
    for (const auto &row : rows)
        EXPECT_EQ(HuePayClient::toCents(row.amount), row.cents) << row.amount;
}

TEST(HuePayRecordsTest, SettingsReadTextsOnlyAndAnyMethodButScanPayTakesThePayCodeWay)
{
    // A methodType missing from the JSON reads as empty and so is not scan pay, unlike
    // default-constructed settings, which are.
    const HuePaySettings none = HuePaySettings::fromJson(Json{{"clientId", "M-1"}});
    EXPECT_EQ(none.methodType, "");
    EXPECT_FALSE(none.isScanPay());
    // A number in a text field reads as empty here, where an order record would throw.
    const HuePaySettings odd = HuePaySettings::fromJson(Json{{"clientId", 7}, {"methodType", "SCANPAY"}});
    EXPECT_EQ(odd.clientId, "");
    EXPECT_TRUE(odd.isScanPay());
    EXPECT_TRUE(HuePaySettings().isScanPay());
    QStringList keys;
    const Json json = none.toJson();
    for (const auto &item : json.items())
        keys.append(QString::fromStdString(item.key()));
    EXPECT_EQ(keys, (QStringList{"returnUrl", "clientId", "methodType"}));
}

} // namespace huepay_records_test
} // namespace
