/*
 * Runs FiservProvider against a simulated terminal on a local TCP port, with a fake clock and a
 * test UI host instead of real time and real dialogs. A request starts as a task held in a
 * TaskProbe and crosses a real socket; the simulator answers by itself, or the test writes raw
 * lines with sendRaw(). Checks then compare the probe's result with the requests and charges the
 * simulator recorded and the texts on screen. Sockets need the event loop to spin and timeouts
 * need the fake clock to move, so the waiting loops do both in turn. The second namespace tests
 * the settings dialog and its storage without a terminal.
 */
#include "common/app_folders.h"
#include "config/storage.h"
#include "fiserv_peer.h"
#include "linkly_peer.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/mutation/byte_mutator.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/linkly/linkly_provider.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
namespace fiserv_provider_test {

using namespace payment;
using payment::fiserv::FiservProvider;

// Gives each test its own listening simulator and a provider already pointed at it. Tests mostly
// start a purchase, wait for m_peer.busy() so the request has arrived, then shape the answer.
class FiservProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // Listening comes first because the port passed to init() is known only once the simulator
        // is bound.
        ASSERT_TRUE(m_peer.listen());
        auto init = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", m_peer.port()}});
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        // The log state is reset before the base class tears down, the reverse of the order in
        // SetUp().
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    // Amounts are in whole currency units, not cents. The surcharge is not part of amount: 10.00
    // with 0.20 goes out as 1020 cents, while the tip travels in a field of its own.
    static PurchaseRequest sale(const QString &ref, double amount, double surcharge = 0,
                                double tip = 0)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.surcharge = surcharge;
        request.tip = tip;
        return request;
    }
    // Lets real socket traffic run first and moves the fake clock by one second only if the probe
    // is still open, so an answer already on its way is not overtaken by a timeout. It gives up
    // after the given number of fake seconds without failing, so callers must check probe.done()
    // themselves.
    template<typename T> void drive(const TaskProbe<T> &probe, int seconds = 400)
    {
        for (int i = 0; i < seconds && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 30);
            if (!probe.done())
                m_clock->advance(1000);
        }
    }
    // The terminal shows the sale approved: the look-up ends the probe with
    // it, and nothing is charged again.
    void lookUpFinds(const TaskProbe<PurchaseResponse> &probe, const QString &ref, qint64 cents)
    {
        // The reset also forgets the requests recorded so far. The zero purchases expected at the
        // end therefore count only what was sent from here on, not the original sale. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        m_peer.reset();
        m_peer.setLastTransaction(ref, QLatin1Char('P'), cents, true);
        drive(probe, 30);
        ASSERT_TRUE(probe.done());
        EXPECT_TRUE(probe.value().transSuccess());
        // The cast comes before the division, so 350 cents become 3.5 and not 3.
        EXPECT_DOUBLE_EQ(probe.value().amount, double(cents) / 100);
        EXPECT_EQ(seen("purchase"), 0);
    }
    // Counts the requests of one kind since the simulator was last reset.
    int seen(const char *kind) const
    {
        int n = 0;
        for (const auto &request : m_peer.requests())
            n += request.kind == QLatin1String(kind) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the provider goes first, while the simulator, the
    // UI host and the fake clock it works with still exist. Keep the provider last.
    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    FiservPeer m_peer;
    FiservProvider m_provider;
};

