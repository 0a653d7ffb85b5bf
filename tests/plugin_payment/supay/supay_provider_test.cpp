/*
 * Runs the Supay provider through purchases, refunds, cancels, time-outs and retries against a
 * simulated gateway, then checks the result, the dialogs, the requests the gateway saw and the
 * charges in its ledger. A typical test starts an operation held by a TaskProbe, scans a code and
 * moves a fake clock while the event loop runs. Two kinds of time are in play: poll timers follow
 * the fake clock, but the HTTP replies need real time. Tests that step the clock themselves
 * therefore wait for a request and its reply before the next step.
 */
#include "support/failure_of.h"
#include "support/payment_sim/supay_world.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger_file_output.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

namespace {
namespace supay_provider_test {

using namespace payment;
using namespace payment::supay;
using supay_test_support::SupayWorld;

// config() expects its save callback to return a coroutine; this one completes at once for
// callbacks that have nothing to await.
QCoro::Task<> finished()
{
    co_return;
}

const QString instantPayPath = QStringLiteral("/v1/trans/instantpay");
const QString detailPath = QStringLiteral("/v1/trans/detail");
const QString refundPath = QStringLiteral("/v1/trans/refund");
const QString queryRefundPath = QStringLiteral("/v1/trans/queryRefund");

class SupayProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_world = std::make_unique<SupayWorld>(path(""));
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which could only
        // time out without a listening gateway.
        ASSERT_TRUE(m_world->listening());
    }
    void TearDown() override
    {
        // The world is released here, while the fixture's clock and dialog host still exist and
        // before the folder is removed. Left to the member's own destructor, it would go only
        // after TearDown had finished with the folder.
        m_world.reset();
        TempFolderFixture::TearDown();
    }

    SupayProvider &provider() { return *m_world->provider; }
    SupayPeer &peer() { return m_world->peer; }
    // Gives no result of its own: when the steps run out the probe may still be unfinished, so a
    // caller checks probe.done() before it reads value().
    template<typename T> void drive(const TaskProbe<T> &probe, int steps = 300, bool closing = true)
    {
        m_world->drive(m_clock.clock(), m_host.host(), probe, steps, closing);
    }
    // The condition is never met, so the event loop runs for the full ms of real time and pending
    // replies can arrive. The fake clock does not move meanwhile.
    static void settle(int ms = 200) { spinUntil([] { return false; }, ms); }
    // Until the requests of that path reach n.
    bool awaitRequests(const QString &path, int n)
    {
        // n is the total since the gateway's last reset, not an increase: to wait for a third
        // refund a caller passes 3, even when two were seen before the call.
        return spinUntil([&] { return peer().requestsOf(path) >= n; }, 3000);
    }
    // Pays T1 for 12.5 and gives the gateway's id.
    QString paid(const QString &ref = QStringLiteral("T1"), double amount = 12.5)
    {
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale(ref, amount), true, {}, {}));
        EXPECT_TRUE(m_world->scan());
        drive(probe);
        EXPECT_TRUE(probe.done() && probe.value().transSuccess());
        // An unfinished purchase gives an empty id instead of reading a value that is not there.
        // Tests that go on to refund the payment assert that the id is not empty.
        return probe.done() ? probe.value().refNo : QString();
    }

    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    std::unique_ptr<SupayWorld> m_world;
};

TEST_F(SupayProviderTest, EveryRequestIsSignedOverTheSortedPairsWhileTheUrlKeepsRequestOrder)
{
    // The delayed confirmation makes the provider poll, which puts a detail request into the list
    // checked below.
    peer().setConfirmMs(3000);
    TaskProbe<PurchaseResponse> probe(
        provider().purchaseAsync(SupayWorld::sale("T1", 12), true, {}, {}));
    // The code mixes the characters that encode differently: the blank becomes "+", the plus sign
    // %2B, the slash %2F, and é the two UTF-8 bytes %C3%A9.
    ASSERT_TRUE(m_world->scan("28 65+12/é"));
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    const QString refNo = probe.value().refNo;

    RefundRequest back = SupayWorld::refundOf("T1-R", refNo, 5);
    // Passed as not fresh, the refund is looked up before it is sent, so this one call yields both
    // a queryRefund and a refund request.
    TaskProbe<RefundResponse> refund(provider().refundAsync(back, false, {}));
    drive(refund);
    ASSERT_TRUE(refund.done());
    EXPECT_TRUE(refund.value().transSuccess());

    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(peer().requests().isEmpty());
    for (const SupayPeer::SeenRequest &seen : peer().requests()) {
        SCOPED_TRACE(seen.path.toStdString());
        EXPECT_TRUE(seen.signOk);
        EXPECT_TRUE(seen.signLast);
        EXPECT_EQ(seen.params.value(0).first, "bizMchId");
        EXPECT_EQ(seen.params.value(0).second, "11420");
        // The key is only ever digested.
        EXPECT_FALSE(seen.query.contains(supay_test_support::signingKey.toUtf8()));
    }
    // Gives the parameter names of the first request to that path, in the order of the URL. A path
    // that was never requested gives an empty list, which then fails the comparison.
    const auto orderOf = [this](const QString &path) {
        for (const SupayPeer::SeenRequest &seen : peer().requests()) {
            if (seen.path != path)
                continue;
            QStringList names;
            for (const auto &[name, value] : seen.params)
                names.append(name);
            return names;
        }
        return QStringList();
    };
    // The URL has money after thirdparty_trx_id, while the signed text further down has money
    // before qrcode. Sorting must therefore work on a copy of the pairs and leave the request's
    // own order alone.
    EXPECT_EQ(orderOf(instantPayPath), QStringList({"bizMchId", "mchId", "qrcode",
                                                    "thirdparty_trx_id", "money", "remark"}));
    EXPECT_EQ(orderOf(refundPath), QStringList({"bizMchId", "partner_trans_id", "thirdPartyTrxId",
                                                "thirdPartyRefundId", "refund_money"}));
    EXPECT_EQ(orderOf(queryRefundPath), QStringList({"bizMchId", "thirdPartyRefundId"}));
    EXPECT_EQ(orderOf(detailPath), QStringList({"bizMchId", "trxid"}));
    // The code's blank is signed as "+", its other bytes escaped in upper case.
    EXPECT_EQ(peer().requests().first().signText,
              "bizMchId=11420&mchId=10086&money=12.0&qrcode=28+65%2B12%2F%C3%A9&remark=Purchase"
              "&thirdparty_trx_id=T1&key=" +
                  supay_test_support::signingKey);
    EXPECT_EQ(peer().requests().first().value("qrcode"), "28 65+12/é");
}

