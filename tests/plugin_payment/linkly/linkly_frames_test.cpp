/*
 * Tests the Linkly wire layer in both directions: requests are built into fixed-width frames, and
 * incoming bytes are cut into frames, sorted by kind and decoded into typed responses. A frame is
 * "#", four digits giving the length of the whole frame, then a body whose fields sit at fixed
 * positions. Incoming data goes through FrameReassembler::feed, ResponseParser::getResponseType
 * and stringToResponse, in that order, and purchase-analysis text then goes to
 * LinklyProvider::surchargeOf. The tests share a fixture with a fake clock, which drives both
 * dates and log throttling, and with a reader for the log files. Hand-written tables cover the
 * field rules, and a mutation run checks that damaged input keeps to them.
 */
#include "extensions/field_extensions.h"
#include "linkly_wire.h"
#include "support/fake_clock.h"
#include "support/mutation/byte_mutator.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"
#include "vendors/linkly/linkly_provider.h"
#include "vendors/linkly/linkly_requests.h"
#include "vendors/linkly/linkly_responses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

namespace {
namespace linkly_frames_test {

using namespace payment;
using namespace payment::linkly;

// Holds the clock still so that dates and the once-a-second log limit are repeatable; a test moves
// time on by calling advance on m_clock.
class LinklyFramesTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        // Reset before the base class takes down its set-up, so the logger does not outlive it.
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    // Returns the text of the log files joined in directory order. Tests that care about new lines
    // take a copy first and later look past its length, which works as long as the log just grows
    // between the two calls.
    QString dayLog()
    {
        // Lines still waiting in the file output would be missing from the files read below.
        LogHelper::instance().fileOutput().flush();
        QString all;
        const QDir folder(QDir(AppFolders::documents()).filePath("qiv_plugin_payment"));
        for (const QString &name : folder.entryList({QStringLiteral("*.log")})) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(file.readAll());
        }
        return all;
    }
    // 2026-06-15 10:20:30 in Berlin.
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 6, 15), QTime(8, 20, 30), Qt::UTC)};
};

// Sets both type fields together because a frame carries the type letter twice, at body positions
// 4 and 132. A test that changes the type has to change both, as the refund below does.
TxnRequest purchase(double amount, const QString &ref)
{
    TxnRequest request;
    request.txnType = request.txnType2 = QStringLiteral("P");
    request.amtPurchase = amount;
    request.txnRef = ref;
    return request;
}

TEST_F(LinklyFramesTest, APurchaseFrameIsTheFixedLayoutByteForByte)
{
    const QString frame = RequestBuilder::requestToString(purchase(12.34, QStringLiteral("A1")));
    // The body is 156 characters and the five in front of it bring the frame to 161. The amount is
    // 12.34 in cents, zero-filled to nine digits at body position 16, and the reference is
    // blank-filled to sixteen at position 31.
    const QString expected = QStringLiteral("#0161M000P00000000000000001234000000A1") +
                             QString(14, ' ') + QStringLiteral("00") + QString(1, ' ') +
                             QString(64, ' ') + QString(1, ' ') + QStringLiteral("00") +
                             QString(12, ' ') + QStringLiteral("AUD") + QStringLiteral("P") +
                             QString(20, ' ') + QStringLiteral("000");
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(frame.size(), 161);

    TxnRequest refund = purchase(5, QStringLiteral("R9"));
    refund.txnType = refund.txnType2 = QStringLiteral("R");
    refund.currencyCode = QStringLiteral("NZDX");
    const QString refundFrame = RequestBuilder::requestToString(refund);
    EXPECT_TRUE(refundFrame.startsWith(QStringLiteral("#0161M000R00")));
    // The extra 5 skips "#" and the length digits. The currency is cut to three letters, so "NZDX"
    // leaves "NZD" and the type letter follows at once, with no later field pushed along.
    EXPECT_EQ(refundFrame.mid(5 + 129, 4), QStringLiteral("NZDR"));
}