TEST_F(FiservProviderTest, ASaleGoesOutAsOneCompactLineAndReadsTheTerminalsAmounts)
{
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("F-1"), 10.00, 0.20, 2.00), true, {}, {}));
    // The screen is checked while the sale is in the simulator's hands; once the answer is in, the
    // waiting text may be gone.
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    EXPECT_TRUE(m_host->texts().contains(FiservProvider::waitingText));
    EXPECT_TRUE(m_host->buttons().isEmpty());
    drive(probe);
    ASSERT_TRUE(probe.done());

    ASSERT_EQ(m_peer.requests().size(), 1);
    const QByteArray line = m_peer.requests().first().line;
    // The comparison is byte for byte, so key order, spacing and escaping all count. cardRequest
    // is JSON text inside JSON, hence the escaped quotes. Its amount is 10.00 + 0.20 = 1020 cents,
    // without the tip of 200.
    EXPECT_EQ(line,
              QByteArray(R"({"cardRequestType":"sale","cardRequest":"{\"acqName\":\"\",)"
                         R"(\"amount\":1020,\"tipAmount\":200,\"isQfPay\":false,)"
                         R"(\"isPrint\":true,\"showDetails\":false,\"reservedData\":)"
                         R"({\"billerId\":\"\",\"cgst\":\"\",\"convFee\":\"\",\"crn\":\"\",)"
                         R"(\"mobilNum\":\"\",\"mrn\":\"FDMS23062221\",\"panAndUdf\":\"\",)"
                         R"(\"sgst\":\"\",\"udf2\":\"\"},\"uid\":\"F-1\",\"invoiceNo\":\"\",)"
                         R"(\"appId\":\"com.pax.fdms.base24\",)"
                         R"(\"packageName\":\"com.pax.fdms.base24\"}","workflow":"CardTransaction"})"));
    // The terminal answers "AMT 1220" and "TIP 200".
    const PurchaseResponse &result = probe.value();
    EXPECT_TRUE(result.transSuccess());
    // The answered total includes the tip: 1220 - 200 = 1020 cents, so 10.20. That still contains
    // the surcharge, which is also reported separately as 0.20.
    EXPECT_DOUBLE_EQ(result.amount, 10.2);
    EXPECT_DOUBLE_EQ(result.tip, 2);
    EXPECT_DOUBLE_EQ(result.surcharge, 0.2);
    EXPECT_EQ(result.txnRef, QStringLiteral("F-1"));
    EXPECT_EQ(result.refNo, m_peer.ledger().first().peerRef);
    EXPECT_EQ(result.cardType, QStringLiteral("VISA"));
    EXPECT_EQ(result.cardHolder, QStringLiteral("TEST CARD"));
    // No card data in the result's payload nor its card number.
    const QString payload = PosJson::dump(result.payload);
    // Streams the payload on failure, so the leaking field can be found.
    EXPECT_FALSE(payload.contains(FiservPeer::testPan)) << payload.toStdString();
    EXPECT_FALSE(payload.contains(FiservPeer::testTrack2));
    EXPECT_FALSE(result.cardNo.contains(FiservPeer::testPan));
    EXPECT_EQ(m_host->openCount(), 0);

    // Nor in the day log, which holds the request and the answer.
    LogHelper::instance().fileOutput().flush();
    // The log was flushed just before this; lines still in a buffer would be missing from the
    // files and the checks for absent card data would prove nothing.
    const QDir folder(QDir(AppFolders::documents()).filePath(LogHelper::logFolderName()));
    QString logged;
    for (const QString &name : folder.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        logged += QString::fromUtf8(file.readAll());
    }
    // These two must hold for the next two to mean anything: an empty or wrong log would also
    // contain no card number.
    EXPECT_TRUE(logged.contains(QStringLiteral("Purchase Request: ")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Purchase Response: ")));
    EXPECT_FALSE(logged.contains(FiservPeer::testPan));
    // Searches for the track data from its 18th character on, so a log that hides only the front
    // part still fails.
    EXPECT_FALSE(logged.contains(FiservPeer::testTrack2.mid(17)));
}

TEST_F(FiservProviderTest, AmountsAreSentAsExactCents)
{
    // cents is amount plus surcharge, tipCents the tip alone, both as the simulator read them from
    // the line.
    struct Case {
        double amount, surcharge, tip;
        qint64 cents, tipCents;
    };
    // The values are awkward as doubles: 1.15 * 100 gives 114.99999999999999, and 0.29 and 0.57
    // also land just below a whole cent. Cutting off the fraction would send 114, so the
    // conversion has to round.
    const Case cases[] = {{1.15, 0, 0, 115, 0}, {10.00, 0.20, 2.00, 1020, 200},
                          {0.29, 0.01, 0.57, 30, 57}};
    for (const Case &c : cases) {
        m_peer.reset();
        TaskProbe<PurchaseResponse> probe(
            m_provider.purchaseAsync(sale(QStringLiteral("C"), c.amount, c.surcharge, c.tip), true,
                                     {}, {}));
        drive(probe);
        ASSERT_TRUE(probe.done());
        ASSERT_EQ(m_peer.requests().size(), 1);
        EXPECT_EQ(m_peer.requests().first().cents, c.cents) << c.amount;
        EXPECT_EQ(m_peer.requests().first().tipCents, c.tipCents) << c.amount;
    }
    // More than two decimals: refused at once, nothing sent.
    m_peer.reset();
    // 1.005 is 100.5 cents, so any whole number sent would differ from what was asked.
    TaskProbe<PurchaseResponse> odd(
        m_provider.purchaseAsync(sale(QStringLiteral("D"), 1.005), true, {}, {}));
    // Waits without drive(), so the refusal has to come without the fake clock being moved for a
    // timeout.
    ASSERT_TRUE(spinUntil([&] { return odd.done(); }));
    EXPECT_FALSE(odd.value().transSuccess());
    EXPECT_TRUE(m_peer.requests().isEmpty());
    // A refusal before sending must also release the provider, or the next sale would be turned
    // away.
    EXPECT_FALSE(m_provider.inProgress());
}

TEST_F(FiservProviderTest, ARefundSendsItsAmountWithoutTip)
{
    RefundRequest request;
    request.txnRef = QStringLiteral("R-1");
    request.amount = 7.35;
    TaskProbe<RefundResponse> probe(m_provider.refundAsync(request, true, {}));
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    EXPECT_DOUBLE_EQ(probe.value().amount, 7.35);
    EXPECT_DOUBLE_EQ(probe.value().surcharge, 0);
    // Checks both ends: the request as it was read from the wire and the entry the simulator
    // booked for it.
    ASSERT_EQ(m_peer.requests().size(), 1);
    EXPECT_EQ(m_peer.requests().first().kind, QStringLiteral("refund"));
    EXPECT_EQ(m_peer.requests().first().cents, 735);
    EXPECT_EQ(m_peer.requests().first().tipCents, 0);
    ASSERT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(m_peer.ledger().first().kind, QStringLiteral("refund"));
}

// Answers the terminal might give, written straight onto the connection.
TEST_F(FiservProviderTest, AnswersAreReadByTheirOwnRules)
{
    // code is the expected responseCode as text, and amount the expected result in currency units.
    struct Case {
        const char *name;
        QByteArray answer;
        bool success;
        QString code;
        double amount;
    };
    // Each sale asks for 3.50. Only the unsigned number 0 in rspCode approves: the text "0" is
    // declined although its code reads the same, and so is -0, which the JSON parser keeps as a
    // signed integer. A missing uid does not stop an approval, while another sale's uid does, as
    // later tests show.
    const Case cases[] = {
        {"declined", R"({"rspCode":5,"rspMsg":"DECLINED","uid":"A-1"})" "\n", false, "5", 3.5},
        {"text zero is declined", R"({"rspCode":"0","rspMsg":"OK","uid":"A-1"})" "\n", false, "0",
         3.5},
        {"null keeps the request's amounts", "null\n", false, "", 3.5},
        {"no uid, approved",
         R"({"rspCode":0,"rspMsg":"OK","amount":"AMT 350","tipAmount":"TIP 0","refNo":"9"})" "\n",
         true, "0", 3.5},
        // Approved is the number 0 as written: 1e-400 reads as 0.0, a real.
        {"a real that reads as zero is declined",
         R"({"rspCode":1e-400,"rspMsg":"OK","uid":"A-1","amount":"AMT 350","tipAmount":"TIP 0",)"
         R"("refNo":"9"})"
         "\n",
         false, "0.0", 3.5},
        {"minus zero is declined",
         R"({"rspCode":-0,"rspMsg":"OK","uid":"A-1","amount":"AMT 350","tipAmount":"TIP 0",)"
         R"("refNo":"9"})"
         "\n",
         false, "0", 3.5},
    };
    for (const Case &c : cases) {
        // Far longer than the test runs, so the simulator's own answer never competes with the raw
        // line.
        m_peer.setProcessingMs(1'000'000);
        TaskProbe<PurchaseResponse> probe(
            m_provider.purchaseAsync(sale(QStringLiteral("A-1"), 3.5), true, {}, {}));
        ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); })) << c.name;
        m_peer.sendRaw(c.answer);
        ASSERT_TRUE(spinUntil([&] { return probe.done(); })) << c.name;
        EXPECT_EQ(probe.value().transSuccess(), c.success) << c.name;
        EXPECT_EQ(probe.value().responseCode, c.code) << c.name;
        EXPECT_DOUBLE_EQ(probe.value().amount, c.amount) << c.name;
        // Declines and answers without a uid must still carry the reference of the request.
        EXPECT_EQ(probe.value().txnRef, QStringLiteral("A-1")) << c.name;
        // Drops the unfinished sale; otherwise busy() could still be true from this round and the
        // next wait would end before the new sale arrives.
        m_peer.reset();
    }
    EXPECT_EQ(m_host->openCount(), 0);
}

