#include "common/base_provider.h"
#include "common/unimplemented_error.h"
#include "enums/pay_ticket_type.h"
#include "enums/vendor.h"
#include "enums/vendor_logo.h"
#include "models/get_txn_response.h"
#include "models/payment_requests.h"
#include "models/trans_response.h"
#include "models/web_bridge_records.h"

#include "support/await_task.h"

#include <qcoro/qcorotask.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace payment_records_test {

QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &item : object.items())
        keys.append(QString::fromStdString(item.key()));
    return keys;
}

Json fullResult()
{
    return Json{{"txnRef", "T1"},        {"refNo", "R1"},       {"amount", 10.5},
                {"surcharge", 0.15},     {"tip", 2},            {"cashback", 0},
                {"currencyCode", "NZD"}, {"success", true},     {"status", "PayStatus.success"},
                {"customerReceipt", "C"}, {"merchantReceipt", "M"}, {"cardType", "VISA"},
                {"cardName", "Debit"},   {"cardNo", "****0010"}, {"cardHolder", "J"},
                {"responseCode", "00"},  {"responseText", "OK"}, {"payload", {{"raw", 1}}}};
}

TEST(PaymentResults, AResultMadeInCodeIsUnknownAndEmpty)
{
    const PurchaseResponse made;
    EXPECT_EQ(made.status, "unknown");
    EXPECT_FALSE(made.success);
    EXPECT_FALSE(made.transSuccess());
    EXPECT_TRUE(made.txnRef.isEmpty() && made.refNo.isEmpty() && made.merchantReceipt.isEmpty()
                && made.cardNo.isEmpty() && made.currencyCode.isEmpty());
    EXPECT_EQ(made.amount + made.surcharge + made.tip + made.cashback, 0);
}

TEST(PaymentResults, OnlyTheSuccessStatusIsATransactionSuccess)
{
    const struct {
        const char *status;
        bool success;
        bool transSuccess;
    } cases[] = {
        {"PayStatus.success", true, true},  {"PayStatus.success", false, true},
        {"PayStatus.paying", true, false},  {"PayStatus.failed", true, false},
        {"unknown", true, false},           {"", true, false},
    };
    for (const auto &c : cases) {
        RefundResponse response;
        response.status = QString::fromLatin1(c.status);
        response.success = c.success;
        EXPECT_EQ(response.transSuccess(), c.transSuccess) << c.status << " " << c.success;
    }
}

TEST(PaymentResults, WriteEveryKeyInTheirOrder)
{
    const QStringList purchaseKeys{"txnRef",       "refNo",           "amount",
                                   "surcharge",    "tip",             "cashback",
                                   "currencyCode", "success",         "status",
                                   "customerReceipt", "merchantReceipt", "cardType",
                                   "cardName",     "cardNo",          "cardHolder",
                                   "responseCode", "responseText",    "payload"};
    QStringList refundKeys = purchaseKeys;
    refundKeys.removeAll(QStringLiteral("cashback"));
    EXPECT_EQ(keysOf(PurchaseResponse().toJson()), purchaseKeys);
    EXPECT_EQ(keysOf(RefundResponse().toJson()), refundKeys);
    EXPECT_EQ(keysOf(GetTxnResponse().toJson()),
              (QStringList{"txnRef", "type", "success", "payload"}));
    EXPECT_EQ(keysOf(SettlementResponse().toJson()),
              (QStringList{"success", "status", "merchantReceipt", "responseCode",
                           "responseText", "payload"}));
    EXPECT_EQ(keysOf(WebBridgeMessage().toJson()), (QStringList{"callbackId", "params"}));

    // Written as held: a made result says "unknown" and the flags are truth values.
    const Json made = PurchaseResponse().toJson();
    EXPECT_EQ(made["status"], "unknown");
    EXPECT_EQ(made["success"], false);
    EXPECT_TRUE(made["payload"].is_null());
}

TEST(PaymentResults, ReadBackWhatTheyWrite)
{
    const PurchaseResponse purchase = PurchaseResponse::fromJson(fullResult());
    EXPECT_EQ(purchase.toJson(), fullResult());
    Json refundJson = fullResult();
    refundJson.erase("cashback");
    EXPECT_EQ(RefundResponse::fromJson(refundJson).toJson(), refundJson);
}

