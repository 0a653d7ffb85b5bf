#include "modules/sale/loyalty/giftcard/amount_input_validator.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace amount_input_validator_test {

// What the field shows after typing the keys one by one into an empty field.
QString typed(double max, const QString &keys)
{
    QLineEdit field;
    AmountInputValidator rule(max);
    field.setValidator(&rule);
    QTest::keyClicks(&field, keys);
    return field.text();
}

TEST(AmountInputValidatorTest, TheFieldKeepsOnlyAnAmountUpToTheMaximum)
{
    const struct {
        double max;
        const char *keys;
        const char *shown;
    } cases[] = {
        {30, "45", "30"},          // above the maximum: the maximum
        {100, "12.345", "12.34"},  // a third decimal never stays
        {100, "12.3.4", "12.34"},  // a second point is refused
        {100, "12.", "12."},       // a trailing point waits for its decimals
        {100, "1a2b", "12"},       // letters never appear
        {100, "-5", "5"},
        {29.9, "30", "29.9"},
        {100, ".", ""},
        {100, "007", "007"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typed(c.max, QString::fromLatin1(c.keys)), QString::fromLatin1(c.shown)) << c.keys;
}

TEST(AmountInputValidatorTest, AReplacedAmountPutsTheCursorAtItsEnd)
{
    AmountInputValidator rule(30);
    const struct {
        const char *input;
        QValidator::State state;
        const char *after;
        int pos;
    } cases[] = {
        {"45", QValidator::Acceptable, "30", 2},
        {"12.345", QValidator::Acceptable, "12.34", 5},
        {"", QValidator::Acceptable, "", 0},
        {"1..", QValidator::Invalid, "1..", 1},
        {"x", QValidator::Invalid, "x", 1},
    };
    for (const auto &c : cases) {
        QString input = QString::fromLatin1(c.input);
        int pos = 1;
        if (input.isEmpty())
            pos = 0;
        EXPECT_EQ(rule.validate(input, pos), c.state) << c.input;
        EXPECT_EQ(input, QString::fromLatin1(c.after)) << c.input;
        EXPECT_EQ(pos, c.pos) << c.input;
    }
}

} // namespace amount_input_validator_test
} // namespace
