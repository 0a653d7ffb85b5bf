/*
 * Drives ChannelPaymentService through purchases, refunds and look-ups, with scripted card and QR
 * providers as the terminals, and checks the activity and transaction rows, the messages and the
 * print jobs that follow. A payment is known by its buzTrxID: its activity row starts with status
 * 1 and ends as 2 when paid or 3 when declined, and a repeat under the same key looks the payment
 * up instead of charging again. The service talks to the screen through static outlets, which the
 * fixture replaces with recorders and must put back. One derived fixture returns to the window's
 * own outlets for printing and the customer display, and another stores payment rows to test how a
 * refund finds its original.
 */
#include "app/startup/app_infrastructure_fixture.h"

#include "common/unimplemented_error.h"
#include "data/basic/settlement_brief.h"
#include "data/business/payment_activity_dto.h"
#include "data/business/payment_bill_req.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_bill_req.h"
#include "data/services/application/payment/channel_payment_service.h"
#include "data/basic/acc_information_setting.h"
#include "data/basic/dept_brief_dto.h"
#include "data/services/payment_utils.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "startup/screen_seams.h"
#include "printer_sim_server.h"
#include "services/print/print_x_service.h"
#include "services/print/transport/printer_access.h"
#include "services/print_job/print_job_schedule.h"
#include "support/event_loop_wait.h"
#include "startup/infra_global.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/scripted_payment_provider.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QFile>

#include <gmock/gmock.h>

namespace {
namespace channel_payment_service_test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Step = ScriptedPaymentProvider::Step;

// The fake clock starts here; the print test counts its two seconds from this moment.
const QDateTime kStart(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);

// A card tender of order SO-1 on till M1, its reference both posRefId and buzTrxID.
ChannelPayCommand tender(const QString &key, double payAmount = 10, qint64 link = 1)
{
    ChannelPayCommand c;
    c.deptCode = QStringLiteral("D001");
    c.orderNo = QStringLiteral("SO-1");
    c.orderVersion = QStringLiteral("1");
    c.machineID = QStringLiteral("M1");
    c.opName = QStringLiteral("cashier1");
    c.posRefId = key;
    // With one key in both fields, a test can find the activity row by buzTrxID and the terminal's
    // calls by txnRef with the same string.
    c.buzTrxID = key;
    // Link 10 is served by the QR provider; links 1 and 12 go to the card terminal.
    c.channel = link == 10 ? QStringLiteral("supay") : QStringLiteral("Linkly");
    // The sign decides the kind of payment: zero or more is a purchase, a negative amount is a
    // refund.
    c.payAmount = payAmount;
    c.amount = payAmount;
    c.cashOut = 0;
    c.surcharge = 0;
    c.tips = 0;
    c.linkToDevice = link;
    c.eftPosType = 4;
    return c;
}

// A refund of order RF-1 against the payment B-1 of SO-1.
ChannelPayCommand refundOf(const char *key, double amount)
{
    // The amount is passed on as given, so callers hand in a negative one, such as -12.5, to get a
    // refund.
    ChannelPayCommand refund = tender(QString::fromLatin1(key), amount);
    refund.orderNo = QStringLiteral("RF-1");
    refund.originalOrderNo = QStringLiteral("SO-1");
    refund.originalBuzTrxID = QStringLiteral("B-1");
    return refund;
}

// Records how often the service called back and with what. No calls and an unset result mean that
// it never did, which differs from a callback with false.
struct Callback {
    int calls = 0;
    std::optional<bool> result;
    ChannelPaymentService::TerminalResult terminal;

    // The function keeps a pointer to this object, so the object must stay in place until the
    // payment is over. pay() awaits the payment before it returns the record.
    ChannelPaymentService::PaymentCallback fn()
    {
        return [this](BooleanResult outcome, ChannelPaymentService::TerminalResult t) {
            ++calls;
            result = outcome.result;
            terminal = std::move(t);
        };
    }
};

class ChannelPaymentTest : public AppInfrastructureFixture {
protected:
    // Installs recorders for the outlets after the base has set up. They hold a pointer to the
    // fixture, so TearDown has to remove them.
    void SetUp() override
    {
        AppInfrastructureFixture::SetUp();
        // A fresh plug-in log, its day file in this test's documents folder.
        payment::LogHelper::resetForTests();
        m_card = std::make_shared<ScriptedPaymentProvider>(Vendor::linkly);
        m_qr = std::make_shared<ScriptedPaymentProvider>(Vendor::supay);
        // A reference to the service's static set, so the assignments below act on services built
        // later too.
        ChannelPaymentService::Outlets &outlets = ChannelPaymentService::outlets();
        outlets.sendPaymentUrl = [this](QString link, double amount) {
            m_sentUrls.append({link, amount});
        };
        // Answers true, as if the job had been queued, and keeps it for the test to read.
        outlets.addPrintJob = [this](ChannelReceiptJob job) -> QCoro::Task<bool> {
            m_jobs.append(job);
            co_return true;
        };
        outlets.openPendingPage = [this](QString link) { m_pendingPages.append(link); };
        outlets.showMessage = [this](QString message) { m_messages.append(message); };
        // There is no window in these tests, so the context is a null pointer.
        outlets.context = [] { return QPointer<QWidget>(); };
        outlets.showLoading = [this] { ++m_loadingShown; };
        outlets.dismissLoading = [this] { ++m_loadingDismissed; };
    }

    // Removes the recorders while the fixture they point to still exists, then resets the log
    // before the base takes its folder away.
    void TearDown() override
    {
        ChannelPaymentService::resetOutlets();
        payment::LogHelper::resetForTests();
        AppInfrastructureFixture::TearDown();
    }

    // Builds a new service for each call. Whatever links two payments therefore comes from the
    // database and the shared providers, not from a service object. Passing false leaves that
    // provider null, as if it were not configured.
    ChannelPaymentService service(bool withCard = true, bool withQr = true,
                                  std::optional<qint64> currency = 0)
    {
        return ChannelPaymentService(withQr ? m_qr : nullptr, withCard ? m_card : nullptr,
                                     currency, 4);
    }