// Approvals whose fields break their rules are no answer: the provider looks
// the sale up instead, and never delivers a negative amount or one that is
// not what it asked for.
TEST_F(FiservProviderTest, ApprovalsWithUnreadableAmountsAreNoAnswer)
{
    // Builds an approval that is right in everything but the two amount texts, so a refusal can
    // only come from those.
    const auto approval = [](const char *amount, const char *tip) {
        return QByteArray(R"({"rspCode":0,"rspMsg":"OK","uid":"N-1","amount":")") + amount +
               R"(","tipAmount":")" + tip +
               R"(","refNo":"9"})"
               "\n";
    };
    // Several texts would match the asked 350 cents under a lenient reader: "35e1" as a real
    // number, "3 50" with the blank dropped, "AMT  350" with the extra blank skipped. The NUL case
    // sends the JSON escape for NUL followed by 0. In the tip cases the subtraction goes below
    // zero: 0 - 9 = -9 and 100 - 900 = -800.
    const struct {
        const char *name;
        QByteArray answer;
    } cases[] = {
        {"tip above an amount without a word", approval(" 0", " 9")},
        {"tip above the amount", approval("AMT 100", "TIP 900")},
        {"negative amount", approval("AMT -100", "TIP 0")},
        {"another amount than asked", approval("AMT 999", "TIP 0")},
        {"exponent", approval("AMT 35e1", "TIP 0")},
        {"blank inside", approval("AMT 3 50", "TIP 0")},
        {"NUL inside", approval("AMT 35\\u00000", "TIP 0")},
        {"two blanks", approval("AMT  350", "TIP 0")},
        {"amount of another kind",
         R"({"rspCode":0,"rspMsg":"OK","uid":"N-1","amount":350,"tipAmount":"TIP 0","refNo":"9"})"
         "\n"},
        {"message of another kind",
         R"({"rspCode":0,"rspMsg":5,"uid":"N-1","amount":"AMT 350","tipAmount":"TIP 0","refNo":"9"})"
         "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_peer.reset();
        m_peer.setProcessingMs(1'000'000);
        TaskProbe<PurchaseResponse> probe(
            m_provider.purchaseAsync(sale(QStringLiteral("N-1"), 3.5), true, {}, {}));
        ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
        m_peer.sendRaw(c.answer);
        // The condition is never true, so this simply runs the event loop for a moment, long
        // enough for the raw line to arrive and be handled.
        spinUntil([] { return false; }, 30);
        // The sale stays open rather than failing, because the terminal may have charged the card.
        EXPECT_FALSE(probe.done());
        EXPECT_TRUE(m_host->texts().contains(FiservProvider::checkingText));
        lookUpFinds(probe, QStringLiteral("N-1"), 350);
    }
}