TEST_F(LinklyFramesTest, FieldsHoldTheirWidthsOrTheBuildFails)
{
    // A reference that is too long is cut to sixteen characters, but an amount that does not fit
    // makes the build fail. 9999999.99 fills the nine digits exactly and 10000000.00 would need
    // ten. 12.345 is refused because it is not a whole number of cents, while 1.15, which binary
    // floating point cannot hold exactly, still gives 115.
    const struct {
        double amount;
        const char *ref;
        const char *amountField; // empty: the build fails
        const char *refField;
    } cases[] = {
        {0, "A1", "000000000", "A1              "},
        {9999999.99, "1234567890123456", "999999999", "1234567890123456"},
        {1.15, "12345678901234567890", "000000115", "1234567890123456"},
        {0.29, "x", "000000029", "x               "},
        {10000000.00, "A1", "", ""},
        {12.345, "A1", "", ""},
    };
    for (const auto &c : cases) {
        if (*c.amountField == '\0') {
            EXPECT_THROW(RequestBuilder::requestToString(purchase(c.amount, c.ref)), PosError)
                << c.amount;
            continue;
        }
        const QString frame = RequestBuilder::requestToString(purchase(c.amount, c.ref));
        // The length digits count the whole frame, including "#" and themselves.
        EXPECT_EQ(frame.mid(1, 4).toInt(), frame.size());
        EXPECT_EQ(frame.mid(5 + 16, 9), QString::fromUtf8(c.amountField)) << c.amount;
        EXPECT_EQ(frame.mid(5 + 31, 16), QString::fromUtf8(c.refField)) << c.ref;
    }
    try {
        // The number has ten digits for a width of nine. Padding refuses it rather than dropping a
        // digit, which would change the amount.
        IntegerExtension::padLeft(1000000000, 9);
        ADD_FAILURE();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("The number '1000000000' cannot fit in a padded string of length:9"));
    }
}