    // Runs one payment to its end. The callback's record is returned, and the direct answer of
    // payment() goes to m_lastAnswer, since the two can be checked apart.
    Callback pay(ChannelPayCommand command, ChannelPaymentService channel)
    {
        Callback callback;
        const ApiResponse<BooleanResult> answer =
            awaitTask(channel.payment(std::move(command), callback.fn()));
        m_lastAnswer = answer;
        return callback;
    }
    Callback pay(ChannelPayCommand command) { return pay(std::move(command), service()); }

    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    Json activity(const QString &key) const
    {
        const Json found = rows(QStringLiteral("SELECT status, amount, realAmount, surcharge, "
                                               "tips, channelTrxId FROM "
                                               "eft_channel_payment_activity WHERE buzTrxID = '%1'")
                                    .arg(key));
        // A key without a row gives a null Json instead of an index past the end.
        return found.empty() ? Json() : found[0];
    }

    // Ordered by rowid, so the last element is the row added last.
    Json transactions() const
    {
        return rows(QStringLiteral("SELECT transactionId, payStatus, baseAmount, "
                                   "transactionAmount, channelTrxId, isRefund FROM "
                                   "eft_channel_payment_transaction ORDER BY rowid"));
    }

    // The lines the plug-in's day file holds so far.
    static QStringList paymentDayLog()
    {
        // Flushed first, so that lines still held in memory are in the file when it is read.
        payment::LogHelper::instance().fileOutput().flush();
        // The file is named after the local day of Clock, which is the faked one here.
        QFile file(AppFolders::join(
            AppFolders::join(AppFolders::documents(), payment::LogHelper::logFolderName()),
            Clock::instance().nowLocal().toString(QStringLiteral("yyyy-MM-dd")) +
                QStringLiteral(".log")));
        // A file that is not there counts as a log without lines.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QList<qint64> jobKinds() const
    {
        QList<qint64> kinds;
        for (const ChannelReceiptJob &job : m_jobs)
            kinds.append(job.jobKind);
        return kinds;
    }

    ScopedFakeClock m_clock{kStart};
    std::shared_ptr<ScriptedPaymentProvider> m_card;
    std::shared_ptr<ScriptedPaymentProvider> m_qr;
    QList<std::pair<QString, double>> m_sentUrls;
    QList<ChannelReceiptJob> m_jobs;
    QStringList m_pendingPages;
    QStringList m_messages;
    int m_loadingShown = 0;
    int m_loadingDismissed = 0;
    // What payment() itself returned for the latest pay(), apart from what the callback was told.
    ApiResponse<BooleanResult> m_lastAnswer;
};

// The plain good case: one charge, one activity, one transaction and the two slips in their order.
TEST_F(ChannelPaymentTest, APurchaseIsRecordedOnceAndItsReceiptsAreQueued)
{
    // The terminal shows this slip before it gives its result, which is why the signature job
    // comes ahead of the merchant copy.
    m_card->displayBeforeResult({{PayTicketType::sign, QStringLiteral("SIGN HERE")}});
    const Callback done = pay(tender(QStringLiteral("B-1"), 20.1));

    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.result, true);
    ASSERT_TRUE(done.terminal);
    EXPECT_TRUE(done.terminal->transSuccess());
    // Counts the charges made under the key, so a second charge would show even if the rows looked
    // right.
    EXPECT_EQ(m_card->chargesOf(QStringLiteral("B-1")), 1);
    // Compares the whole row at once. The channelTrxId is the terminal's reference, which the
    // scripted provider forms as RN- and the key.
    EXPECT_EQ(activity("B-1"), (Json{{"status", 2},
                                     {"amount", 20.1},
                                     {"realAmount", 20.1},
                                     {"surcharge", 0.0},
                                     {"tips", 0.0},
                                     {"channelTrxId", "RN-B-1"}}));
    const Json stored = transactions();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["payStatus"], 2);
    EXPECT_EQ(stored[0]["transactionAmount"], 20.1);
    // The signature slip while the terminal waits, then the merchant copy.
    EXPECT_THAT(jobKinds(), ElementsAre(14, 13));
    EXPECT_EQ(m_jobs[0].businessAttach, "SIGN HERE");
    EXPECT_EQ(m_jobs[1].businessAttach, m_card->merchantReceipt);
    EXPECT_EQ(m_jobs[1].machineID, "M1");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// Goes through the step from tender to terminal call: operation, amount and currency.
TEST_F(ChannelPaymentTest, WhatTheTerminalIsSentFollowsTheTender)
{
    // A null currency and an unknown one, such as 9, both fall back to AUD. For the refund, -12.5
    // has to reach the terminal as 12.5 with the operation saying the rest.
    const struct {
        const char *name;
        double payAmount;
        std::optional<double> specialCharge;
        std::optional<qint64> currency;
        const char *operation;
        double sent;
        const char *sentCurrency;
    } cases[] = {
        {"zero is a purchase", 0, std::nullopt, 0, "purchase", 0, "AUD"},
        {"special charge added exactly", 20.1, 1.2, 3, "purchase", 21.3, "HKD"},
        {"no special charge", 20.1, std::nullopt, 2, "purchase", 20.1, "NZD"},
        {"an unknown currency is AUD", 5, std::nullopt, 9, "purchase", 5, "AUD"},
        {"no currency is AUD", 5, std::nullopt, std::nullopt, "purchase", 5, "AUD"},
        {"a refund goes out positive", -12.5, std::nullopt, 1, "refund", 12.5, "CNY"},
    };
    int index = 0;
    for (const auto &c : cases) {
        // A new key for each case, since a repeated one would be answered as already paid.
        const QString key = QStringLiteral("T-%1").arg(++index);
        ChannelPayCommand command = tender(key, c.payAmount);
        // Set only where the case has one, so the other cases cover a command whose special charge
        // was left alone.
        if (c.specialCharge)
            command.specialCharge = *c.specialCharge;
        const Callback done = pay(command, service(true, true, c.currency));
        EXPECT_EQ(done.result, true) << c.name;
        ASSERT_FALSE(m_card->calls().isEmpty()) << c.name;
        const ScriptedPaymentProvider::Call &call = m_card->calls().last();
        EXPECT_EQ(call.operation, QString::fromLatin1(c.operation)) << c.name;
        EXPECT_EQ(call.txnRef, key) << c.name;
        // Compared without tolerance: 20.1 plus 1.2 has to arrive as exactly 21.3.
        EXPECT_EQ(call.amount, c.sent) << c.name;
        EXPECT_EQ(call.currency, QString::fromLatin1(c.sentCurrency)) << c.name;
        // The special charge is part of the amount and does not travel in the terminal's surcharge
        // field.
        EXPECT_EQ(call.surcharge, 0) << c.name;
        EXPECT_EQ(call.tip, 0) << c.name;
    }
    // The cases above cover currencies 0 to 3 by payment; these cover 4, 5 and a negative number
    // directly.
    EXPECT_EQ(ChannelPaymentService::currencyText(4), "SGD");
    EXPECT_EQ(ChannelPaymentService::currencyText(5), "BDT");
    EXPECT_EQ(ChannelPaymentService::currencyText(-1), "AUD");
}

// The money may be taken although no reply came. The started activity row is what lets a retry ask
// about the first charge before making another.
TEST_F(ChannelPaymentTest, ALostReplyIsRecoveredWithoutChargingAgain)
{
    m_card->script({Step::chargeThenLoseReply});
    const Callback lost = pay(tender(QStringLiteral("B-1")));
    // False means that no result is known, not that nothing was charged.
    EXPECT_EQ(lost.result, false);
    EXPECT_FALSE(lost.terminal);
    // Left at 1, neither paid nor failed; this open row sends the next attempt down the look-up
    // path.
    EXPECT_EQ(activity("B-1")["status"], 1);
    ASSERT_EQ(m_messages.size(), 1);

    // Ten minutes in milliseconds, so the retry comes long after the first attempt.
    m_clock->advance(10 * 60 * 1000);
    const Callback recovered = pay(tender(QStringLiteral("B-1")));
    EXPECT_EQ(recovered.result, true);
    ASSERT_EQ(m_card->calls().size(), 2);
    EXPECT_TRUE(m_card->calls()[0].fresh);
    // Not fresh: the second call asked about the existing reference, and the charge count below
    // stays at one.
    EXPECT_FALSE(m_card->calls()[1].fresh);
    EXPECT_EQ(m_card->chargesOf(QStringLiteral("B-1")), 1);
    EXPECT_EQ(activity("B-1")["status"], 2);

    // Paid already: answered at once, the terminal left alone.
    const Callback again = pay(tender(QStringLiteral("B-1")));
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.result, true);
    EXPECT_EQ(m_card->calls().size(), 2);
    ASSERT_TRUE(m_lastAnswer.hasSuccessData());
    // A payment that is already paid is reported both by the callback and in the direct answer.
    EXPECT_EQ(m_lastAnswer.data->result, true);
    // Three attempts under one key leave a single transaction row.
    EXPECT_EQ(transactions().size(), 1u);
}