TEST_F(SupayProviderTest, TheSignedTextSortsByNameAndWritesAnEmptyValueAsItsBareName)
{
    // Names sort by character code: thirdPartyRefundId comes before thirdPartyTrxId because R
    // precedes T. The key is added after the sort, not sorted in, as the last case shows: key=K
    // follows q although k comes before q. That case also has the star escaped to %2A while the
    // hyphen, dot, underscore and tilde stay as they are.
    const struct {
        const char *name;
        QList<FormQuery::Entry> params;
        const char *signedText;
    } cases[] = {
        {"refund names sort by character code",
         {{"bizMchId", "11420"},
          {"partner_trans_id", "SP1"},
          {"thirdPartyTrxId", "R1"},
          {"thirdPartyRefundId", "R1"},
          {"refund_money", "5.0"}},
         "bizMchId=11420&partner_trans_id=SP1&refund_money=5.0&thirdPartyRefundId=R1&"
         "thirdPartyTrxId=R1&key=K"},
        {"an empty value", {{"b", ""}, {"a", "1"}}, "a=1&b&key=K"},
        {"unreserved marks stay", {{"q", "a-b.c_d~e*f"}}, "q=a-b.c_d~e%2Af&key=K"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SupayClient::signText(c.params, "K"), c.signedText);
        // Comparing the signature with its own upper-case form pins the letter case without fixing
        // a digest value in the test.
        EXPECT_EQ(SupayClient::sign(c.params, "K"), SupayClient::sign(c.params, "K").toUpper());
        QList<std::pair<QString, QString>> pairs;
        for (const auto &entry : c.params)
            pairs.append(entry);
        // The simulated gateway is held to the same literal text. The signOk flag in other tests
        // thus rests on a text written down here, not merely on both sides agreeing with each
        // other.
        EXPECT_EQ(SupayPeer::signTextOf(pairs, "K"), c.signedText);
    }
}

TEST_F(SupayProviderTest, MoneyIsTheShortestTextOfAmountAndTipWithoutTheSurcharge)
{
    // The money sent is amount plus tip: 12.00 and 1.50 give "13.5", while a surcharge of 0.36
    // leaves "12.0" unchanged. Whole amounts keep one decimal. In binary floating point 0.1 + 0.2
    // is slightly more than 0.3, so the sum has to be rounded before it is written, or the text
    // would carry the long tail.
    const struct {
        double amount;
        double tip;
        double surcharge;
        const char *money;
    } cases[] = {
        {12.00, 0, 0, "12.0"},   {12.00, 1.50, 0, "13.5"}, {12.00, 0, 0.36, "12.0"},
        {0.1, 0.2, 0, "0.3"},    {99.99, 0, 0, "99.99"},   {1.15, 0, 0.5, "1.15"},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A reference of its own for each case lets the search below pick out this case's request,
        // since the gateway is not reset between cases.
        const QString ref = QStringLiteral("M%1").arg(++n);
        SCOPED_TRACE(ref.toStdString());
        TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(
            SupayWorld::sale(ref, c.amount, c.tip, c.surcharge), true, {}, {}));
        ASSERT_TRUE(m_world->scan());
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_TRUE(probe.value().transSuccess());
        EXPECT_EQ(probe.value().amount, c.amount);
        EXPECT_EQ(probe.value().tip, c.tip);
        // Stays empty when no request carries the reference, so a purchase that was never sent
        // fails the comparison too.
        QString sent;
        for (const SupayPeer::SeenRequest &seen : peer().requests()) {
            if (seen.path == instantPayPath && seen.value("thirdparty_trx_id") == ref)
                sent = seen.value("money");
        }
        EXPECT_EQ(sent, c.money);
    }
}

TEST_F(SupayProviderTest, APurchaseGoesThroughTheScanAndInstantPayThenPollsToSuccess)
{
    // Ninety ticks make up 180 s of polling, so a tick comes every 2 s. With the confirmation
    // after 5 s, the polls at about 2 s and 4 s still find the payment open, which is why at least
    // two detail requests are expected at the end.
    peer().setConfirmMs(5000);
    TaskProbe<PurchaseResponse> probe(
        provider().purchaseAsync(SupayWorld::sale("T1", 12.5, 1.5), true, {}, {}));
    // The dialog opens from the running coroutine, so the test waits for it before it reads any
    // text or button.
    ASSERT_TRUE(spinUntil([&] { return m_host->openCount() == 1; }));
    EXPECT_TRUE(m_host->texts().contains(SupayScanDialog::label));
    EXPECT_EQ(m_host->buttons(), QStringList({"Cancel"}));

    // Enter on an empty field sends nothing.
    QLineEdit *field = provider().scanDialog()->field();
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(provider().scanDialog()->error(), SupayScanDialog::emptyText);
    settle(50);
    EXPECT_TRUE(peer().requests().isEmpty());

    // The scanner types the code and ends it with Enter.
    QTest::keyClicks(field, "286512345678");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(awaitRequests(instantPayPath, 1));
    EXPECT_TRUE(m_host->texts().contains(SupayProvider::processingText));
    EXPECT_EQ(m_host->buttons(), QStringList({"Cancel"}));
    drive(probe);
    ASSERT_TRUE(probe.done());
    const PurchaseResponse &result = probe.value();
    EXPECT_TRUE(result.transSuccess());
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.txnRef, "T1");
    EXPECT_TRUE(result.refNo.startsWith("SP"));
    EXPECT_EQ(result.amount, 12.5);
    EXPECT_EQ(result.tip, 1.5);
    EXPECT_EQ(result.surcharge, 0);
    EXPECT_EQ(result.responseCode, "success");
    EXPECT_EQ(result.responseText, "支付成功");
    EXPECT_EQ(peer().requests().first().value("qrcode"), "286512345678");
    EXPECT_GE(peer().requestsOf(detailPath), 2);
    ASSERT_EQ(peer().ledger().size(), 1);
    // The gateway is charged one sum, 12.50 + 1.50 = 14.00 or 1400 cents, while the result above
    // keeps amount and tip apart.
    EXPECT_EQ(peer().ledger()[0].cents, 1400);
    EXPECT_EQ(m_host->openCount(), 0);
}

