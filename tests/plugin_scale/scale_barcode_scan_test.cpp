#include "barcode/scale_barcode_scan.h"
#include "barcode/short_dated_barcode_helper.h"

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
        {5, none, "9A0123456789012345", none, dec("567.89"), none},
        {5, none, "0212A45B12509", "12A45", none, none},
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

TEST(ScaleBarcodeScanTest, ShortDatedCheckDigitIsLeftAnchored)
{
    EXPECT_EQ(ShortDatedBarcodeHelper::_calculateCheckDigit("9441234501250251231"), "6");
    EXPECT_EQ(ShortDatedBarcodeHelper::_calculateCheckDigit("A1"), "7");
    EXPECT_EQ(ShortDatedBarcodeHelper::_calculateCheckDigit(""), "0");
    EXPECT_FALSE(ShortDatedBarcodeHelper::parse("944123450125026"));
    EXPECT_FALSE(ShortDatedBarcodeHelper::parse("9451234501250251231"));
    // A price that is no number reads 0.
    const QString noPrice = QStringLiteral("944123450X2502512");
    const QString withDigit = noPrice + ShortDatedBarcodeHelper::_calculateCheckDigit(noPrice);
    const std::optional<ScaleScanResult> result = ShortDatedBarcodeHelper::parse(withDigit);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, "123");
    EXPECT_EQ(result->price, Decimal());
}

} // namespace scale_barcode_scan_test
} // namespace