// The callback's true says that the terminal gave an answer. Whether money was taken has to be
// read from transSuccess().
TEST_F(ChannelPaymentTest, ADeclineIsRecordedAsFailedAndStillCallsBackTrue)
{
    m_card->script({Step::decline});
    const Callback done = pay(tender(QStringLiteral("B-1")));
    EXPECT_EQ(done.result, true);
    ASSERT_TRUE(done.terminal);
    EXPECT_FALSE(done.terminal->transSuccess());
    // Status 3 closes the activity as declined, and the transaction row carries the same figure.
    EXPECT_EQ(activity("B-1")["status"], 3);
    EXPECT_EQ(transactions()[0]["payStatus"], 3);
    // A declined result carries no receipt here: nothing to print.
    EXPECT_TRUE(m_jobs.isEmpty());
}

// Covers failures that come before the terminal has any result: one message and one callback with
// false.
TEST_F(ChannelPaymentTest, FailuresBeforeAResultAreShownAndCallBackFalse)
{
    const struct {
        const char *name;
        qint64 link;
        bool card;
        bool qr;
        // Unset where the provider itself is missing and there is nothing to script.
        std::optional<Step> step;
        const char *message;
    } cases[] = {
        {"no QR gateway", 10, true, false, std::nullopt, "Exception: supay is not config"},
        {"no card terminal", 12, false, true, std::nullopt, "Exception: eftpos is not config"},
        {"the terminal refuses to start", 1, true, true, Step::throwBeforeSending,
         "Terminal not connected"},
    };
    int index = 0;
    for (const auto &c : cases) {
        m_messages.clear();
        if (c.step) {
            // Scripted on both providers, so a case does not depend on which one its link leads
            // to.
            m_card->script({*c.step});
            m_qr->script({*c.step});
        }
        const QString key = QStringLiteral("F-%1").arg(++index);
        const Callback done = pay(tender(key, 10, c.link), service(c.card, c.qr));
        EXPECT_EQ(done.calls, 1) << c.name;
        EXPECT_EQ(done.result, false) << c.name;
        EXPECT_THAT(m_messages, ElementsAre(QString::fromLatin1(c.message))) << c.name;
        // The activity row is written before the provider is looked for, so even a missing
        // provider leaves a started row behind.
        EXPECT_EQ(activity(key)["status"], 1) << c.name;
    }
}