TEST_F(LinklyFramesTest, LastTransactionQueriesCarryTheReferenceWhenThereIsOne)
{
    LastTxnRequest empty;
    // Without a reference the frame ends after the fixed part, at 11 characters, instead of
    // carrying sixteen blanks. With one it grows by the full field: 11 + 16 = 27.
    EXPECT_EQ(RequestBuilder::requestToString(empty), QStringLiteral("#0011N00000"));
    LastTxnRequest named;
    named.txnRef = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(RequestBuilder::requestToString(named),
              QStringLiteral("#0027N00000ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(RequestBuilder::receiptAck, QStringLiteral("#00073 "));
    EXPECT_EQ(code(RequestCommandCode::Monitoring), QStringLiteral("|"));
    EXPECT_EQ(RequestCommandCodeExt().displayName(RequestCommandCode::Heartbeat),
              QStringLiteral("RequestCommandCode.Heartbeat"));
}

TEST_F(LinklyFramesTest, TheReassemblerCutsByLengthWhateverTheReadsLookLike)
{
    linkly_wire::Result result;
    result.txnRef = QStringLiteral("A1");
    const QByteArray txn = linkly_wire::frame(linkly_wire::transactionBody(result));
    const QByteArray header = linkly_wire::frame(linkly_wire::receiptHeaderBody('M'));
    // A "#" inside a receipt's text is text, not a frame start.
    const QByteArray receipt =
        linkly_wire::frame(linkly_wire::receiptTextBody("TOTAL #2 AUD 12.34"));

    // Each row feeds its reads to a fresh reassembler and compares the joined output. The reads
    // cut frames inside the length digits and inside the body, or run several together, and the
    // frames must come out the same.
    const struct {
        const char *name;
        QList<QByteArray> reads;
        QList<QByteArray> frames;
    } cases[] = {
        {"one frame a read", {header, receipt, txn}, {header, receipt, txn}},
        {"split across reads", {txn.left(3), txn.mid(3, 100), txn.mid(103)}, {txn}},
        {"joined", {header + receipt + txn}, {header, receipt, txn}},
        {"joined and split",
         {header + receipt.left(9), receipt.mid(9) + txn},
         {header, receipt, txn}},
        {"garbage before", {"\x01\x02garbage" + txn}, {txn}},
        {"unreadable length", {QByteArray("#00a7M0") + header}, {header}},
    };
    for (const auto &c : cases) {
        FrameReassembler reassembler;
        QList<QByteArray> frames;
        for (const QByteArray &read : c.reads)
            frames += reassembler.feed(read);
        EXPECT_EQ(frames, c.frames) << c.name;
        // Nothing may stay behind once the last frame is out, or it would be taken as the start of
        // the next one.
        EXPECT_EQ(reassembler.buffered(), 0) << c.name;
    }
    // The two lines come from the garbage row and the unreadable-length row. The clock has not
    // moved between them, so the one-second limit on these lines belongs to each reassembler and
    // is not shared.
    EXPECT_EQ(dayLog().count(QStringLiteral("Linkly: skipped")), 2);

    // 1 MB of "#" in one read: each "#" starts no frame. The work is one pass
    // with one log line, where dropping a byte at a time from the front logged
    // a line per byte and cost the square of the read. The frame after the
    // run still arrives, and the cap holds within the read.
    {
        const QString before = dayLog();
        FrameReassembler reassembler;
        EXPECT_TRUE(reassembler.feed(QByteArray(1024 * 1024, '#')).isEmpty());
        // Up to four bytes may stay, since "#" and its length digits take five and a shorter tail
        // cannot be judged yet.
        EXPECT_LE(reassembler.buffered(), 4);
        EXPECT_EQ(reassembler.feed(QByteArray(1024 * 1024, '#') + txn), QList<QByteArray>{txn});
        EXPECT_EQ(reassembler.buffered(), 0);
        // Within the second of the first line the count waits for the next.
        EXPECT_EQ(dayLog().mid(before.size()).count(QStringLiteral("Linkly: skipped")), 1);
        m_clock->advance(1000);
        // These three bytes start a good frame and are not skipped themselves; the call gives the
        // reassembler a chance to log the count it was holding back, now that a second has passed.
        EXPECT_TRUE(reassembler.feed(txn.left(3)).isEmpty());
        const QString logged = dayLog().mid(before.size());
        EXPECT_EQ(logged.count(QStringLiteral("Linkly: skipped")), 2);
        // The first read kept its last 4 bytes, so the first line covered 1048572. Those 4 plus
        // the 1048576 of the second read make 1048580, which shows that bytes held back from the
        // log are still counted.
        EXPECT_TRUE(logged.contains(QStringLiteral("skipped 1048580 bytes")))
            << logged.toStdString();
    }

    // A stream of noise never grows the buffer past its bound.
    FrameReassembler flooded;
    // Each read announces 9999 bytes but brings 4101, so no frame is complete on the read that
    // starts it and the buffer has to hold a partial one.
    for (int i = 0; i < 40; ++i)
        flooded.feed(QByteArray("#9999") + QByteArray(4 * 1024, 'x'));
    EXPECT_LE(flooded.buffered(), FrameReassembler::maxBuffered);
}

TEST_F(LinklyFramesTest, ATransactionAnswerDecodesEveryField)
{
    linkly_wire::Result wire;
    wire.success = true;
    wire.txnRef = QStringLiteral("A1");
    wire.purchaseCents = 1234;
    wire.tipCents = 200;
    wire.authCode = 123456;
    wire.stan = 42;
    wire.cardName = 9;
    const QString frame = QString::fromUtf8(linkly_wire::frame(linkly_wire::transactionBody(wire)));
    // Stops the test here on a wrong kind; the std::get below would otherwise fail with a less
    // telling exception.
    ASSERT_EQ(ResponseParser::getResponseType(frame), ResponseType::transaction);
    ResponseParser parser;
    const auto response =
        std::get<TxnResponse>(parser.stringToResponse(ResponseType::transaction, frame));
    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.responseCode, QStringLiteral("00"));
    // Text fields keep the blanks that fill their width. The reference is trimmed by the test, not
    // by the parser.
    EXPECT_EQ(response.responseText, QStringLiteral("APPROVED            "));
    EXPECT_DOUBLE_EQ(response.amtPurchase, 12.34);
    EXPECT_DOUBLE_EQ(response.amtTip, 2);
    EXPECT_EQ(response.authCode, 123456);
    EXPECT_EQ(response.txnRef.trimmed(), QStringLiteral("A1"));
    EXPECT_EQ(response.stan, 42);
    EXPECT_EQ(response.cardName, 9);
    EXPECT_EQ(response.purchaseAnalysisData, QString());
    ASSERT_TRUE(response.date.has_value());
    EXPECT_EQ(*response.date, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    // "ddMM": this year at the clock's time of day.
    ASSERT_TRUE(response.dateSettlement.has_value());
    // The time of day comes from the clock: 08:20:30 UTC is 10:20:30 in Berlin in June. The wire
    // gives day and month, and the year 2026 is the clock's as well.
    EXPECT_EQ(*response.dateSettlement, QDateTime(QDate(2026, 12, 31), QTime(10, 20, 30)));

    const Json json = response.toJson();
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    // A vector keeps the order, so this pins the sequence of the keys as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"txnType",
                                              "merchant",
                                              "cardType",
                                              "cardName",
                                              "rrn",
                                              "dateSettlement",
                                              "amtCash",
                                              "amtPurchase",
                                              "amtTip",
                                              "authCode",
                                              "txnRef",
                                              "pan",
                                              "dateExpiry",
                                              "track2",
                                              "accountType",
                                              "txnFlags",
                                              "balanceReceived",
                                              "availableBalance",
                                              "clearedFundsBalance",
                                              "success",
                                              "responseCode",
                                              "responseText",
                                              "date",
                                              "catid",
                                              "caid",
                                              "stan",
                                              "purchaseAnalysisData"}));
    const QString text = PosJson::dump(json);
    // The full card number and the expiry must not appear anywhere in the dumped text, whichever
    // field might carry them. The masked number keeps its last four digits.
    EXPECT_FALSE(text.contains(QStringLiteral("4111111111111111")));
    EXPECT_FALSE(text.contains(QStringLiteral("2512")));
    EXPECT_EQ(json["pan"], "************1111");
}