TEST_F(SupayProviderTest, AnyStatusButPayingEndsThePollAndRefundedCountsAsPaid)
{
    const struct {
        const char *status;
        bool success;
    } cases[] = {{"refunded", true}, {"success", true}, {"failed", false}, {"closed", false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        peer().reset();
        // The confirmation lies far beyond the two ticks of this test, so the status changes only
        // through setStatus().
        peer().setConfirmMs(10'000'000);
        const QString ref = QStringLiteral("E%1").arg(++n);
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale(ref, 10), true, {}, {}));
        ASSERT_TRUE(m_world->scan());
        ASSERT_TRUE(awaitRequests(instantPayPath, 1));
        // awaitRequests() only proves that the request reached the gateway. The reply still has to
        // travel back and start the polling; if the clock moved before that, the tick would be
        // lost.
        settle(100);
        m_clock->advance(SupayProvider::pollIntervalMs);
        ASSERT_TRUE(awaitRequests(detailPath, 1));
        // The first answer must be in before the status changes and the next tick comes. Queries
        // do not overlap, so a tick during an open query would send nothing and the count of two
        // below would not be reached.
        ASSERT_TRUE(spinUntil([&] { return !provider().pollInFlight(); }, 2000));
        EXPECT_FALSE(probe.done());
        peer().setStatus(ref, QString::fromLatin1(c.status));
        m_clock->advance(SupayProvider::pollIntervalMs);
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 3000));
        EXPECT_EQ(probe.value().transSuccess(), c.success);
        EXPECT_EQ(probe.value().responseCode, c.status);
        // One query saw the payment still open and one saw the final status; nothing is asked
        // after that.
        EXPECT_EQ(peer().requestsOf(detailPath), 2);
        EXPECT_EQ(m_host->openCount(), 0);
    }
}

TEST_F(SupayProviderTest, AnswersAreStrictAndTheirStatusesMapToThePluginsOwn)
{
    // Fills each member the reader requires with a placeholder text, so that a case below can
    // remove a single one and know what made the reading fail.
    const Json order = [] {
        Json o = Json::object();
        for (const char *key :
             {"refundAmount", "trxDesc", "refundDes", "detailHintDesc", "refundDesIsEmph",
              "realAmount", "tradeFeeRate", "tradeFee", "totalTradeAmount", "tradeCurrency", "rate",
              "businessId", "customer", "remark", "trxid", "thirdPartyTrxId", "channelId",
              "channelName", "description", "createtime", "modifytime", "statusEn", "statusChn",
              "trxCodeType"})
            o[key] = "x";
        return o;
    }();
    const Json transaction{{"txStatusChn", "支付中"}, {"txStatusEn", "paying"},
                           {"success", "true"},      {"errorCode", ""},
                           {"message", "ok"},        {"token", "t"},
                           {"order", order},         {"hasRefunds", "Y"},
                           {"refundList", Json::array()}};
    const Json purchase{{"success", "true"}, {"errorCode", ""},       {"message", "ok"},
                        {"token", "t"},      {"partner_trans_id", "SP1"}, {"remark", "Purchase"}};
    const auto without = [](Json json, const char *key) {
        json.erase(key);
        return json;
    };
    const auto with = [](Json json, const char *key, Json value) {
        json[key] = std::move(value);
        return json;
    };
    // Here readable means that fromJson() does not throw, and success is the value it then reads.
    // Only the exact text "true" counts as success; a JSON true, "TRUE" or a missing member is
    // readable but false. Other members are stricter: a missing remark, a number or a null in
    // place of a text makes the whole answer unreadable.
    const struct {
        const char *name;
        Json json;
        bool readable;
        bool success;
    } purchases[] = {
        {"the text true", purchase, true, true},
        {"a JSON true", with(purchase, "success", true), true, false},
        {"the text TRUE", with(purchase, "success", "TRUE"), true, false},
        {"no success at all", without(purchase, "success"), true, false},
        {"no remark", without(purchase, "remark"), false, false},
        {"a number for a text", with(purchase, "partner_trans_id", 12), false, false},
        {"a null text", with(purchase, "message", nullptr), false, false},
    };
    for (const auto &c : purchases) {
        SCOPED_TRACE(c.name);
        try {
            const QrPurchaseResponse read = QrPurchaseResponse::fromJson(c.json);
            // Reached only when fromJson() did not throw, so an answer that should be unreadable
            // fails here, and one wrongly refused fails in the handler.
            EXPECT_TRUE(c.readable);
            EXPECT_EQ(read.success, c.success);
        } catch (const PosError &) {
            EXPECT_FALSE(c.readable);
        }
    }
    const Transaction read = Transaction::fromJson(transaction);
    EXPECT_TRUE(read.hasRefunds);
    // Reading and writing back must give the same text, which shows that no member is dropped or
    // changed on the way.
    EXPECT_EQ(read.toJson().dump(), transaction.dump());
    // A JSON true was read as false, so it is written back as the text "false" and not as it came
    // in.
    EXPECT_EQ(QrPurchaseResponse::fromJson(with(purchase, "success", true)).toJson()["success"],
              "false");
    for (const char *key : {"order", "refundList", "txStatusEn"}) {
        SCOPED_TRACE(key);
        // failureOf() gives the error's text, or "no failure" when the call went through, so being
        // unequal to that text means something was thrown.
        EXPECT_NE(failureOf([&] { Transaction::fromJson(without(transaction, key)); }),
                  "no failure");
    }
    EXPECT_FALSE(Transaction::fromJson(with(transaction, "hasRefunds", "yes")).hasRefunds);
    EXPECT_NE(failureOf([&] {
                  Transaction::fromJson(with(transaction, "order", without(order, "trxCodeType")));
              }),
              "no failure");

    // The comparison respects case: "paying" keeps the poll going, while "PAYING" falls to failed
    // like "closed". A refunded payment maps to success because the purchase itself was paid.
    const std::pair<const char *, QString> transactionStatuses[] = {
        {"paying", PayStatus::paying},   {"success", PayStatus::success},
        {"refunded", PayStatus::success}, {"failed", PayStatus::failed},
        {"closed", PayStatus::failed},    {"PAYING", PayStatus::failed}};
    for (const auto &[text, status] : transactionStatuses) {
        Transaction t;
        t.txStatusEn = QString::fromUtf8(text);
        EXPECT_EQ(t.getTransStatus(), status) << text;
    }
    // Refund statuses are matched in upper case, unlike those of a payment, so the lower-case
    // "refund" is a failure here, as is an empty status.
    const std::pair<const char *, QString> refundStatuses[] = {{"REFUNDING", PayStatus::paying},
                                                               {"REFUND", PayStatus::success},
                                                               {"refund", PayStatus::failed},
                                                               {"", PayStatus::failed}};
    for (const auto &[text, status] : refundStatuses) {
        QrRefundResponse r;
        r.status = QString::fromUtf8(text);
        EXPECT_EQ(r.getTransStatus(), status) << text;
    }
}