// Amounts are checked before any call, as a value that is not finite or is too large cannot be
// turned into cents.
TEST_F(ChannelPaymentTest, AmountsNoTerminalTakesAreRefusedBeforeItIsAsked)
{
    // For example, 9.3e16 in cents is 9.3e18, above the largest signed 64-bit number of about
    // 9.22e18. The other cases put a bad figure into each of the side amounts.
    const struct {
        const char *name;
        std::function<void(ChannelPayCommand &)> change;
    } cases[] = {
        {"amount NaN", [](ChannelPayCommand &c) { c.payAmount = double(NAN); }},
        {"amount past the cents", [](ChannelPayCommand &c) { c.payAmount = 9.3e16; }},
        {"surcharge infinite", [](ChannelPayCommand &c) { c.surcharge = double(INFINITY); }},
        {"tip NaN", [](ChannelPayCommand &c) { c.tips = double(NAN); }},
        {"cash-out huge", [](ChannelPayCommand &c) { c.cashOut = 1e300; }},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        ChannelPayCommand command = tender(QStringLiteral("N-%1").arg(++index));
        c.change(command);
        const Callback done = pay(command);
        EXPECT_EQ(done.result, false);
        EXPECT_EQ(m_messages.size(), 1);
    }
    // Checks calls and not charges, so even a look-up on the terminal would fail the test.
    EXPECT_TRUE(m_card->calls().isEmpty());
}

// An approval with impossible figures is neither taken as paid nor as declined. It becomes a third
// outcome, unconfirmed, which keeps the activity open.
TEST_F(ChannelPaymentTest, AnApprovalWhoseFiguresCannotBeStaysOpenAndIsNeverRecorded)
{
    using Fields = TransResultFields;
    // The request is for 10, so 10.01 is one cent too much. 0.005 and 0.125 are half a cent and
    // twelve and a half cents, which no payment in whole cents can contain. The cash-out lies in
    // the purchase's own response type, hence the cast.
    const struct {
        const char *name;
        std::function<void(Fields &)> garble;
    } cases[] = {
        {"approval of nothing", [](Fields &r) { r.amount = 0; }},
        {"amount NaN", [](Fields &r) { r.amount = double(NAN); }},
        {"a fraction of a cent", [](Fields &r) { r.amount = 0.005; }},
        {"amount above the request", [](Fields &r) { r.amount = 10.01; }},
        {"amount below zero", [](Fields &r) { r.amount = -10; }},
        {"surcharge infinite", [](Fields &r) { r.surcharge = double(INFINITY); }},
        {"surcharge below zero", [](Fields &r) { r.surcharge = -0.5; }},
        {"surcharge huge", [](Fields &r) { r.surcharge = 1e17; }},
        {"tip NaN", [](Fields &r) { r.tip = double(NAN); }},
        {"tip of part of a cent", [](Fields &r) { r.tip = 0.125; }},
        {"cash-out infinite",
         [](Fields &r) { static_cast<PurchaseResponse &>(r).cashback = double(INFINITY); }},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        // The provider applies this to its approval before handing it over. It stays in force
        // until the next assignment.
        m_card->garble = c.garble;
        const QString key = QStringLiteral("G-%1").arg(++index);
        const Callback done = pay(tender(key));
        // The result is still handed to the caller, but turned into one that does not report
        // success. isUnconfirmed() tells it apart from a decline.
        ASSERT_TRUE(done.terminal);
        EXPECT_FALSE(done.terminal->transSuccess());
        EXPECT_TRUE(ChannelPaymentService::isUnconfirmed(*done.terminal));
        // Open, to be looked up before any new charge; nothing recorded.
        EXPECT_EQ(activity(key)["status"], 1);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    }
    EXPECT_EQ(transactions().size(), 0u);
    // A sound approval with its surcharge and tip is recorded.
    m_card->garble = [](Fields &r) {
        r.surcharge = 0.15;
        r.tip = 2;
    };
    const Callback sound = pay(tender(QStringLiteral("G-OK")));
    ASSERT_TRUE(sound.terminal);
    EXPECT_TRUE(sound.terminal->transSuccess());
    EXPECT_EQ(activity("G-OK")["status"], 2);
    // The one row belongs to G-OK; none of the garbled approvals added any.
    EXPECT_EQ(transactions().size(), 1u);
}

