/*
 * Checks how a terminal's receipt lines become text forty columns wide. The first test pins
 * formatLine and centerLine with literal blanks, and later tests build their expected text from
 * these two helpers, so a failure there is worth reading first. receiptOf packs short Line entries
 * into a PaymentReceipt, and generateFormattedReceipt turns that into rows or throws PosError when
 * a text cannot be decoded.
 */
#include "utils/string_helper.h"
#include "vendors/adyen/nexo_messages.h"

#include <gtest/gtest.h>

namespace {
namespace adyen_receipt_test {

using namespace payment::adyen;
using payment::StringHelper::centerLine;
using payment::StringHelper::characterCount;
using payment::StringHelper::formatLine;

struct Line {
    QString text;
    bool endOfLine = true;
};

PaymentReceipt receiptOf(const QList<Line> &lines, bool signature = false)
{
    PaymentReceipt receipt;
    receipt.documentQualifier = "CashierReceipt";
    receipt.outputContent.outputFormat = "Text";
    for (const Line &line : lines) {
        OutputText text;
        text.text = line.text;
        text.endOfLineFlag = line.endOfLine;
        receipt.outputContent.outputText.append(text);
    }
    receipt.requiredSignatureFlag = signature;
    return receipt;
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

TEST(AdyenReceipt, TheRowOperationsFillFortyColumns)
{
    const QString name28 = "ABCDEFGHIJKLMNOPQRSTUVWXYZab";
    // The value keeps its full width with two blanks before it, and the name gets the rest. For a
    // value of 12 characters the room is 40 - 2 - 12 = 26, so the 28 letters are cut to 23 plus
    // three dots. Centring pads on the left by half the free columns, rounded down: 8 characters
    // get 16 blanks, 39 get none, and 41 stay uncut.
    const struct {
        QString row;
        QString expected;
    } cases[] = {
        {formatLine("Card", "VISA"), "Card" + blanks(30) + "  VISA"},
        {formatLine(name28, "123456789012"), name28.left(23) + "...  123456789012"},
        // A name of exactly the room left is neither cut nor padded.
        {formatLine(name28.left(26), "123456789012"), name28.left(26) + "  123456789012"},
        {centerLine("12345678"), blanks(16) + "12345678"},
        {centerLine(QString(39, 'x')), QString(39, 'x')},
        {centerLine(QString(41, 'x')), QString(41, 'x')},
        {centerLine(""), blanks(20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(c.row, c.expected);
    }
    EXPECT_EQ(formatLine(name28, "123456789012").size(), 40);
}

TEST(AdyenReceipt, LinesBecomeRowsByKeyNameAndValue)
{
    // The notice has 26 characters, hence (40 - 26) / 2 = 7 blanks before it. ABC and DEF are
    // centred separately and then joined, so that row is 42 characters long.
    const struct {
        const char *name;
        QList<Line> lines;
        bool signature;
        QString expected;
    } cases[] = {
        {"a filler whatever its name", {{"key=filler&name=x&value=y"}}, false,
         QString(40, '-') + "\n"},
        {"a blank from %20 and from +", {{"name=Card%20type&value=debit+card"}}, false,
         formatLine("Card type", "debit card") + "\n"},
        {"a value alone is centred", {{"key=x&value=APPROVED"}}, false,
         centerLine("APPROVED") + "\n"},
        {"a name alone is centred", {{"name=Thank+you"}}, false, centerLine("Thank you") + "\n"},
        {"an empty line", {{"key=empty"}}, false, "\n"},
        {"a line without its end joins the next",
         {{"value=ABC", false}, {"value=DEF"}}, false,
         centerLine("ABC") + centerLine("DEF") + "\n"},
        {"the signature notice ends without a break", {{"name=Sign"}}, true,
         centerLine("Sign") + "\n" + blanks(7) + "*** Signature Required ***"},
        {"no lines", {}, false, ""},
        {"no lines, signature", {}, true, blanks(7) + "*** Signature Required ***"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receiptOf(c.lines, c.signature).generateFormattedReceipt(), c.expected);
    }
}

TEST(AdyenReceipt, TheTerminalsEuroTotalIsRightAlignedCountingCharacters)
{
    const QString row = receiptOf({{"key=total&name=TOTAL&value=%e2%82%ac%c2%a01.00"}})
                            .generateFormattedReceipt();
    // Nine bytes in UTF-8 but six characters: the padding is 40 - 5 - 6 = 29 blanks, where
    // counting bytes would leave 26. The literal is split because the digit 1 would otherwise be
    // taken into the hex escape before it.
    const QString value = QString::fromUtf8("\xe2\x82\xac\xc2\xa0" "1.00");
    EXPECT_EQ(row, "TOTAL" + blanks(40 - 5 - 6) + value + "\n");
    EXPECT_EQ(characterCount(row.trimmed()), 40);
    // Escapes in lower case read as in upper case.
    EXPECT_EQ(receiptOf({{"name=a%2fb%3Ac"}}).generateFormattedReceipt(), centerLine("a/b:c") + "\n");
}

TEST(AdyenReceipt, TextThatCannotBeReadFailsTheFormatting)
{
    // An escape needs two hex digits, the decoded bytes must be valid UTF-8, and a character
    // outside ASCII has to arrive escaped.
    for (const QString &text :
         {QStringLiteral("name=100%"), QStringLiteral("name=%zz"), QStringLiteral("value=%ff%fe"),
          QString::fromUtf8("name=caf\xc3\xa9")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(receiptOf({{text}}).generateFormattedReceipt(), PosError);
    }
}

} // namespace adyen_receipt_test
} // namespace