TEST(PaymentResults, ReadingAppliesEachRecordsRules)
{
    const struct {
        const char *name;
        const char *dropped;
        bool purchaseReads;
        bool refundReads;
    } cases[] = {
        {"refNo", "refNo", true, false},
        {"status", "status", true, false},
        {"txnRef", "txnRef", false, false},
        {"amount", "amount", false, false},
        {"surcharge", "surcharge", false, false},
        {"tip", "tip", false, false},
        {"cashback", "cashback", false, true},
        {"success", "success", false, false},
        {"currencyCode", "currencyCode", true, true},
        {"payload", "payload", true, true},
        {"cardHolder", "cardHolder", true, true},
    };
    for (const auto &c : cases) {
        for (const bool asNull : {false, true}) {
            Json json = fullResult();
            if (asNull)
                json[c.dropped] = nullptr;
            else
                json.erase(c.dropped);
            const auto reads = [&json](auto read) {
                try {
                    read(json);
                    return true;
                } catch (const PosError &) {
                    return false;
                }
            };
            EXPECT_EQ(reads([](const Json &j) { PurchaseResponse::fromJson(j); }),
                      c.purchaseReads)
                << "purchase without " << c.name << (asNull ? " (null)" : "");
            EXPECT_EQ(reads([](const Json &j) { RefundResponse::fromJson(j); }), c.refundReads)
                << "refund without " << c.name << (asNull ? " (null)" : "");
        }
    }
}

TEST(PaymentResults, AbsentKeysReadAsTheirDefaults)
{
    Json json = fullResult();
    for (const char *key : {"status", "currencyCode", "payload", "refNo", "merchantReceipt"})
        json.erase(key);
    const PurchaseResponse purchase = PurchaseResponse::fromJson(json);
    EXPECT_EQ(purchase.status, "");
    EXPECT_FALSE(purchase.transSuccess());
    EXPECT_EQ(purchase.currencyCode, "AUD");
    EXPECT_EQ(purchase.payload, Json::object());
    EXPECT_EQ(purchase.refNo, "");
    EXPECT_EQ(purchase.merchantReceipt, "");

    Json refundJson = fullResult();
    refundJson.erase("payload");
    refundJson.erase("currencyCode");
    const RefundResponse refund = RefundResponse::fromJson(refundJson);
    EXPECT_TRUE(refund.payload.is_null());
    EXPECT_EQ(refund.currencyCode, "AUD");
}

TEST(PaymentResults, AValueOfAnotherKindFailsTheRead)
{
    const struct {
        const char *key;
        Json value;
    } cases[] = {
        {"amount", "10.5"}, {"success", 1}, {"txnRef", 7}, {"cardNo", false}, {"status", 2},
    };
    for (const auto &c : cases) {
        Json json = fullResult();
        json[c.key] = c.value;
        EXPECT_THROW(PurchaseResponse::fromJson(json), PosError) << c.key;
    }
}

TEST(PaymentResults, ALookUpReadsLenientlyAndWritesItsResultThroughItsOwnForm)
{
    const GetTxnResponse empty = GetTxnResponse::fromJson(Json::object());
    EXPECT_TRUE(empty.txnRef.isEmpty());
    EXPECT_TRUE(empty.type.isEmpty());
    EXPECT_FALSE(empty.success);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(empty.payload));
    EXPECT_EQ(empty.result(), nullptr);

    const GetTxnResponse raw =
        GetTxnResponse::fromJson(Json{{"type", "purchase"}, {"payload", fullResult()}});
    EXPECT_EQ(std::get<Json>(raw.payload), fullResult());
    EXPECT_EQ(raw.result(), nullptr);

    GetTxnResponse built;
    built.type = QStringLiteral("purchase");
    built.payload = PurchaseResponse::fromJson(fullResult());
    ASSERT_NE(built.result(), nullptr);
    EXPECT_EQ(built.result()->refNo, "R1");
    EXPECT_EQ(built.toJson()["payload"], fullResult());
}