// When the activity row cannot be written, the payment stops before the terminal. A charge without
// that row could not be found again after a lost reply.
TEST_F(ChannelPaymentTest, ARefusedStartShowsItsTextAndNeverCallsBack)
{
    sql(QStringLiteral("CREATE TRIGGER refuse_start BEFORE INSERT ON "
                        "eft_channel_payment_activity BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    const Callback done = pay(tender(QStringLiteral("B-1")));
    // No callback at all, unlike a failure after the start, which calls back with false.
    EXPECT_EQ(done.calls, 0);
    // The screen gets this fixed text and not the database's own words.
    EXPECT_THAT(m_messages, ElementsAre("Add channel activity error"));
    EXPECT_TRUE(m_card->calls().isEmpty());
}

// Once the money is taken, trouble with the database must not turn the answer into a failure.
TEST_F(ChannelPaymentTest, ABrokenRecordingIsTriedThreeTimesAndTheChargeStillReachesTheCaller)
{
    // The activity can still be inserted, so the payment starts as usual and breaks only when its
    // result is recorded.
    sql(QStringLiteral("CREATE TRIGGER break_transactions BEFORE INSERT ON "
                        "eft_channel_payment_transaction BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END"));
    const Callback done = pay(tender(QStringLiteral("B-1")));
    EXPECT_EQ(done.result, true);
    ASSERT_TRUE(done.terminal);
    EXPECT_TRUE(done.terminal->transSuccess());
    EXPECT_EQ(done.terminal->refNo, "RN-B-1");
    const QStringList log = paymentDayLog();
    // An attempt leaves a line with this text in the plug-in's log, so counting the lines counts
    // the attempts.
    int attempts = 0;
    for (const QString &line : log)
        attempts += line.contains(QStringLiteral("Mark purchase completed status,times:"));
    EXPECT_EQ(attempts, 3) << log.join(QLatin1Char('\n')).toStdString();
    // One message after the last attempt, not one for each.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_THAT(m_messages[0].toStdString(), HasSubstr("Mark purchase completed status error:"));
    EXPECT_THAT(m_messages[0].toStdString(), HasSubstr("disk full"));
    // The row stays started for the next restore, which asks the terminal.
    EXPECT_EQ(activity("B-1")["status"], 1);
    EXPECT_EQ(m_card->chargesOf(QStringLiteral("B-1")), 1);

    // That restore hands the charge on though it still cannot record it.
    ChannelPayQuery query;
    query.posRefId = QStringLiteral("B-1");
    query.linkToDevice = 1;
    int handed = 0;
    // A static coroutine with parameters, not a coroutine lambda. Parameters are kept in the
    // coroutine's own frame, while captures live in the lambda object and could be gone when the
    // body runs on.
    struct Count {
        static QCoro::Task<> one(int *count, ChannelPaymentService::TerminalResult payload)
        {
            *count += payload && payload->transSuccess() ? 1 : 0;
            co_return;
        }
    };
    awaitTask(service().getTransaction(query, [&handed](ChannelPaymentService::TerminalResult p) {
        return Count::one(&handed, std::move(p));
    }));
    // The trigger is still in place, so the look-up fails to record as well, yet it hands the
    // charge on.
    EXPECT_EQ(handed, 1);
    EXPECT_TRUE(transactions().empty());
}

// Both a purchase and a look-up write the terminal's response to the log, so both are run before
// the text is searched.
TEST_F(ChannelPaymentTest, TheLogKeepsNoHolderReceiptOrCardNumber)
{
    // Created before the payment, so that it catches what the application logs from the start.
    LogCapture appLog;
    m_card->displayBeforeResult({{PayTicketType::sign, QStringLiteral("SIGN HERE")}});
    pay(tender(QStringLiteral("B-1")));
    ChannelPayQuery query;
    query.posRefId = QStringLiteral("B-1");
    query.linkToDevice = 1;
    awaitTask(service().getTransaction(
        query, [](ChannelPaymentService::TerminalResult) -> QCoro::Task<> { co_return; }));
    // The trail is in the plug-in's day file, and nothing of it in the application's logs.
    const std::string all = paymentDayLog().join(QLatin1Char('\n')).toStdString();
    // These two must hold first: without proof that the trail was written, the absence of the
    // texts below would mean nothing.
    ASSERT_THAT(all, HasSubstr("====== Channel Pay doPurchase response ======"));
    ASSERT_THAT(all, HasSubstr("====== Channel Pay getTransaction response ======"));
    // The card number may appear with its last four digits and the rest masked.
    EXPECT_THAT(all, HasSubstr("****0010"));
    EXPECT_THAT(appLog.text(), ::testing::Not(HasSubstr("Channel Pay")));
    // The holder and the full card number as the provider gives them, the headings of both
    // receipts and the text of the signature slip.
    for (const QString &secret : {m_card->cardHolder, m_card->cardNo,
                                  QStringLiteral("MERCHANT COPY"), QStringLiteral("CUSTOMER COPY"),
                                  QStringLiteral("SIGN HERE")}) {
        EXPECT_THAT(all, ::testing::Not(HasSubstr(secret.toStdString()))) << secret.toStdString();
        EXPECT_THAT(appLog.text(), ::testing::Not(HasSubstr(secret.toStdString())));
    }
}

// The look-up path on its own: it asks the terminal about a reference, records a charge it finds
// and passes it to the callback.
TEST_F(ChannelPaymentTest, ALookUpRecordsAChargedPaymentOnceAndHandsItOn)
{
    // Charged, then the reply lost and the screen closed before a retry.
    m_card->script({Step::chargeThenLoseReply});
    pay(tender(QStringLiteral("B-1")));
    // The lost reply left no transaction, so the row found later can come only from the look-up.
    ASSERT_TRUE(transactions().empty());

    ChannelPayQuery query;
    query.posRefId = QStringLiteral("B-1");
    query.orderNo = QStringLiteral("SO-1");
    query.machineID = QStringLiteral("M1");
    query.deptCode = QStringLiteral("D001");
    query.channel = QStringLiteral("Linkly");
    query.linkToDevice = 1;
    QList<ChannelPaymentService::TerminalResult> handed;
    // A static coroutine for the same reason as in the recording test: its arguments stay valid
    // for as long as it runs.
    struct Collect {
        static QCoro::Task<> into(QList<ChannelPaymentService::TerminalResult> *list,
                                  ChannelPaymentService::TerminalResult payload)
        {
            list->append(std::move(payload));
            co_return;
        }
    };
    const auto collect = [&handed](ChannelPaymentService::TerminalResult payload) {
        return Collect::into(&handed, std::move(payload));
    };
    awaitTask(service().getTransaction(query, collect));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0]->refNo, "RN-B-1");
    // The look-up does the bookkeeping the purchase could not: one transaction, and the activity
    // moves from 1 to 2.
    EXPECT_EQ(transactions().size(), 1u);
    EXPECT_EQ(activity("B-1")["status"], 2);
    EXPECT_EQ(m_loadingShown, 1);
    EXPECT_EQ(m_loadingDismissed, 1);

    // Nothing on the terminal for another reference: no record, no callback.
    query.posRefId = QStringLiteral("B-9");
    awaitTask(service().getTransaction(query, collect));
    EXPECT_EQ(handed.size(), 1);
    // The loading display is dismissed even when nothing is found, so it does not stay on the
    // screen.
    EXPECT_EQ(m_loadingDismissed, 2);
}