// Status answers of the wrong kinds or shapes, while the provider looks a
// sale up: each is a clean "not understood" (no answer) in the provider,
// never an exception into the socket's callback, and never a second charge.
TEST_F(FiservProviderTest, StatusAnswersOfWrongKindsAreNoAnswer)
{
    m_peer.setProcessingMs(1'000'000);
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("S-1"), 2), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    // With the replies to status queries lost, the only answers the look-up can get are the raw
    // lines below.
    SimFaultRule silent;
    silent.kind = ExchangeKind::statusQuery;
    silent.effect = SimFault::lostReply;
    silent.count = 0;
    m_peer.faults().add(silent);
    // An answer of another sale: the provider looks S-1 up.
    m_peer.sendRaw(R"({"rspCode":0,"rspMsg":"OK","uid":"OTHER","amount":"A 200",)"
                   R"("tipAmount":"T 0","refNo":"1"})"
                   "\n");
    // Moves time in steps of 100 and stops at the first status query, so exactly one look-up is
    // waiting when the answers are sent. The limit is 50 steps, five fake seconds.
    for (int i = 0; i < 50 && seen("status") == 0; ++i) {
        spinUntil([] { return false; }, 10);
        m_clock->advance(100);
    }
    ASSERT_EQ(seen("status"), 1);
    // The list goes from objects with wrong member kinds to JSON that is no object at all, then to
    // two approvals of this very sale. The first of those comes to 0 - 9 = -9 cents; the second
    // has the right amount, but refNo is a number instead of text.
    const QByteArray answers[] = {
        R"({"":1,"":"","signData":0})"
        "\n",
        R"({"rspMsg":5,"signData":""})"
        "\n",
        R"({"rspMsg":"OK","signData":"","uid":5})"
        "\n",
        R"({"rspMsg":"IN PROGRESS","signData":[]})"
        "\n",
        R"([{"signData":"Transaction Type = SALE"}])"
        "\n",
        R"("signData")"
        "\n",
        "7\n",
        // Ours and approved, but with a negative amount: nothing known yet.
        R"({"rspCode":0,"rspMsg":"OK","uid":"S-1","signData":"Transaction Type = SALE",)"
        R"("amount":" 0","tipAmount":" 9","refNo":"1"})"
        "\n",
        R"({"rspCode":0,"rspMsg":"OK","uid":"S-1","signData":"Transaction Type = SALE",)"
        R"("amount":"AMT 200","tipAmount":"TIP 0","refNo":1})"
        "\n",
    };
    // The lines follow one another while the same sale stays open, so one bad answer must not
    // spoil the reading of the next. The fake clock stands still here.
    for (const QByteArray &answer : answers) {
        m_peer.sendRaw(answer);
        spinUntil([] { return false; }, 10);
        EXPECT_FALSE(probe.done()) << answer.toStdString();
    }
    // Counted before lookUpFinds() resets the simulator: the one purchase is the original sale.
    EXPECT_EQ(seen("purchase"), 1);
    lookUpFinds(probe, QStringLiteral("S-1"), 200);
}