TEST_F(SupayProviderTest, RequestsTheGatewayCannotServeAreRefusedBeforeAnyDialog)
{
    PurchaseRequest nzd = SupayWorld::sale("V1", 10);
    nzd.currency = "NZD";
    PurchaseRequest cashOut = SupayWorld::sale("V2", 10);
    cashOut.cashOut = 5;
    // The calls hold nzd and cashOut by reference, so both are declared before the table and must
    // outlive the loop. The last refund asks for 10.01 against a balance of 10, one cent too much.
    const struct {
        const char *name;
        std::function<void()> call;
        const char *error;
    } cases[] = {
        {"a purchase in NZD", [&] { awaitTask(provider().purchaseAsync(nzd, true, {}, {})); },
         "Currency NZD is not supported."},
        {"a purchase with cash out",
         [&] { awaitTask(provider().purchaseAsync(cashOut, true, {}, {})); },
         "Cash out is not supported."},
        {"a refund without its original",
         [&] { awaitTask(provider().refundAsync(SupayWorld::refundOf("R1", "", 5), true, {})); },
         "Refund original order id can not be empty."},
        {"a refund above the balance",
         [&] {
             awaitTask(
                 provider().refundAsync(SupayWorld::refundOf("R2", "SP1", 10.01, 10), true, {}));
         },
         "Refund Insufficient Balance."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.call), c.error);
        EXPECT_EQ(m_host->opened(), 0);
    }
    // None of the four calls may reach the gateway, so the check covers the whole request list and
    // not a single path.
    EXPECT_TRUE(peer().requests().isEmpty());
}

TEST_F(SupayProviderTest, ARefundPassesTheBalanceRulesAndEndsWithTheGatewaysAnswer)
{
    const QString refNo = paid("T1", 30);
    ASSERT_FALSE(refNo.isEmpty());
    // The cases share one payment of 30 and build on each other: two refunds of 10 leave 10, so
    // asking for 15 is too much. Its balance of 0 means no limit on the provider's side, which
    // lets the request through and leaves the refusal to the gateway. Changing an amount or the
    // order changes what the last case tests.
    const struct {
        const char *name;
        double amount;
        double balance;
        bool refunded;
    } cases[] = {
        {"balance 0 is no limit", 10, 0, true},
        {"the whole balance", 10, 10, true},
        {"more than the payment has left", 15, 0, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ref = QStringLiteral("T1-R%1").arg(++n);
        TaskProbe<RefundResponse> probe(
            provider().refundAsync(SupayWorld::refundOf(ref, refNo, c.amount, c.balance), true, {}));
        // n also counts the refund requests of the earlier cases, as the gateway is not reset
        // inside this loop.
        ASSERT_TRUE(awaitRequests(refundPath, n));
        if (!c.refunded) {
            // The gateway's refusal stays until the cashier closes it.
            ASSERT_TRUE(spinUntil([&] { return m_host->buttons().contains("Close"); }, 3000));
            EXPECT_TRUE(m_host->texts().contains("Refund amount exceeds the payment"));
            EXPECT_FALSE(probe.done());
        }
        drive(probe);
        ASSERT_TRUE(probe.done());
        const RefundResponse &result = probe.value();
        EXPECT_EQ(result.transSuccess(), c.refunded);
        EXPECT_EQ(result.success, c.refunded);
        EXPECT_EQ(result.txnRef, ref);
        EXPECT_EQ(result.refNo, refNo);
        EXPECT_EQ(result.amount, c.amount);
        EXPECT_EQ(result.responseCode, c.refunded ? "" : "REFUND_ERROR");
        EXPECT_EQ(m_host->openCount(), 0);
    }
    // Not fresh and already refunded: answered from the refund query alone.
    const int refundsSent = peer().requestsOf(refundPath);
    TaskProbe<RefundResponse> again(
        provider().refundAsync(SupayWorld::refundOf("T1-R1", refNo, 10), false, {}));
    drive(again);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value().transSuccess());
    EXPECT_EQ(peer().requestsOf(refundPath), refundsSent);
    int refunds = 0;
    for (const SimCharge &charge : peer().ledger())
        refunds += charge.kind == QLatin1String("refund") ? 1 : 0;
    // R1 and R2 were carried out; the refused R3 and the repeated R1 add nothing.
    EXPECT_EQ(refunds, 2);
}