TEST_F(LinklyFramesTest, FieldsReadFlagsNumbersAndDatesByTheirRules)
{
    // Body positions of the transaction answer's fields.
    const auto withField = [](int at, const QString &value) {
        linkly_wire::Result wire;
        QString body = QString::fromUtf8(linkly_wire::transactionBody(wire));
        body.replace(at, value.size(), value);
        return QString::fromUtf8(linkly_wire::frame(body.toUtf8()));
    };
    ResponseParser parser;
    const auto decode = [&](const QString &frame) {
        return std::get<TxnResponse>(parser.stringToResponse(ResponseType::transaction, frame));
    };
    const struct {
        const char *flag;
        bool value;
    } flags[] = {{"Y", true}, {"1", true}, {"0", false}, {"N", false}, {"y", false}};
    // The success flag is at body position 2. "1" and capital "Y" are the values that read as
    // true; a small "y" does not, so case matters.
    for (const auto &c : flags)
        EXPECT_EQ(decode(withField(2, QString::fromUtf8(c.flag))).success, c.value) << c.flag;

    // Amounts are digits with blanks around them, and a point; anything
    // else reads 0, so an exponent or a sign never makes an amount.
    const struct {
        // Values are nine characters, the width of the field. A point is kept and the number is
        // still in cents: "00012.345" is 12.345 cents, or 0.12345. The text with a zero character
        // is given its length because the literal would otherwise end there, and it is split in
        // two because "\0" followed by "1234" would be read as the octal escape "\012".
        QString field;
        double amount;
    } amounts[] = {
        {QString(9, ' '), 0},
        {QStringLiteral("  1234   "), 12.34},
        {QStringLiteral("000001234"), 12.34},
        {QStringLiteral("00012.345"), 0.12345},
        {QStringLiteral("0002e0000"), 0},
        {QStringLiteral("00001e-40"), 0},
        {QStringLiteral("-00000100"), 0},
        {QStringLiteral("+00000100"), 0},
        {QStringLiteral("00001 234"), 0},
        {QStringLiteral("0000\t1234"), 0},
        {QString::fromLatin1("0000\0"
                             "1234",
                             9),
         0},
        {QStringLiteral("0x0000100"), 0},
    };
    for (const auto &c : amounts) {
        EXPECT_DOUBLE_EQ(decode(withField(44, c.field)).amtPurchase, c.amount)
            << c.field.toStdString();
        // The tip field at 53 follows the purchase field at 44 and must obey the same rules.
        EXPECT_DOUBLE_EQ(decode(withField(53, c.field)).amtTip, c.amount) << c.field.toStdString();
    }
    // The authorisation code is six characters at position 62. A letter or a sign makes the whole
    // field 0, not just the part after it, while blanks around the digits are allowed.
    EXPECT_EQ(decode(withField(62, QStringLiteral("12ab56"))).authCode, 0);
    EXPECT_EQ(decode(withField(62, QStringLiteral("-12345"))).authCode, 0);
    EXPECT_EQ(decode(withField(62, QStringLiteral(" 1234 "))).authCode, 1234);

    const QString logBefore = dayLog();
    // A blank settlement date leaves the value unset and logs one line; the rest of the answer
    // still decodes.
    EXPECT_FALSE(decode(withField(117, QStringLiteral("    "))).dateSettlement.has_value());
    EXPECT_EQ(dayLog().mid(logBefore.size()).count(QStringLiteral("Invalid date field")), 1);

    // Purchase-analysis data runs to the end.
    EXPECT_EQ(decode(withField(254, QStringLiteral("009SUR003150"))).purchaseAnalysisData,
              QStringLiteral("009SUR003150"));
    // Too short for the fixed fields: no record.
    const QString full = withField(0, QStringLiteral("M"));
    // A frame that is too short and an empty text fail with different error types. The mutation
    // test below relies on the first being a PosError.
    EXPECT_THROW(parser.stringToResponse(ResponseType::transaction, full.left(200)), PosError);
    EXPECT_THROW(parser.stringToResponse(ResponseType::transaction, QString()), ArgumentError);
}