// The terminal simulator's own answer lines, mutated and cut into reads, go
// through the provider's readers: only their clean refusal (PosError) ever
// leaves them, the status reading never throws at all, and a line reads as
// approved only with "rspCode" the number 0 and the cents that were asked.
TEST_F(FiservProviderTest, MutatedAnswersNeverThrowNorReadAsApprovedUnlessTheirFieldsSay)
{
    // Talks to the simulator over a socket of its own, bypassing the provider, to collect genuine
    // answer lines. The clock moves 100 per round because the simulator may answer on a timer.
    // After 100 rounds it returns whatever has arrived, so the caller checks for the closing
    // newline.
    const auto exchange = [this](const fiserv::CardTxnRequest &request) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_peer.port());
        EXPECT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(request.toLine().toUtf8());
        QByteArray answer;
        for (int i = 0; i < 100 && !answer.endsWith('\n'); ++i) {
            spinUntil([&] { return socket.bytesAvailable() > 0; }, 10);
            answer += socket.readAll();
            m_clock->advance(100);
        }
        return answer;
    };
    m_peer.setProcessingMs(0);
    QList<QByteArray> valid;
    // The order matters: each status query asks about the sale just before it, and the decline is
    // queued right before F-2. This yields four seeds: an approval, its status, a decline and its
    // status.
    valid.append(exchange(fiserv::saleRequest(sale(QStringLiteral("F-1"), 3.5, 0, 0.5))));
    valid.append(exchange(fiserv::statusQuery(QStringLiteral("F-1"))));
    m_peer.pushOutcome(SimOutcome::decline);
    valid.append(exchange(fiserv::saleRequest(sale(QStringLiteral("F-2"), 3.5))));
    valid.append(exchange(fiserv::statusQuery(QStringLiteral("F-2"))));
    for (const QByteArray &line : valid)
        ASSERT_TRUE(line.endsWith('\n')) << line.toStdString();

    const int count = ByteMutator::count(20'000);
    ByteMutator mutator(valid);
    mutator.announce("Fiserv answers", count);
    // One splitter serves all inputs, so it is cleared after each; otherwise the unfinished tail
    // of one input would join the start of the next.
    fiserv::LineSplitter lines;
    int approved = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray input = mutator.next();
        // Hex, because mutated bytes may not be printable. It is shown when a check fails, cut to
        // the first 300 bytes.
        const std::string shown = input.left(300).toHex().toStdString();
        QStringList complete;
        for (const QByteArray &read : mutator.reads(input))
            complete += lines.feed(QString::fromUtf8(read));
        lines.clear();
        for (const QString &line : complete) {
            ASSERT_LE(line.size(), fiserv::LineSplitter::maxLine);
            // Most damage may end here: a line that is not JSON is skipped, as the provider drops
            // such lines too.
            const std::optional<Json> parsed = PosJson::tryParse(line.toUtf8());
            if (!parsed)
                continue;
            const Json &answer = *parsed;
            // Called before the object check on purpose: status reading and masking must cope with
            // arrays, numbers and plain strings as well.
            ASSERT_NO_THROW((void)fiserv::readStatus(answer, QStringLiteral("F-1"), "SALE"))
                << shown;
            ASSERT_NO_THROW((void)PosJson::dump(fiserv::maskedPayload(answer))) << shown;
            if (!answer.is_object())
                continue;
            PurchaseResponse result;
            try {
                // 350 is the number of cents asked for, the same 3.50 as in both seed sales.
                fiserv::fillFromAnswer(result, answer, 350);
            } catch (const PosError &) {
                // A PosError is the permitted refusal. Any other exception type would escape into
                // the socket's callback in real use, so it fails the test.
                continue;
            } catch (const std::exception &error) {
                FAIL() << error.what() << " " << shown;
            }
            // A PosError here does not skip the rest: the approval read above is still checked
            // below.
            try {
                (void)fiserv::queryResult(answer);
            } catch (const PosError &) {
            } catch (const std::exception &error) {
                FAIL() << error.what() << " " << shown;
            }
            if (!result.success)
                continue;
            ++approved;
            // Unsigned is required, not just equal to 0, because -0 and 0.0 also compare equal to
            // it.
            ASSERT_TRUE(answer["rspCode"].is_number_unsigned() && answer["rspCode"] == 0) << shown;
            ASSERT_DOUBLE_EQ(result.amount, 3.5) << shown;
            ASSERT_GE(result.tip, 0) << shown;
        }
    }
    // Without at least one approval the checks inside the loop would never have run, and the test
    // would pass without proving anything.
    EXPECT_GT(approved, 0);
}