// Covers the slips a QR payment shows before its result, sorted by kind.
TEST_F(ChannelPaymentTest, AQrLinkGoesToTheDisplayAndOpensThePendingPage)
{
    // The first link is empty and must be passed over, as one sent link is expected below.
    m_qr->displayBeforeResult({{PayTicketType::qrUrl, QString()},
                               {PayTicketType::qrUrl, QStringLiteral("https://pay.example/q/1")},
                               {PayTicketType(7), QStringLiteral("OTHER SLIP")}});
    ChannelPayCommand command = tender(QStringLiteral("Q-1"), 8.5, 10);
    command.specialCharge = 0.25;
    const Callback done = pay(command);
    EXPECT_EQ(done.result, true);
    ASSERT_EQ(m_sentUrls.size(), 1);
    EXPECT_EQ(m_sentUrls[0].first, "https://pay.example/q/1");
    // The customer is shown the full amount: 8.5 plus the special charge of 0.25.
    EXPECT_EQ(m_sentUrls[0].second, 8.75);
    EXPECT_THAT(m_pendingPages, ElementsAre("https://pay.example/q/1"));
    // Any other kind is a receipt of kind 13.
    ASSERT_FALSE(m_jobs.isEmpty());
    EXPECT_EQ(m_jobs[0].jobKind, 13);
    EXPECT_EQ(m_jobs[0].businessAttach, "OTHER SLIP");
    // Link 10 stays with the QR provider, although a card terminal is configured as well.
    EXPECT_TRUE(m_card->calls().isEmpty());
}

// The window's own outlets for the receipts and the customer display: the
// terminal's store, the print-job queue's tick and a network printer on the
// printer simulator.
class ChannelOutletsTest : public ChannelPaymentTest {
protected:
    // The base installs its recorders first, then two of them are replaced by the window's own
    // outlets. Messages and pending pages are still recorded.
    void SetUp() override
    {
        ChannelPaymentTest::SetUp();
        const ChannelPaymentService::Outlets window = channelWindowOutlets();
        ChannelPaymentService::outlets().addPrintJob = window.addPrintJob;
        ChannelPaymentService::outlets().sendPaymentUrl = window.sendPaymentUrl;
        // Put into the locator as the customer display's sender, and kept here so that the tests
        // can read what was sent.
        m_display = ServiceLocator::put<SecondSendService>(std::make_shared<SecondSendService>());
        // Has to listen before its port is handed to the transport settings below.
        ASSERT_TRUE(m_sim.listen());
        m_print = ServiceLocator::put<PrintXService>(std::make_shared<PrintXService>());
        m_print->setPrinterAccess(&m_access);
        m_print->setTransportSettings({m_sim.port(), {}});
        // The same machine and user as in tender(), which the stored print jobs are compared with.
        m_options->deviceSettings.machineID = QStringLiteral("M1");
        m_options->authSettings.userCode = QStringLiteral("cashier1");
        // A network printer on the loopback address, speaking ESC; its port comes from the
        // transport settings above.
        m_options->printSettings.machinePrinter = [] {
            TicketPrinter printer;
            printer.address = QStringLiteral("127.0.0.1");
            printer.typePrinter = ExtraPrinterType::network;
            printer.mode = PrinterModeTypes::ESC;
            return std::optional<TicketPrinter>(printer);
        };
        m_options->parameterSettings.accInformation = [] {
            return std::optional<AccInformationSetting>(AccInformationSetting());
        };
        // The merchant-receipt switch on.
        m_options->parameterSettings.department = []() -> QCoro::Task<std::optional<DeptBriefDTO>> {
            DeptBriefDTO dept;
            dept.eftposMerchantReceipt = 1;
            dept.eftposDeclinedPrint = 1;
            co_return dept;
        };
    }

    // Lets work that is still waiting in the event loop finish while the fixture and its printer
    // exist.
    void TearDown() override
    {
        FakeClock::drainEvents();
        ChannelPaymentTest::TearDown();
    }

    // Gives each job as its lines joined by a bar, without the blank lines at its end. The list is
    // sorted because the order in which the jobs reach the printer is not part of the check.
    QStringList printedTexts() const
    {
        QStringList texts;
        for (const PrinterSimServer::Job &job : m_sim.jobs()) {
            QStringList lines = job.decoded.lines();
            while (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            texts.append(lines.join(u'|'));
        }
        texts.sort();
        return texts;
    }

    std::shared_ptr<SecondSendService> m_display;
    PrinterSimServer m_sim;
    PrinterAccess m_access;
    std::shared_ptr<PrintXService> m_print;
};

// Follows both slips from the payment through the job table to the paper.
TEST_F(ChannelOutletsTest, BothReceiptsAreQueuedAndPrintOnTheNextQueueTick)
{
    m_card->displayBeforeResult({{PayTicketType::sign, QStringLiteral("SIGN HERE\nX______")}});
    const Callback done = pay(tender(QStringLiteral("P-1"), 12.5));
    // Queued without the purchase waiting for it.
    EXPECT_TRUE(spinUntil([&] {
        return rows(QStringLiteral("SELECT jobId FROM gy_printjob")).size() == 2;
    }));
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.result, true);
    EXPECT_EQ(activity(QStringLiteral("P-1")).value("status", Json()), 2);
    EXPECT_EQ(transactions().size(), 1u);

    // Ordered by kind, so the merchant copy (13) comes first although the signature slip (14) was
    // shown earlier.
    const Json jobs = rows(QStringLiteral(
        "SELECT invokeType, jobKind, businessAttach, machineID, isUnifiedScheduling, copies, "
        "opName, retryTimes, printResult FROM gy_printjob ORDER BY jobKind"));
    // Builds the full expected row. The two jobs differ only in kind and text.
    const auto job = [](qint64 kind, const QString &text) {
        return Json{{"invokeType", 0},     {"jobKind", kind},    {"businessAttach", text.toStdString()},
                    {"machineID", "M1"},   {"isUnifiedScheduling", 0}, {"copies", 1},
                    {"opName", "cashier1"}, {"retryTimes", 0},   {"printResult", 0}};
    };
    EXPECT_EQ(jobs, (Json{job(13, m_card->merchantReceipt), job(14, QStringLiteral("SIGN HERE\nX______"))}));

    // Due a second after they were added: one tick prints both.
    m_clock->setNow(kStart.addSecs(2));
    // Takes the queue's task and runs its action by hand, so the test does not wait for a timer.
    const ScheduleTaskList tasks = PrintJobSchedule().listScheduleTasks();
    ASSERT_EQ(tasks.size(), 1u);
    awaitTask(tasks[0].action());
    // The data reaches the simulated printer through the event loop, so the jobs are waited for.
    EXPECT_TRUE(spinUntil([&] { return m_sim.jobs().size() == 2; }));
    EXPECT_EQ(printedTexts(), (QStringList{QStringLiteral("MERCHANT COPY|APPROVED"),
                                           QStringLiteral("SIGN HERE|X______")}));
}

