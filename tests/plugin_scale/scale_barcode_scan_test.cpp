#include "barcode/scale_barcode_scan.h"
#include "barcode/short_dated_barcode_helper.h"
#include "support/mutation/byte_mutator.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {
namespace scale_barcode_scan_test {

std::optional<Decimal> dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

struct LabelCase {
    std::optional<qint64> first;
    std::optional<qint64> second;
    const char *text;
    std::optional<QString> code;
    std::optional<Decimal> price;
    std::optional<Decimal> quantity;
};

TEST(ScaleBarcodeScanTest, EveryFormatOfBothFamiliesAndTheShortDatedLabel)
{
    const std::nullopt_t none = std::nullopt;
    // Both shapes of the first family: 13 characters "02…" and 18 characters.
    const char *c13 = "0212345678901";
    const char *c18 = "900123456789012345";
    const LabelCase cases[] = {
        {none, none, "94412345012502512316", "12345", dec("12.50"), dec("1")},
        {none, none, "094412345012502512316", "12345", dec("12.50"), dec("1")},
        {5, none, "94412345012502512317", none, none, none},
        {5, none, "0212345012509", "12345", dec("12.50"), none},
        {5, none, "212345012509", "12345", dec("12.50"), none},
        {1, none, "0212345012509", "12345", none, dec("1.25")},
        {1, none, c13, "12345", none, dec("67.890")},
        {2, none, c13, "12345", dec("78.90"), none},
        {3, none, c13, "12345", dec("789.01"), none},
        {4, none, c13, "12345", dec("67.89"), none},
        {6, none, c13, "12345", dec("78.90"), none},
        {7, none, c13, "12345", none, none},
        {7, none, c18, "12345", none, dec("1.234")},
        {8, none, c13, "12345", dec("78.90"), dec("1")},
        {9, none, c13, "12345", dec("789.01"), dec("1")},
        {10, none, c13, "12345", dec("67.89"), dec("1")},
        {11, none, c13, "12345", dec("678.90"), dec("1")},
        {12, none, c13, "12345", dec("678.90"), dec("1")},
        {13, none, c13, "12345", none, none},
        // A label of the right shape with anything but digits is a misread.
        {5, none, "9A0123456789012345", none, none, none},
        {5, none, "0212A45B12509", none, none, none},
        {5, none, "21234`001509", none, none, none},
        {5, none,
         "0212345\x01"
         "12509",
         none, none, none},
        {5, none, "02123 5012509", none, none, none},
        {none, 1, "21234-0125090", none, none, none},
        {none, 1, "2123456-89012", none, none, none},
        {none, none, "944123450X2502512319", none, none, none},
        {5, none, "2123450015007", none, none, none},
        {5, 2, "2123450015007", "12345", none, dec("1.500")},
        {0, 1, "2123456789012", "12345", dec("789.01"), none},
        {none, 2, "2123450015007", "12345", none, dec("1.5")},
        {none, 3, "2123456789012", "23456", dec("789.01"), none},
        {none, 4, "2123456789012", "23456", none, dec("78.901")},
        {none, 5, "2123456789012", "23456", dec("890.12"), none},
        {none, 6, "2123456789012", "23456", none, dec("89.012")},
        {none, 7, "2123456789012", "12345", dec("6789.01"), none},
        {none, 8, "2123456789012", "12345", none, dec("678.901")},
        {none, 9, "2123456789012", none, none, none},
        {none, 2, "0212345012509", none, none, none},
        {none, none, "0212345012509", none, none, none},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.text)
                         .arg(c.first.value_or(-1))
                         .arg(c.second.value_or(-1))
                         .toStdString());
        const ScaleScanResult result = ScaleBarcodeScan(c.first, c.second)
                                           .startScanBarcode(QString::fromLatin1(c.text));
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.price, c.price);
        EXPECT_EQ(result.quantity, c.quantity);
    }
}

TEST(ScaleBarcodeScanTest, ShortDatedCheckDigitIsLeftAnchoredOverDigitsOnly)
{
    EXPECT_EQ(ShortDatedBarcodeHelper::_calculateCheckDigit("9441234501250251231"), "6");
    EXPECT_EQ(ShortDatedBarcodeHelper::_calculateCheckDigit(""), "0");
    EXPECT_FALSE(ShortDatedBarcodeHelper::parse("944123450125026"));
    EXPECT_FALSE(ShortDatedBarcodeHelper::parse("9451234501250251231"));
    // A letter or a NUL has no check-digit value: counted as 0 they let a
    // misread pass as a valid item at price 0 ("X" here) or at a price.
    const QByteArray bad[] = {"A1", "944123450X2502512",
                              QByteArray("9441234\0"
                                         "50125025123",
                                         19)};
    for (const QByteArray &code : bad) {
        const QString text = QString::fromLatin1(code);
        EXPECT_EQ(ShortDatedBarcodeHelper::_calculateCheckDigit(text), QString())
            << code.toHex().toStdString();
        for (char digit = '0'; digit <= '9'; ++digit)
            EXPECT_FALSE(ShortDatedBarcodeHelper::parse(text + QLatin1Char(digit)))
                << code.toHex().toStdString();
    }
}

// Labels of every format, mutated: whatever the scanner hands over, a result
// that names a product comes only from a code of digits, and a short-dated
// label only with its check digit right.
TEST(ScaleBarcodeScanTest, MutatedLabelsNameAProductOnlyWhenAllDigits)
{
    const QList<QByteArray> valid = {
        "94412345012502512316", "094412345012502512316", "0212345012509", "212345012509",
        "900123456789012345",   "2123450015007",         "2123456789012"};
    const int count = ByteMutator::count(100'000);
    ByteMutator mutator(valid);
    mutator.announce("scale-label barcodes", count);
    const auto checkDigitHolds = [](const QString &code) {
        int sum = 0;
        for (qsizetype i = 0; i + 1 < code.size(); ++i)
            sum += (code.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
        return code.back().unicode() - '0' == (10 - sum % 10) % 10;
    };
    const auto allDigits = [](const QString &text) {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                              [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    int named = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray input = mutator.next();
        if (input.size() > 64)
            continue; // a scanner's code; long runs are the frame tests' concern
        const QString text = QString::fromUtf8(input);
        const qint64 first = 1 + i % 12;
        const qint64 second = 1 + i % 8;
        ScaleScanResult result;
        ASSERT_NO_THROW(result =
                            ScaleBarcodeScan(i % 3 ? std::optional<qint64>(first) : std::nullopt,
                                             i % 2 ? std::optional<qint64>(second) : std::nullopt)
                                .startScanBarcode(text));
        if (const std::optional<ScaleScanResult> shortDated =
                ShortDatedBarcodeHelper::parse(text)) {
            const QString code = text.startsWith(QLatin1Char('0')) ? text.mid(1) : text;
            ASSERT_TRUE(allDigits(code) && checkDigitHolds(code)) << input.toHex().toStdString();
        }
        // The sales screen takes a result only with a code that is not empty.
        if (!result.code || result.code->isEmpty())
            continue;
        ++named;
        ASSERT_TRUE(allDigits(text)) << input.toHex().toStdString();
        ASSERT_TRUE(allDigits(*result.code)) << input.toHex().toStdString();
        for (const std::optional<Decimal> &value : {result.price, result.quantity})
            ASSERT_GE(value.value_or(Decimal()), Decimal()) << input.toHex().toStdString();
    }
    EXPECT_GT(named, 0);
}

} // namespace scale_barcode_scan_test
} // namespace