TEST_F(FiservProviderTest, StrayLinesAndOtherReferencesNeverBlockOrMisreport)
{
    m_peer.setProcessingMs(1'000'000);
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("S-1"), 2), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    // An unreadable line is dropped; the next one still counts.
    m_peer.sendRaw("{not json\n");
    // Another sale's answer is never this one's.
    m_peer.sendRaw(R"({"rspCode":0,"rspMsg":"OK","uid":"OTHER","amount":"A 200",)"
                   R"("tipAmount":"T 0","refNo":"1"})"
                   "\n");
    // The foreign answer has the right 200 cents, so its uid alone tells it apart. It does not end
    // the sale, but it does start the look-up.
    spinUntil([] { return false; }, 30);
    EXPECT_FALSE(probe.done());
    EXPECT_TRUE(m_host->texts().contains(FiservProvider::checkingText));
    // The look-up finds S-1 approved.
    m_peer.reset();
    // Set after the reset, so that the reset cannot wipe it. The 200 cents match the sale of 2.00.
    m_peer.setLastTransaction(QStringLiteral("S-1"), QLatin1Char('P'), 200, true);
    drive(probe, 30);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    EXPECT_EQ(probe.value().txnRef, QStringLiteral("S-1"));
    EXPECT_EQ(seen("purchase"), 0);
}