// The window's own outlet turns the link into a message for the customer display; the empty link
// must not produce one.
TEST_F(ChannelOutletsTest, AQrLinkReachesTheCustomerDisplayWithThePurchaseAmount)
{
    m_qr->displayBeforeResult({{PayTicketType::qrUrl, QString()},
                               {PayTicketType::qrUrl, QStringLiteral("https://pay.example/q/2")}});
    ChannelPayCommand command = tender(QStringLiteral("Q-2"), 20.1, 10);
    command.specialCharge = 1.2;
    EXPECT_EQ(pay(command).result, true);
    ASSERT_EQ(m_display->sent().size(), 1);
    EXPECT_EQ(m_display->sent()[0].code, "paymentUrl");
    // The amount is 20.1 plus the special charge of 1.2.
    EXPECT_EQ(m_display->sent()[0].data,
              (Json{{"url", "https://pay.example/q/2"}, {"payAmount", 21.3}}));
    EXPECT_EQ(SecondCodes::paymentUrl, "20007");
    EXPECT_THAT(m_pendingPages, ElementsAre("https://pay.example/q/2"));
}

// A refund has to name the terminal's own reference of the payment it returns. Three ways of
// finding it are tried in turn.
TEST_F(ChannelPaymentTest, ARefundGoesBackToTheOriginalPaymentsReference)
{
    pay(tender(QStringLiteral("B-1"), 30));
    ASSERT_EQ(activity("B-1")["status"], 2);

    // The order has no payment rows, so the id the screen gave stays.
    ChannelPayCommand refund = tender(QStringLiteral("R-1"), -12.5);
    refund.orderNo = QStringLiteral("RF-1");
    refund.originalOrderNo = QStringLiteral("SO-1");
    refund.originalBuzTrxID = QStringLiteral("B-1");
    const Callback done = pay(refund);
    EXPECT_EQ(done.result, true);
    const ScriptedPaymentProvider::Call &call = m_card->calls().last();
    EXPECT_EQ(call.operation, "refund");
    // B-1 is the till's key; the terminal gets the reference stored as channelTrxId in that
    // payment's activity.
    EXPECT_EQ(call.originalTxnId, "RN-B-1");
    EXPECT_EQ(call.amount, 12.5);
    // Sent as 12.5 but stored with its minus, so that the row shows money going back.
    EXPECT_EQ(activity("R-1")["realAmount"], -12.5);
    EXPECT_EQ(transactions().back()["isRefund"], 1);

    // Without an original: the refund order's own activity on the link.
    ChannelPayCommand second = tender(QStringLiteral("R-2"), -1);
    second.orderNo = QStringLiteral("RF-1");
    second.refundOrderNo = QStringLiteral("RF-1");
    second.originalOrderNo = QStringLiteral("SO-1");
    pay(second);
    // The refund order RF-1 already has the activity R-1 on link 1, so its reference is used.
    EXPECT_EQ(m_card->calls().last().originalTxnId, "RN-R-1");

    // Nothing on that link: an empty id.
    ChannelPayCommand third = tender(QStringLiteral("R-3"), -1, 12);
    third.refundOrderNo = QStringLiteral("RF-9");
    third.originalOrderNo = QStringLiteral("SO-1");
    pay(third);
    // The refund still goes to the terminal, with no original named.
    EXPECT_EQ(m_card->calls().last().originalTxnId, "");
}

// Refunds already made are taken off the payment, and a larger one is stopped before the terminal
// is asked.
TEST_F(ChannelPaymentTest, ARefundAboveWhatThePaymentHasLeftNeverReachesTheTerminal)
{
    pay(tender(QStringLiteral("B-1"), 30));
    // Leaves 10 of the 30.
    ASSERT_EQ(pay(refundOf("R-1", -20)).result, true);
    const qsizetype calls = m_card->calls().size();

    m_messages.clear();
    EXPECT_EQ(pay(refundOf("R-2", -12.5)).result, false);
    EXPECT_EQ(m_card->calls().size(), calls) << "the terminal was asked";
    // The message names what is left, 10, and not the 12.5 that was asked for. It is built from
    // the same text table and money format, so the test does not depend on the wording.
    EXPECT_EQ(m_messages, QStringList{Texts::lookupPositional(QStringLiteral("refund_balance_insufficient_message"),
                                                              {NumberDisplay::toMoneyString(10)})});

    // Exactly what is left goes through, and then nothing is left.
    EXPECT_EQ(pay(refundOf("R-3", -10)).result, true);
    EXPECT_EQ(m_card->calls().last().amount, 10);
    // With nothing left, even a single cent is refused.
    EXPECT_EQ(pay(refundOf("R-4", -0.01)).result, false);
    // The one further call is that of R-3.
    EXPECT_EQ(m_card->calls().size(), calls + 1);
}

// A refund whose reply was lost is recovered like a purchase, and it must not reduce the balance
// twice.
TEST_F(ChannelPaymentTest, ARefundWhoseReplyWasLostIsFoundOnceAndCountsOnceAgainstThePayment)
{
    pay(tender(QStringLiteral("B-1"), 30));
    m_card->script({Step::chargeThenLoseReply});
    EXPECT_EQ(pay(refundOf("R-1", -12.5)).result, false);
    EXPECT_EQ(activity("R-1")["status"], 1) << "left pending, not failed";

    m_clock->advance(10 * 60 * 1000);
    EXPECT_EQ(pay(refundOf("R-1", -12.5)).result, true);
    // The repeat under the same key becomes a look-up, which finds the refund already made.
    EXPECT_FALSE(m_card->calls().last().fresh) << "looked up under its key, not sent again";
    EXPECT_EQ(m_card->chargesOf(QStringLiteral("R-1")), 1);
    EXPECT_EQ(activity("R-1")["status"], 2);
    EXPECT_EQ(activity("R-1")["realAmount"], -12.5);

    // Counted once: exactly the 17.50 left passes, then nothing is left.
    EXPECT_EQ(pay(refundOf("R-2", -17.5)).result, true);
    EXPECT_EQ(pay(refundOf("R-3", -0.01)).result, false);
    EXPECT_EQ(m_card->chargesOf(QStringLiteral("R-3")), 0);
}