TEST(PaymentRequests, TransAmountAddsWhatIsAskedExactly)
{
    const PurchaseRequest purchase{.txnRef = "T",
                                   .amount = 10,
                                   .surcharge = 0.15,
                                   .tip = 2,
                                   .cashOut = 0,
                                   .currency = "AUD",
                                   .items = {}};
    const struct {
        bool surcharge;
        bool tip;
        double expected;
    } cases[] = {{false, false, 10}, {true, false, 10.15}, {false, true, 12}, {true, true, 12.15}};
    for (const auto &c : cases)
        EXPECT_EQ(purchase.getTransAmount(c.surcharge, c.tip), c.expected)
            << c.surcharge << c.tip;

    // 0.1 + 0.2 as doubles is 0.30000000000000004.
    PurchaseRequest cents;
    cents.amount = 0.1;
    cents.surcharge = 0.2;
    EXPECT_EQ(cents.getTransAmount(true, false), 0.3);

    RefundRequest refund;
    refund.amount = 12.5;
    EXPECT_EQ(refund.getTransAmount(true, true), 12.5);
}

TEST(PaymentEnums, TextFormsFollowTheFixedOrder)
{
    const QStringList vendors{"Vendor.linkly", "Vendor.fiserv",     "Vendor.worldline",
                              "Vendor.stripe", "Vendor.spi",        "Vendor.corvessa",
                              "Vendor.consillion", "Vendor.supay",  "Vendor.adyen",
                              "Vendor.huePay"};
    for (int index = 0; index < vendors.size(); ++index)
        EXPECT_EQ(vendorText(Vendor(index)), vendors[index]) << index;
    EXPECT_EQ(payTicketTypeText(PayTicketType::qrUrl), "PayTicketType.qrUrl");
    EXPECT_EQ(payTicketTypeText(PayTicketType::sign), "PayTicketType.sign");
}

TEST(PaymentEnums, EveryVendorHasAPlainLogoShowingItsName)
{
    const QStringList shown{"Linkly", "Fiserv", "Worldline", "Stripe",  "SPI",
                            "Corvessa", "Consillion", "Supay", "Adyen", "HuePay"};
    for (int index = 0; index < shown.size(); ++index) {
        const QString path = vendorLogoPath(Vendor(index));
        SCOPED_TRACE(path.toStdString());
        QFile logo(path);
        ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(logo.readAll());
        EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg")));
        EXPECT_TRUE(svg.contains(QLatin1Char('>') + shown[index] + QStringLiteral("</text>")));
    }
}

TEST(BaseProviderDefaults, ConnectAtOnceAndRefuseWhatTheyCannotDo)
{
    BaseProvider provider(Vendor::stripe);
    EXPECT_TRUE(awaitTask(provider.connect()));
    awaitTask(provider.init(Json{{"host", "h"}}));
    EXPECT_EQ(provider.settings(), (Json{{"host", "h"}}));

    const auto failsUnimplemented = [](auto task) {
        try {
            awaitTask(std::move(task));
        } catch (const UnimplementedError &e) {
            return e.message().startsWith(QStringLiteral("UnimplementedError"));
        }
        return false;
    };
    EXPECT_TRUE(failsUnimplemented(provider.getTransactionAsync(GetTxnRequest{"T", ""})));
    EXPECT_TRUE(failsUnimplemented(provider.purchaseAsync(PurchaseRequest{}, true, {}, {})));
    EXPECT_TRUE(failsUnimplemented(provider.refundAsync(RefundRequest{}, true, {})));
    // The error is a PosError, which the channel's callers catch.
    static_assert(std::is_base_of_v<PosError, UnimplementedError>);
}

TEST(BaseProviderDefaults, AFailedResultCopiesTheRequest)
{
    const PurchaseRequest request{.txnRef = "T9",
                                  .amount = 20.1,
                                  .surcharge = 1.2,
                                  .tip = 3,
                                  .cashOut = 5,
                                  .currency = "NZD",
                                  .items = {}};
    const PurchaseResponse failed =
        BaseProvider::failedPurchase(request, QStringLiteral("05"), QStringLiteral("Declined"));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.status, "PayStatus.failed");
    EXPECT_EQ(failed.txnRef, "T9");
    EXPECT_EQ(failed.amount, 20.1);
    EXPECT_EQ(failed.surcharge, 1.2);
    EXPECT_EQ(failed.tip, 3);
    EXPECT_EQ(failed.cashback, 5);
    EXPECT_EQ(failed.responseCode, "05");
    EXPECT_EQ(failed.responseText, "Declined");

    RefundRequest refundRequest;
    refundRequest.txnRef = QStringLiteral("R1");
    refundRequest.amount = 4;
    const RefundResponse refund = BaseProvider::failedRefund(refundRequest);
    EXPECT_EQ(refund.status, "PayStatus.failed");
    EXPECT_EQ(refund.amount, 4);
}

} // namespace payment_records_test
} // namespace