TEST_F(FiservProviderTest, TheGuardRefusesASecondRequestUntilTheFirstEnds)
{
    // Twenty fake seconds keep the first sale open while the others are tried; nothing moves the
    // clock until drive().
    m_peer.setProcessingMs(20'000);
    TaskProbe<PurchaseResponse> first(
        m_provider.purchaseAsync(sale(QStringLiteral("G-1"), 1), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    // The refusal arrives as an exception from the task, not as a failed response, and does not
    // disturb the running sale.
    EXPECT_THROW(awaitTask(m_provider.purchaseAsync(sale(QStringLiteral("G-2"), 1), true, {}, {})),
                 PosError);
    // Queries share the guard with purchases.
    EXPECT_THROW(awaitTask(m_provider.getTransactionAsync({})), PosError);
    drive(first);
    ASSERT_TRUE(first.done());
    EXPECT_TRUE(first.value().transSuccess());
    EXPECT_EQ(seen("purchase"), 1);
}

TEST_F(FiservProviderTest, AConnectFailureEndsOnceAndFreesTheGuard)
{
    // Port 0 lets the system pick a free port. The inner scope destroys the server again, which
    // leaves a port number with nobody listening on it.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    // Calling init() again points the same provider at another address; the second call below
    // moves it back.
    auto moved = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", closedPort}});
    TaskProbe<PurchaseResponse> failed(
        m_provider.purchaseAsync(sale(QStringLiteral("C1"), 1), true, {}, {}));
    drive(failed, 10);
    ASSERT_TRUE(failed.done());
    EXPECT_EQ(failed.value().responseText, QStringLiteral("Connect Failed"));
    EXPECT_EQ(m_host->openCount(), 0);
    auto back = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", m_peer.port()}});
    // The same reference is used again: the first attempt never reached a terminal, so nothing was
    // charged under it.
    TaskProbe<PurchaseResponse> again(
        m_provider.purchaseAsync(sale(QStringLiteral("C1"), 1), true, {}, {}));
    drive(again);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value().transSuccess());
}

TEST_F(FiservProviderTest, ClosingTheCheckOfASilentTerminalEndsUnconfirmed)
{
    // Unlike the rule for status queries above, this one names no kind: the sale's own answer is
    // lost too.
    SimFaultRule rule;
    rule.effect = SimFault::lostReply;
    rule.count = 0;
    m_peer.faults().add(rule);
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("U1"), 4), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    // Up to 121 fake seconds for the provider to stop waiting and start checking. The loop can
    // also simply run out, so the text is asserted again after it.
    for (int i = 0; i < 121 && !m_host->texts().contains(FiservProvider::checkingText); ++i) {
        m_clock->advance(1000);
        spinUntil([] { return false; }, 2);
    }
    ASSERT_TRUE(m_host->texts().contains(FiservProvider::checkingText));
    EXPECT_TRUE(m_host->buttons().contains(QStringLiteral("Retry")));
    // The sale stays open until someone chooses a button, since its outcome is unknown.
    EXPECT_FALSE(probe.done());
    ASSERT_TRUE(m_host->press(QStringLiteral("Close")));
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
    // Closing reports a code of its own, so the caller can tell "not known" from a decline.
    EXPECT_EQ(probe.value().responseCode, FiservProvider::unconfirmedCode);
    EXPECT_EQ(probe.value().responseText, FiservProvider::unconfirmedText);
    EXPECT_EQ(m_host->openCount(), 0);
    EXPECT_EQ(seen("purchase"), 1);
}

// The type letter of the terminal's last transaction decides which kind of result the response
// holds; X stands for a letter the provider does not know.
TEST_F(FiservProviderTest, QueriesNameTheTransactionType)
{
    struct Case {
        QChar type;
        QString expected;
    };
    const Case cases[] = {{QLatin1Char('P'), QStringLiteral("purchase")},
                          {QLatin1Char('R'), QStringLiteral("refund")},
                          {QLatin1Char('X'), QString()}};
    for (const Case &c : cases) {
        m_peer.setLastTransaction(QStringLiteral("Q-1"), c.type, 500, true);
        GetTxnRequest request;
        request.orderNo = QStringLiteral("ORDER-7");
        TaskProbe<GetTxnResponse> probe(m_provider.getTransactionAsync(request));
        drive(probe, 10);
        ASSERT_TRUE(probe.done());
        const GetTxnResponse &response = probe.value();
        EXPECT_EQ(response.type, c.expected);
        EXPECT_TRUE(response.txnRef.isEmpty());
        // The outer success flag and txnRef stay unset even when a transaction was found. Callers
        // have to look at result(), which is null for an unknown type.
        EXPECT_FALSE(response.success);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(response.result(), nullptr);
        } else {
            ASSERT_NE(response.result(), nullptr);
            EXPECT_EQ(response.result()->txnRef, QStringLiteral("Q-1"));
            EXPECT_DOUBLE_EQ(response.result()->amount, 5);
        }
        // The simulator is not reset between rounds, so requests pile up and the last one belongs
        // to this round.
        ASSERT_FALSE(m_peer.requests().isEmpty());
        EXPECT_EQ(m_peer.requests().last().invoiceNo, QStringLiteral("ORDER-7"));
        EXPECT_TRUE(m_peer.requests().last().txnRef.isEmpty());
    }
}

// A main and a backup terminal in one process keep their own addresses.
TEST_F(FiservProviderTest, LinklyMainAndFiservBackupEachReachTheirOwnTerminal)
{
    // Both terminals use the same host, so only the port separates them.
    LinklyPeer linklyPeer;
    ASSERT_TRUE(linklyPeer.listen());
    payment::linkly::LinklyProvider linkly;
    auto init = linkly.init(Json{{"host", "127.0.0.1"}, {"port", linklyPeer.port()}});
    // The second round matters: each provider is used again after the other has run, which would
    // reveal an address shared between them.
    for (int round = 0; round < 2; ++round) {
        TaskProbe<PurchaseResponse> main(
            linkly.purchaseAsync(sale(QStringLiteral("M%1").arg(round), 3), true, {}, {}));
        drive(main);
        ASSERT_TRUE(main.done());
        EXPECT_TRUE(main.value().transSuccess());
        TaskProbe<PurchaseResponse> backup(
            m_provider.purchaseAsync(sale(QStringLiteral("B%1").arg(round), 4), true, {}, {}));
        drive(backup);
        ASSERT_TRUE(backup.done());
        EXPECT_TRUE(backup.value().transSuccess());
        // Past the Linkly guard before the next round.
        m_clock->advance(31'000);
    }
    ASSERT_EQ(linklyPeer.ledger().size(), 2);
    ASSERT_EQ(m_peer.ledger().size(), 2);
    // The prefixes M and B show that no sale reached the other terminal; the sizes alone would not
    // notice two that were swapped.
    for (const SimCharge &charge : linklyPeer.ledger())
        EXPECT_TRUE(charge.posRef.startsWith(QLatin1Char('M')));
    for (const SimCharge &charge : m_peer.ledger())
        EXPECT_TRUE(charge.posRef.startsWith(QLatin1Char('B')));
}

} // namespace fiserv_provider_test
} // namespace