// The gateway carried the refund out, but neither its answer nor any look-up
// came back: the refund is not known to have failed, so it stays open to be
// looked up, and sending it again finds it and refunds nothing twice.
TEST_F(SupayProviderTest, ARefundNeverConfirmedEndsUnconfirmedAndIsFoundOnTheRetry)
{
    const QString refNo = paid("T1", 30);
    ASSERT_FALSE(refNo.isEmpty());
    SimFaultRule lostRefund;
    lostRefund.kind = ExchangeKind::refund;
    lostRefund.effect = SimFault::lostReply;
    peer().faults().add(lostRefund);
    SimFaultRule lostQueries;
    lostQueries.kind = ExchangeKind::statusQuery;
    lostQueries.effect = SimFault::lostReply;
    // Every look-up has to be lost here, so the count is set to 0, while the rule for the refund
    // keeps its default.
    lostQueries.count = 0;
    peer().faults().add(lostQueries);
    TaskProbe<RefundResponse> probe(
        provider().refundAsync(SupayWorld::refundOf("T1-R1", refNo, 10), true, {}));
    // The provider works through its look-ups before it gives up, so this run gets 600 steps
    // instead of the usual 300.
    drive(probe, 600);
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.value().transSuccess());
    EXPECT_EQ(probe.value().responseCode, SupayProvider::unconfirmedCode);

    // The retry depends on its look-up being answered, so the rule that swallows status queries
    // has to go first.
    peer().faults().clear();
    TaskProbe<RefundResponse> again(
        provider().refundAsync(SupayWorld::refundOf("T1-R1", refNo, 10), false, {}));
    drive(again);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value().transSuccess());
    // The single refund request is the one from the first attempt; the retry found it by asking
    // and sent none.
    EXPECT_EQ(peer().requestsOf(refundPath), 1);
    int refunds = 0;
    for (const SimCharge &charge : peer().ledger())
        refunds += charge.kind == QLatin1String("refund") ? 1 : 0;
    EXPECT_EQ(refunds, 1);
    EXPECT_EQ(m_host->openCount(), 0);
}

TEST_F(SupayProviderTest, ScanCancelAndCancelWhilePollingEachDeliverExactlyOnce)
{
    peer().setConfirmMs(60'000);
    {
        SCOPED_TRACE("scan Cancel");
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale("C1", 10), true, {}, {}));
        ASSERT_TRUE(spinUntil([&] { return m_host->buttons() == QStringList({"Cancel"}); }));
        ASSERT_TRUE(m_host->press("Cancel"));
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 1000));
        EXPECT_FALSE(probe.value().transSuccess());
        EXPECT_EQ(probe.value().txnRef, "C1");
        // Cancelling at the scan ends the purchase before a code exists, so the gateway must not
        // have heard of it.
        EXPECT_TRUE(peer().requests().isEmpty());
    }
    // Both cancels fall between two ticks, which come every 2 s. At 6.5 s the last poll was at 6 s
    // and the payment is still open. In the second case the poll at 60 s came too early, the
    // customer pays at 61 s, and the cancel at 61.5 s comes before the poll at 62 s. Only the
    // query made by the cancel itself can find that payment.
    const struct {
        const char *name;
        qint64 confirmMs;
        qint64 cancelAtMs;
        bool success;
        const char *code;
    } cases[] = {
        // The gateway still waits for the phone: the outcome is not known,
        // so the tender stays open to be looked up, never charged anew.
        {"the customer still deciding", 60'000, 6'500, false, "UNCONFIRMED"},
        {"the customer paid between two ticks", 61'000, 61'500, true, "success"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer().reset();
        peer().setConfirmMs(c.confirmMs);
        // The loop's references start at C2, because C1 belongs to the scan cancelled above.
        const QString ref = QStringLiteral("C%1").arg(++n + 1);
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale(ref, 10), true, {}, {}));
        ASSERT_TRUE(m_world->scan());
        ASSERT_TRUE(awaitRequests(instantPayPath, 1));
        settle(100);
        // Half-second steps with a pause after each let every poll's reply arrive in real time.
        // One jump to the cancel time would leave no room for replies between the ticks.
        for (qint64 at = 0; at < c.cancelAtMs; at += 500) {
            m_clock->advance(500);
            settle(10);
        }
        ASSERT_TRUE(spinUntil([&] { return !provider().pollInFlight(); }, 2000));
        // Counted once no query is open and before Cancel is pressed, so the difference afterwards
        // is the cancel's own query.
        const int queries = peer().requestsOf(detailPath);
        ASSERT_TRUE(m_host->press("Cancel"));
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 3000));
        EXPECT_EQ(probe.value().transSuccess(), c.success);
        EXPECT_EQ(probe.value().responseCode, c.code);
        EXPECT_EQ(probe.value().txnRef, ref);
        // One more question, then never again.
        EXPECT_EQ(peer().requestsOf(detailPath), queries + 1);
        // Thirty seconds would hold fifteen more ticks, so a poll timer left running would show in
        // the count.
        m_clock->advance(30'000);
        settle(100);
        EXPECT_EQ(peer().requestsOf(detailPath), queries + 1);
        EXPECT_EQ(m_host->openCount(), 0);
    }
}

// Each a case of its own: ninety ticks of real requests apiece.
struct LastTickCase {
    const char *name;
    qint64 confirmMs;
    bool success;
};

void PrintTo(const LastTickCase &c, std::ostream *out)
{
    *out << c.name;
}

// The fixture already derives from GoogleTest's Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class SupayLastTickTest : public SupayProviderTest,
                          public ::testing::WithParamInterface<LastTickCase> {};

TEST_P(SupayLastTickTest, TheNinetiethTickShowsTimeoutAndItsOwnQueryStillCounts)
{
    const LastTickCase &c = GetParam();
    peer().setConfirmMs(c.confirmMs);
    TaskProbe<PurchaseResponse> probe(
        provider().purchaseAsync(SupayWorld::sale("O1", 10), true, {}, {}));
    ASSERT_TRUE(m_world->scan());
    ASSERT_TRUE(awaitRequests(instantPayPath, 1));
    settle(100);
    // Runs ticks 1 to 89 and leaves the ninetieth to be advanced on its own below. Each round
    // waits until its query is sent and answered, since a tick during an open query would not add
    // one and the counts would fall behind.
    for (int tick = 1; tick < SupayProvider::pollTicks; ++tick) {
        m_clock->advance(SupayProvider::pollIntervalMs);
        ASSERT_TRUE(awaitRequests(detailPath, tick));
        ASSERT_TRUE(spinUntil([&] { return !provider().pollInFlight(); }, 2000));
    }
    EXPECT_FALSE(probe.done());
    EXPECT_FALSE(m_host->texts().contains(SupayProvider::timeoutText));
    m_clock->advance(SupayProvider::pollIntervalMs);
    // A payment found by this last query may already have closed the
    // dialog: the loopback answer can arrive while the clock's events run.
    if (!c.success) {
        EXPECT_TRUE(m_host->texts().contains(SupayProvider::timeoutText));
        EXPECT_EQ(m_host->buttons(), QStringList({"Close"}));
    }
    // Reaching the time-out does not cancel the last tick's query; it is still sent and its answer
    // still decides the result.
    ASSERT_TRUE(awaitRequests(detailPath, SupayProvider::pollTicks));
    ASSERT_TRUE(spinUntil([&] { return !provider().pollInFlight(); }, 2000));
    settle(50);
    // A payment found by the last query ends the purchase by itself, while an open one keeps the
    // dialog and the result waiting for Close.
    EXPECT_EQ(probe.done(), c.success);
    if (!c.success) {
        // Close asks once more; still paying is not known to have failed.
        ASSERT_TRUE(m_host->press("Close"));
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 3000));
        EXPECT_TRUE(probe.value().refNo.startsWith("SP"));
        EXPECT_EQ(probe.value().responseCode, SupayProvider::unconfirmedCode);
    }
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.value().transSuccess(), c.success);
    m_clock->advance(20'000);
    settle(100);
    // Ninety queries when the payment was found, ninety-one when Close asked once more; the 20 s
    // just passed would have held ten further ticks.
    EXPECT_EQ(peer().requestsOf(detailPath), SupayProvider::pollTicks + (c.success ? 0 : 1));
    EXPECT_EQ(m_host->openCount(), 0);
}