// Stores payment methods and payment rows, then asks filterBuzTrxID alone which payment a refund
// belongs to; no terminal is involved.
class FilterBuzTrxIdTest : public ChannelPaymentTest {
protected:
    // Ties a method code to a link. Payment lines carry only the code, so this row is what leads
    // from a line to its link.
    void method(const char *ssCode, qint64 link)
    {
        SettlementBrief brief;
        brief.ssCode = QString::fromLatin1(ssCode);
        brief.linkToDevice = link;
        ASSERT_EQ(awaitTask(dbDataProvider().add<SettlementBrief>(brief)), 1);
    }

    // One payment row of the order with lines {method, amount, buzTrxID}.
    void paid(const char *requestId, const char *order,
              QList<std::tuple<const char *, double, const char *>> lines)
    {
        PaymentBillReq bill;
        bill.requestID = QString::fromLatin1(requestId);
        // The order number a refund later names as originalOrderNo.
        bill.needBillCode = QString::fromLatin1(order);
        bill.deptCode = QStringLiteral("D001");
        bill.machineID = QStringLiteral("M1");
        bill.buzType = 0;
        bill.billDate = QStringLiteral("2026-12-21T00:00:00.000");
        QList<PaymentActivityDTO> items;
        for (const auto &[ssCode, amount, buzTrxID] : lines) {
            PaymentActivityDTO line;
            line.ssCode = QString::fromLatin1(ssCode);
            line.payAmount = amount;
            line.paymentFlag = 5;
            line.buzTrxID = QString::fromLatin1(buzTrxID);
            items.append(line);
        }
        bill.paymentItems = items;
        SalesPaymentBillReq request;
        request.paymentReq = bill;
        // Stores the bill in the shape of a local payment record, the form in which the filter
        // finds it.
        const SalesPaymentLocal row = SalesPaymentLocal::fromRequest(QStringLiteral("D001"),
                                                                     std::nullopt, 1, request);
        ASSERT_EQ(awaitTask(dbDataProvider().add<SalesPaymentLocal>(row)), 1);
    }

    // Starts from the id KEEP, so three outcomes can be told apart: left as it was, replaced by a
    // stored one, or cleared.
    std::optional<QString> filtered(const char *order, qint64 link,
                                    std::optional<QString> before = QStringLiteral("KEEP"))
    {
        ChannelPayCommand command = tender(QStringLiteral("R"), -5, link);
        command.originalOrderNo = QString::fromLatin1(order);
        command.originalBuzTrxID = before;
        return awaitTask(ChannelPaymentService::filterBuzTrxID(command)).originalBuzTrxID;
    }
};

// Checks the order of choice: a paid line on the refund's own link, then one on another link the
// channel serves, else no id.
TEST_F(FilterBuzTrxIdTest, TheOriginalIsTheFirstPaidActivityOnTheSameLinkElseOnAnyChannel)
{
    method("EFT1", 1);
    method("EFT12", 12);
    method("ALI", 4);
    method("CASH", 0);
    // The link 12 line stands first, so finding BZ-1 for link 1 shows that the link decides and
    // not the position.
    paid("P1", "SO-A", {{"EFT12", 10, "BZ-12"}, {"EFT1", 10, "BZ-1"}});
    paid("P2", "SO-B", {{"ALI", 10, "BZ-4"}});
    // For link 1 the only line on that link has amount 0 and is passed over, and cash has no
    // channel link. The link 12 line remains, so BZ-12B is the answer.
    paid("P3", "SO-C", {{"EFT1", 0, "BZ-ZERO"}, {"CASH", 5, "BZ-CASH"}, {"EFT12", 4, "BZ-12B"}});

    // An order without payment rows keeps the given id, while one whose rows hold no usable line
    // loses it. SO-NONE and SO-B show the difference.
    const struct {
        const char *name;
        const char *order;
        qint64 link;
        std::optional<QString> expected;
    } cases[] = {
        {"same link first", "SO-A", 1, QStringLiteral("BZ-1")},
        {"same link, the other one", "SO-A", 12, QStringLiteral("BZ-12")},
        {"only a link-4 method clears the id", "SO-B", 1, std::nullopt},
        {"no activities leave it", "SO-NONE", 1, QStringLiteral("KEEP")},
        {"zero never matches; another channel link does", "SO-C", 1, QStringLiteral("BZ-12B")},
        {"a link the channel does not serve is untouched", "SO-A", 4, QStringLiteral("KEEP")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filtered(c.order, c.link), c.expected) << c.name;
}

// The vendor comes from the terminal type's number, and a number outside the table throws instead
// of falling back to a default.
TEST(PaymentUtilsVendor, TerminalTypesMapToTheirVendorsAndOthersAreRefused)
{
    const std::pair<qint64, Vendor> mapped[] = {
        {4, Vendor::linkly}, {6, Vendor::worldline}, {7, Vendor::fiserv}, {8, Vendor::stripe},
        {9, Vendor::spi},    {10, Vendor::corvessa}, {11, Vendor::adyen},
    };
    for (const auto &[type, vendor] : mapped)
        EXPECT_EQ(PaymentUtils::getVendor(type), vendor) << type;
    // Includes the gaps between mapped numbers, such as 5, along with values beyond both ends.
    for (const qint64 type : {0, 1, 3, 5, 12, -1})
        EXPECT_THROW(PaymentUtils::getVendor(type), UnimplementedError) << type;
}

} // namespace channel_payment_service_test
} // namespace