namespace {
namespace fiserv_settings_test {

using payment::fiserv::FiservProvider;

// A stand-alone coroutine, so its parameters live in its own frame and do not depend on the lambda
// that calls it. The pointer is not owned and must stay valid until the task ends.
QCoro::Task<> keepSettings(Json settings, std::optional<Json> *into)
{
    *into = std::move(settings);
    co_return;
}

// Has no ready provider: a new provider reads the stored settings, so each test creates its own
// after storage is set up.
class FiservSettingsTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // Both stores are process-wide and would carry settings over from earlier tests. They are
        // reset once the temp folder exists, and only then is LocalStorage initialised.
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
    }
    void TearDown() override
    {
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
};

TEST_F(FiservSettingsTest, SaveValidatesStoresAppliesAndCallsBack)
{
    FiservProvider provider;
    // Stays empty until the callback runs, which tells "never called" from "called with an empty
    // object".
    std::optional<Json> calledWith;
    // The configuration screen's map has neither member: the defaults show.
    awaitTask(provider.config(
        {}, [&](Json settings) { return keepSettings(std::move(settings), &calledWith); },
        Json::object()));
    // The same pointer is read again after a successful Save, so closing the dialog must not
    // destroy it.
    payment::NetworkSettingsDialog *dialog = provider.settingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->hostField()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog->portField()->text(), QStringLiteral("0"));

    // 300 is above the 255 an address part allows, and the port is empty. Both errors must show
    // after one press, and nothing may reach the callback.
    dialog->hostField()->setText(QStringLiteral("300.1.1.1"));
    dialog->portField()->setText(QString());
    ASSERT_TRUE(m_host->press(QStringLiteral("Save")));
    EXPECT_EQ(dialog->hostError(), QStringLiteral("Please enter valid IP address"));
    EXPECT_EQ(dialog->portError(), QStringLiteral("Please enter valid port"));
    EXPECT_FALSE(calledWith.has_value());

    // Blanks around the values are trimmed, and the port text becomes the number 8090 in the saved
    // settings.
    dialog->hostField()->setText(QStringLiteral(" 192.168.1.60 "));
    dialog->portField()->setText(QStringLiteral(" 8090 "));
    ASSERT_TRUE(m_host->press(QStringLiteral("Save")));
    // Saving finishes through the event loop, so the results are read only after it has drained.
    FakeClock::drainEvents();
    ASSERT_TRUE(calledWith.has_value());
    EXPECT_EQ(*calledWith, (Json{{"host", "192.168.1.60"}, {"port", 8090}}));
    EXPECT_EQ(provider.host(), QStringLiteral("192.168.1.60"));
    EXPECT_EQ(provider.port(), 8090);
    EXPECT_FALSE(dialog->isOpen());

    // A second provider without init() or config() gets the values, which proves they were stored
    // and not only applied to the first. It has them once the events are drained.
    FiservProvider later;
    FakeClock::drainEvents();
    EXPECT_EQ(later.host(), QStringLiteral("192.168.1.60"));
    EXPECT_EQ(later.port(), 8090);
}

TEST_F(FiservSettingsTest, InitRefusesSettingsWithoutTextHostAndWholePort)
{
    FiservProvider provider;
    // Each entry breaks one rule: no members at all, a host that is a number, a port given as
    // text, and a missing port. "80" is refused although it could be converted.
    const Json bad[] = {Json::object(), Json{{"host", 5}, {"port", 1}},
                        Json{{"host", "1.2.3.4"}, {"port", "80"}}, Json{{"host", "1.2.3.4"}}};
    for (const Json &settings : bad)
        EXPECT_THROW(awaitTask(provider.init(settings)), PosError) << PosJson::dump(settings).toStdString();
}

} // namespace fiserv_settings_test
} // namespace