// The 89th tick comes at 178 s and the 90th at 180 s, so a confirmation at 179.5 s can be seen by
// the last query only. If the interval or the number of ticks changes, this value has to move with
// them.
const LastTickCase s_lastTickCases[] = {
    {"paid just before the last tick", 179'500, true},
    {"never paid", 10'000'000, false},
};

INSTANTIATE_TEST_SUITE_P(Supay, SupayLastTickTest, ::testing::ValuesIn(s_lastTickCases),
                         [](const ::testing::TestParamInfo<LastTickCase> &info) {
                             // Test names take only letters, digits and underscores, so "never
                             // paid" becomes "never_paid". The cast is needed because isalnum() is
                             // undefined for negative char values.
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The customer confirms on the phone after the till stopped waiting. The
// purchase ended unconfirmed, so the payment screen keeps the tender and its
// reference; sending it again finds the payment at the gateway and charges
// nothing a second time.
TEST_F(SupayProviderTest, AConfirmationAfterTheCloseIsFoundByTheLookUpAndChargedOnce)
{
    const struct {
        const char *name;
        bool timedOut;
    } cases[] = {
        {"Cancel while the gateway still waits", false},
        {"Close after the time-out", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer().reset();
        // Past the 180 s of polling.
        peer().setConfirmMs(200'000);
        const QString ref = QStringLiteral("K%1").arg(++n);
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale(ref, 10), true, {}, {}));
        ASSERT_TRUE(m_world->scan());
        ASSERT_TRUE(awaitRequests(instantPayPath, 1));
        settle(100);
        if (c.timedOut) {
            // Unlike the last-tick test, this loop includes the ninetieth tick, so the time-out
            // text must be showing when it ends.
            for (int tick = 1; tick <= SupayProvider::pollTicks; ++tick) {
                m_clock->advance(SupayProvider::pollIntervalMs);
                ASSERT_TRUE(awaitRequests(detailPath, tick));
                ASSERT_TRUE(spinUntil([&] { return !provider().pollInFlight(); }, 2000));
            }
            ASSERT_TRUE(m_host->texts().contains(SupayProvider::timeoutText));
            ASSERT_TRUE(m_host->press("Close"));
        } else {
            for (qint64 at = 0; at < 6'500; at += 500) {
                m_clock->advance(500);
                settle(10);
            }
            ASSERT_TRUE(spinUntil([&] { return !provider().pollInFlight(); }, 2000));
            ASSERT_TRUE(m_host->press("Cancel"));
        }
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 3000));
        EXPECT_FALSE(probe.value().transSuccess());
        EXPECT_EQ(probe.value().responseCode, SupayProvider::unconfirmedCode);
        // The customer has not confirmed yet, so the till gives up while nothing has been charged;
        // the charge comes later.
        EXPECT_TRUE(peer().ledger().isEmpty());

        // Enough in both cases: 6.5 s or 180 s have already passed, and another 200 s goes beyond
        // the confirmation at 200 s.
        m_clock->advance(200'000);
        settle(50);
        ASSERT_EQ(peer().ledger().size(), 1) << "the customer paid on the phone";
        TaskProbe<PurchaseResponse> again(
            provider().purchaseAsync(SupayWorld::sale(ref, 10), false, {}, {}));
        // No code is scanned for this attempt, so it can succeed only by finding the earlier
        // payment. The few steps suffice because the payment is already confirmed.
        drive(again, 20, false);
        ASSERT_TRUE(again.done());
        EXPECT_TRUE(again.value().transSuccess());
        EXPECT_EQ(again.value().txnRef, ref);
        EXPECT_EQ(peer().requestsOf(instantPayPath), 1);
        EXPECT_EQ(peer().ledger().size(), 1);
        EXPECT_EQ(m_host->openCount(), 0);
    }
}

TEST_F(SupayProviderTest, PollsNeverOverlapAgainstAGatewayThatAnswersTenSecondsLate)
{
    peer().setConfirmMs(15'000);
    SimFaultRule late;
    // A reply held back for 10 s spans about five ticks of 2 s, so a provider that sent a query on
    // each tick would have several open at once.
    late.kind = ExchangeKind::statusQuery;
    late.effect = SimFault::delayedReply;
    late.count = 0;
    late.delayMs = 10'000;
    peer().faults().add(late);
    TaskProbe<PurchaseResponse> probe(
        provider().purchaseAsync(SupayWorld::sale("L1", 10), true, {}, {}));
    ASSERT_TRUE(m_world->scan());
    // Allows up to 60 s of fake time, 120 steps of 500 ms, for a payment confirmed after 15 s and
    // reported 10 s late. The short pause comes before the check so that a query sent on the last
    // step has reached the gateway.
    for (int step = 0; step < 120 && !probe.done(); ++step) {
        settle(15);
        EXPECT_LE(peer().queriesInFlight(), 1);
        m_clock->advance(500);
    }
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    // The gateway's own peak also covers moments between the samples above. Exactly 1 further
    // shows that queries were made at all.
    EXPECT_EQ(peer().mostQueriesInFlight(), 1);
    EXPECT_EQ(peer().ledger().size(), 1);
}

TEST_F(SupayProviderTest, ALostOrForeignAnswerIsLookedUpByTheReferenceAndTakenOnlyWhenItMatches)
{
    // charges is what the ledger must hold, and instantPays how often the request arrived. The two
    // differ for the dropped connection, where the repeated request carries the same reference and
    // leads to one charge. lookedUp marks the cases in which the first reply was of no use, so the
    // provider has to ask by its own reference.
    const struct {
        const char *name;
        ExchangeKind kind;
        SimFault fault;
        bool success;
        int charges;
        // The network layer sends a GET again once when its connection
        // drops unanswered; the same ids make that harmless.
        int instantPays;
        bool lookedUp;
        // The gateway holds a declined payment of the same reference, as
        // after a pending tender sent again pays anew.
        bool declinedBefore = false;
    } cases[] = {
        {"instant pay's reply lost", ExchangeKind::purchase, SimFault::lostReply, true, 1, 1, true},
        {"instant pay's reply unreadable", ExchangeKind::purchase, SimFault::garbage, true, 1, 1,
         true},
        {"the connection dropped after the request", ExchangeKind::purchase, SimFault::disconnect,
         true, 1, 2, false},
        {"another sale's detail first", ExchangeKind::statusQuery, SimFault::staleLast, true, 1, 1,
         false},
        {"the reference's declined payment's detail first", ExchangeKind::statusQuery,
         SimFault::staleLast, true, 1, 1, false, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer().reset();
        peer().setConfirmMs(3000);
        // Gives the gateway a payment that is not ours, which a stale detail answer can then
        // carry; its amount of 7.00 and its reference both differ from the sale's.
        peer().addForeignPayment("FOREIGN", 700);
        const QString ref = QStringLiteral("F%1").arg(++n);
        if (c.declinedBefore) {
            // 1000 cents equal the sale's 10.00 and the reference is the same as well, so agreeing
            // on those two is not enough to accept a detail. Taking this one would report the new
            // payment as declined.
            peer().addForeignPayment(ref, 1000);
            peer().setStatus(ref, "failed");
        }
        SimFaultRule rule;
        rule.kind = c.kind;
        rule.effect = c.fault;
        peer().faults().add(rule);
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale(ref, 10), true, {}, {}));
        ASSERT_TRUE(m_world->scan());
        drive(probe);
        ASSERT_TRUE(probe.done());
        // Whatever the gateway still does lands in its ledger.
        m_clock->advance(10'000);
        settle(50);
        EXPECT_EQ(probe.value().transSuccess(), c.success);
        EXPECT_EQ(probe.value().txnRef, ref);
        EXPECT_EQ(peer().ledger().size(), c.charges);
        EXPECT_EQ(peer().requestsOf(instantPayPath), c.instantPays);
        if (c.lookedUp) {
            // The second request follows the instant pay directly. No gateway id has been read by
            // then, so the till's reference stands in the trxid parameter.
            EXPECT_EQ(peer().requests()[1].value("trxid"), ref);
        }
    }
}

TEST_F(SupayProviderTest, AStartTheGatewayNeverTookShowsTheStartFailureAndClosesWithCode500)
{
    // A refusal whose answer cannot be read: nothing found under the reference.
    peer().dropAnswerMember("remark");
    TaskProbe<PurchaseResponse> probe(
        provider().purchaseAsync(SupayWorld::sale("S1", 0), true, {}, {}));
    ASSERT_TRUE(m_world->scan());
    // The condition moves time along itself: each pass gives replies 10 ms of real time and then
    // adds 500 ms to the fake clock, so the look-ups can follow one another until the failure text
    // shows.
    ASSERT_TRUE(spinUntil(
        [&] {
            settle(10);
            m_clock->advance(500);
            return m_host->texts().contains(SupayProvider::startFailedText);
        },
        5000));
    EXPECT_EQ(m_host->buttons(), QStringList({"Close"}));
    EXPECT_EQ(peer().requestsOf(detailPath), SupayProvider::lookUpQueries);
    EXPECT_FALSE(probe.done());
    ASSERT_TRUE(m_host->press("Close"));
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 1000));
    EXPECT_FALSE(probe.value().transSuccess());
    // Unlike the unconfirmed endings, this one is a definite failure: the look-ups were answered
    // and found no payment, and the ledger below is empty.
    EXPECT_EQ(probe.value().responseCode, "500");
    EXPECT_EQ(probe.value().responseText, SupayProvider::startFailedText);
    EXPECT_TRUE(peer().ledger().isEmpty());
}

TEST_F(SupayProviderTest, ARetriedReferenceFollowsItsEarlierAttemptBeforeAnyNewPayment)
{
    // instantPays counts both attempts. An earlier payment that went through or is still open is
    // followed without a new scan, so it stays at 1. After a declined one the customer scans again
    // and the count is 2. Without an earlier attempt the only request comes from the new scan.
    const struct {
        const char *name;
        SimOutcome outcome;
        qint64 confirmMs;
        bool abandonBefore; // the earlier attempt left without its result
        bool scanAgain;
        int instantPays;
    } cases[] = {
        {"earlier attempt paid", SimOutcome::approve, 0, true, false, 1},
        {"earlier attempt still paying", SimOutcome::approve, 20'000, true, false, 1},
        {"earlier attempt failed", SimOutcome::decline, 0, true, true, 2},
        {"no earlier attempt", SimOutcome::approve, 0, false, true, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer().reset();
        peer().setConfirmMs(c.confirmMs);
        // The pushed outcome is used up by the first payment the gateway takes. In the declined
        // case the second payment therefore goes through, which gives the success expected for all
        // four cases.
        peer().pushOutcome(c.outcome);
        const QString ref = QStringLiteral("P%1").arg(++n);
        if (c.abandonBefore) {
            TaskProbe<PurchaseResponse> abandoned(
                provider().purchaseAsync(SupayWorld::sale(ref, 10), true, {}, {}));
            ASSERT_TRUE(m_world->scan());
            ASSERT_TRUE(awaitRequests(instantPayPath, 1));
            settle(100);
            // The till restarts.
            m_world->makeProvider();
            m_clock->advance(1000);
            settle(50);
        }
        TaskProbe<PurchaseResponse> probe(
            provider().purchaseAsync(SupayWorld::sale(ref, 10), false, {}, {}));
        if (c.scanAgain) {
            ASSERT_TRUE(m_world->scan());
        }
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_TRUE(probe.value().transSuccess());
        EXPECT_EQ(probe.value().txnRef, ref);
        EXPECT_EQ(peer().requestsOf(instantPayPath), c.instantPays);
        // One charge whatever the history: a declined attempt leaves no entry, and a payment that
        // was found is not made again.
        EXPECT_EQ(peer().ledger().size(), 1);
        EXPECT_EQ(m_host->openCount(), 0);
    }
}

TEST_F(SupayProviderTest, ASecondOperationEndsTheFirstAsACancelWouldAndBothDeliverOnce)
{
    peer().setConfirmMs(60'000);
    // With the confirmation 60 s away this purchase is still open when the second one starts, so
    // it is the second one that ends it.
    TaskProbe<PurchaseResponse> first(
        provider().purchaseAsync(SupayWorld::sale("D1", 10), true, {}, {}));
    ASSERT_TRUE(m_world->scan());
    ASSERT_TRUE(awaitRequests(instantPayPath, 1));
    settle(100);
    TaskProbe<PurchaseResponse> second(
        provider().purchaseAsync(SupayWorld::sale("D2", 20), true, {}, {}));
    // The first result has to arrive without any button being pressed, and before a code is
    // scanned for the second purchase.
    ASSERT_TRUE(spinUntil([&] { return first.done(); }, 3000));
    EXPECT_FALSE(first.value().transSuccess());
    EXPECT_EQ(first.value().txnRef, "D1");
    ASSERT_TRUE(m_world->scan());
    peer().setConfirmMs(0);
    drive(second);
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.value().txnRef, "D2");
    EXPECT_EQ(m_host->openCount(), 0);
}

TEST_F(SupayProviderTest, SettingsAreSavedTrimmedThroughTheDialogAndReadBackAtStart)
{
    EXPECT_EQ(provider().supaySettings().mchId, supay_test_support::merchantId);
    // A number is refused for mchId, even though a text of the same digits would be accepted.
    EXPECT_NE(failureOf([&] { awaitTask(provider().init(Json{{"mchId", 12}})); }), "no failure");
    QList<Json> calls;
    const auto done = [&calls](Json settings) {
        calls.append(settings);
        return finished();
    };
    // With no settings passed as the third argument, the dialog starts from those the provider
    // already holds.
    awaitTask(provider().config({}, done));
    SupaySettingsDialog *dialog = provider().settingsDialog();
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_TRUE(m_host->texts().contains("Settings"));
    EXPECT_TRUE(m_host->texts().contains(SupaySettingsDialog::label));
    EXPECT_EQ(dialog->field()->text(), supay_test_support::merchantId);
    EXPECT_EQ(m_host->buttons(), QStringList({"Cancel", "Save"}));

    // The value is trimmed before it is checked, so blanks count as empty: the dialog stays open
    // with its error and nothing is saved.
    dialog->field()->setText("  ");
    ASSERT_TRUE(m_host->press("Save"));
    EXPECT_EQ(dialog->error(), SupaySettingsDialog::emptyText);
    EXPECT_TRUE(dialog->isOpen());
    ASSERT_TRUE(m_host->press("Cancel"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(provider().supaySettings().mchId, supay_test_support::merchantId);

    // Settings passed in take precedence over the stored ones for what the field shows; they are
    // not saved until Save is pressed.
    awaitTask(provider().config({}, done, Json{{"mchId", "55555"}}));
    dialog = provider().settingsDialog();
    EXPECT_EQ(dialog->field()->text(), "55555");
    dialog->field()->setText(" 778899 ");
    ASSERT_TRUE(m_host->press("Save"));
    // The callback runs from a coroutine after the button press, so the test waits for it before
    // reading calls[0].
    ASSERT_TRUE(spinUntil([&] { return !calls.isEmpty(); }, 1000));
    EXPECT_EQ(calls[0], Json({{"mchId", "778899"}}));
    EXPECT_FALSE(dialog->isOpen());
    const std::optional<Json> stored =
        awaitTask(LocalStorage::instance().getJSON(Settings::storageKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, Json({{"mchId", "778899"}}));
    // A provider built anew can know the number only from storage, so this shows that the saved
    // value is read back.
    m_world->makeProvider();
    EXPECT_EQ(provider().supaySettings().mchId, "778899");
}

TEST_F(SupayProviderTest, TheFacadeGivesTheOneSupayInstance)
{
    const std::shared_ptr<BaseProvider> first = PluginPayment::instance().init(Vendor::supay);
    EXPECT_TRUE(dynamic_cast<SupayProvider *>(first.get()));
    // Compares the pointers, so a second provider with equal settings would fail.
    EXPECT_EQ(PluginPayment::instance().init(Vendor::supay), first);
    EXPECT_TRUE(awaitTask(first->connect()));
}

TEST_F(SupayProviderTest, TheSigningKeyReachesNeitherThePreferencesNorTheDayLogNorTheGateway)
{
    // The payment makes the log write its request line, and the Save below writes the preferences.
    // Both have to happen before the files are read, or there would be little in them to search.
    paid("K1", 4);
    awaitTask(provider().config({}, [](Json) { return finished(); }));
    ASSERT_TRUE(m_host->press("Save"));
    settle(50);
    // Log lines may still sit in a buffer, so they are written out before the files are opened.
    LogHelper::instance().fileOutput().flush();
    QStringList files{Storage::storeFilePath()};
    QDirIterator logs(LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
    while (logs.hasNext())
        files.append(logs.next());
    // Files that cannot be opened are skipped, so without this flag the test would pass even if no
    // log had been read. It becomes true only when the log line of the payment is found.
    bool sawLog = false;
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        sawLog = sawLog || text.contains("Supay GET /trans/instantpay");
        EXPECT_FALSE(text.contains(supay_test_support::signingKey.toUtf8())) << file.toStdString();
        // The marker comes from the text that gets signed, so finding it would show that this text
        // was logged, even with the key itself masked.
        EXPECT_FALSE(text.contains("&key=")) << file.toStdString();
    }
    EXPECT_TRUE(sawLog);
    for (const SupayPeer::SeenRequest &seen : peer().requests())
        EXPECT_FALSE(seen.query.contains(supay_test_support::signingKey.toUtf8()));
}

} // namespace supay_provider_test
} // namespace