TEST_F(LinklyFramesTest, TheSurchargeTagIsThreeLengthDigitsAndThatManyDigitsOfCents)
{
    // In "009SUR003150" the length is 003 and the digits 150, giving 1.50. "SUR0051234500" takes
    // five digits, 12345, and ignores the rest. "SUR00315" promises three digits and has two, so
    // it gives 0, as does a length of zero. Blanks are refused inside the counted digits, although
    // an amount field allows them around its own.
    const struct {
        QString data;
        double surcharge;
    } cases[] = {
        {QStringLiteral("009SUR003150"), 1.50},
        {QStringLiteral("SUR0051234500"), 123.45},
        {QStringLiteral("000"), 0},
        {QStringLiteral("SUR003 15"), 0},
        {QStringLiteral("SUR00315 "), 0},
        {QStringLiteral("SUR0031\r5"), 0},
        {QString::fromLatin1("SUR0031\0"
                             "5",
                             8),
         0},
        {QStringLiteral("SUR003-15"), 0},
        {QStringLiteral("SUR0031e2"), 0},
        {QStringLiteral("SUR 03150"), 0},
        {QStringLiteral("SUR-03150"), 0},
        {QStringLiteral("SUR00315"), 0},
        {QStringLiteral("SUR000"), 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(LinklyProvider::surchargeOf(c.data), c.surcharge) << c.data.toStdString();
}

// The simulator's frames, mutated and cut into reads: nothing throws but the
// parser's own clean refusal, the buffer stays within its cap, and a result
// reads as a success only when its flag says so, with amounts that are
// digits in their fields and never below zero.
TEST_F(LinklyFramesTest, MutatedFramesNeverThrowNorReadAsApprovedUnlessTheFlagSaysSo)
{
    // Seeds cover both outcomes of both transaction answers, two receipt frames and one kind the
    // parser does not know, so mutations start from every branch of the loop below.
    QList<QByteArray> valid;
    for (const bool success : {true, false}) {
        linkly_wire::Result wire;
        wire.success = wire.lastTransactionSuccess = success;
        wire.txnRef = QStringLiteral("M-1");
        wire.purchaseCents = 1234;
        wire.tipCents = 200;
        wire.cashCents = 1000;
        wire.purchaseAnalysisData = QStringLiteral("009SUR003150");
        valid += {linkly_wire::frame(linkly_wire::transactionBody(wire)),
                  linkly_wire::frame(linkly_wire::lastTransactionBody(wire))};
    }
    valid += {linkly_wire::frame(linkly_wire::receiptHeaderBody('C')),
              linkly_wire::frame(linkly_wire::receiptTextBody("TOTAL AUD 12.34\nSIGN:")),
              QByteArray("#0008S0x")};
    const int count = ByteMutator::count(20'000);
    ByteMutator mutator(valid);
    mutator.announce("Linkly frames", count);
    // Mirrors the amount rule loosely: it checks which characters are in the field, not how they
    // are arranged. That is enough to catch an amount read from a sign or an exponent.
    const auto digitsField = [](const QString &body, int at) {
        const QString field = body.mid(at, 9);
        return std::all_of(field.begin(), field.end(), [](QChar c) {
            return c == u' ' || c == u'.' || (c >= u'0' && c <= u'9');
        });
    };
    // One reassembler and one parser serve the whole run, so the remains of a damaged input meet
    // the start of the next one, as on a live connection.
    FrameReassembler reassembler;
    ResponseParser parser;
    int approved = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray input = mutator.next();
        for (const QByteArray &read : mutator.reads(input)) {
            QList<QByteArray> frames;
            // Cutting frames may not throw at all, whatever the bytes; a refusal is allowed
            // further down, when a frame is decoded.
            ASSERT_NO_THROW(frames = reassembler.feed(read));
            ASSERT_LE(reassembler.buffered(), FrameReassembler::maxBuffered);
            for (const QByteArray &bytes : frames) {
                const QString frame = FrameReassembler::decode(bytes);
                const std::optional<ResponseType> kind = ResponseParser::getResponseType(frame);
                if (!kind)
                    continue;
                Response response;
                try {
                    response = parser.stringToResponse(*kind, frame);
                } catch (const PosError &) {
                    continue; // too short for its fields: the provider keeps waiting
                }
                const QString body = frame.mid(5);
                // The last-transaction answer has a second success flag at position 3, which moves
                // its later fields along by one. Its purchase amount is therefore at 45 instead of
                // 44.
                const int shift = *kind == ResponseType::getLastTransaction ? 1 : 0;
                // Stays null for receipts, which have no amounts or flags to check and are passed
                // over below.
                const TxnFields *fields = nullptr;
                bool success = false;
                QString analysis;
                if (const auto *txn = std::get_if<TxnResponse>(&response)) {
                    fields = txn;
                    success = txn->success;
                    analysis = txn->purchaseAnalysisData;
                } else if (const auto *last = std::get_if<LastTxnResponse>(&response)) {
                    fields = last;
                    // Both flags are needed: one for the query itself and one for the transaction
                    // it reports.
                    success = last->success && last->lastTransactionSuccess;
                    analysis = last->purchaseAnalysisData;
                }
                if (!fields)
                    continue;
                // Shown when a check fails. A frame may have begun in an earlier input, so these
                // bytes alone may not reproduce it.
                const std::string shown = input.toHex().toStdString();
                const auto flagSet = [&body](int at) {
                    return body.at(at) == u'1' || body.at(at) == u'Y';
                };
                // The check runs one way: a reported success must have its flags in the raw body.
                // A set flag that is not reported as a success goes unnoticed here.
                if (success) {
                    ++approved;
                    ASSERT_TRUE(flagSet(2) && (shift == 0 || flagSet(3))) << shown;
                }
                for (const auto &[amount, at] :
                     {std::pair{fields->amtCash, 35}, std::pair{fields->amtPurchase, 44},
                      std::pair{fields->amtTip, 53}}) {
                    ASSERT_GE(amount, 0) << shown;
                    ASSERT_TRUE(amount == 0 || digitsField(body, at + shift)) << shown;
                }
                ASSERT_GE(LinklyProvider::surchargeOf(analysis), 0) << shown;
            }
        }
    }
    // Without at least one approved result the flag check above would have passed without being
    // run.
    EXPECT_GT(approved, 0);

    // A terminal that sends nothing but "#", a few bytes a read: the skipped
    // bytes are counted and logged at most once a second, so the day log
    // gets a line or two, not one a read, and the work stays linear.
    const QString before = dayLog();
    FrameReassembler flooded;
    // A fixed seed repeats the same read sizes on a given standard library.
    std::mt19937 sizes(20261230);
    QElapsedTimer took;
    took.start();
    qsizetype fed = 0;
    int reads = 0;
    // Reads average 4 bytes, so 1 MB takes about 262,000 of them. The clock moves on a second
    // after every 100,000, about twice in the run, which leads to roughly three log lines and
    // leaves room within the limits of 1 and 5.
    for (int n = 0; fed < 1024 * 1024; fed += n, ++reads) {
        n = int(std::uniform_int_distribution<>(1, 7)(sizes));
        ASSERT_TRUE(flooded.feed(QByteArray(n, '#')).isEmpty());
        // The bound is checked after each read, since a buffer that grew and was emptied later
        // would pass a check at the end.
        ASSERT_LE(flooded.buffered(), 4);
        if (reads % 100'000 == 99'999)
            m_clock->advance(1000);
    }
    // Real time, not the fake clock's. It is printed for the reader and not checked, so a slow
    // machine does not fail the test.
    const qint64 elapsed = took.elapsed();
    std::printf("1 MB of \"#\" in %d reads framed in %lld ms\n", reads, qint64(elapsed));
    const qsizetype lines = dayLog().mid(before.size()).count(QStringLiteral("Linkly: skipped"));
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 5);
}

TEST_F(LinklyFramesTest, LastTransactionTrainingModeAndReceiptsAndKindsNotDecoded)
{
    ResponseParser parser;
    // Training mode is read from the transaction type: capital "P" and "R" are live, while a small
    // "r" is training and comes back as "R". A blank and "1" also count as training and come back
    // unchanged.
    const struct {
        char type;
        bool training;
        const char *read;
    } cases[] = {
        {'P', false, "P"}, {'R', false, "R"}, {'r', true, "R"}, {' ', true, " "}, {'1', true, "1"}};
    for (const auto &c : cases) {
        linkly_wire::Result wire;
        wire.success = wire.lastTransactionSuccess = true;
        wire.txnType = QLatin1Char(c.type);
        wire.txnRef = QStringLiteral("B7");
        const QString frame =
            QString::fromUtf8(linkly_wire::frame(linkly_wire::lastTransactionBody(wire)));
        ASSERT_EQ(ResponseParser::getResponseType(frame), ResponseType::getLastTransaction);
        const auto last = std::get<LastTxnResponse>(
            parser.stringToResponse(ResponseType::getLastTransaction, frame));
        EXPECT_EQ(last.isTrainingMode, c.training) << c.type;
        EXPECT_EQ(last.txnType, QString::fromUtf8(c.read)) << c.type;
        EXPECT_TRUE(last.lastTransactionSuccess);
        EXPECT_EQ(last.txnRef.trimmed(), QStringLiteral("B7"));
        EXPECT_TRUE(last.bankDateTime.has_value());
    }

    const QString header =
        QString::fromUtf8(linkly_wire::frame(linkly_wire::receiptHeaderBody('M')));
    const QString text = QString::fromUtf8(
        linkly_wire::frame(linkly_wire::receiptTextBody("  MERCHANT COPY\nTOTAL")));
    // The header has to go through the same parser before the text, because the parser remembers
    // the receipt type from it. After the text frame lastReceiptType still gives "M".
    const auto first =
        std::get<ReceiptResponse>(parser.stringToResponse(ResponseType::receipt, header));
    EXPECT_TRUE(first.isHeader);
    const auto second =
        std::get<ReceiptResponse>(parser.stringToResponse(ResponseType::receipt, text));
    EXPECT_FALSE(second.isHeader);
    // The blanks that centre a line and the line break are part of the receipt and are kept.
    EXPECT_EQ(second.receiptText, QStringLiteral("  MERCHANT COPY\nTOTAL"));
    EXPECT_EQ(parser.lastReceiptType(), QStringLiteral("M"));

    // An unknown kind and a frame with no body give no value instead of throwing, so a caller can
    // skip them before decoding.
    EXPECT_FALSE(ResponseParser::getResponseType(QStringLiteral("#0008S0x")).has_value());
    EXPECT_FALSE(ResponseParser::getResponseType(QStringLiteral("#0005")).has_value());
}

} // namespace linkly_frames_test
} // namespace
