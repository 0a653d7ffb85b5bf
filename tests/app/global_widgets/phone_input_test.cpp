/*
 * Covers phone numbers at two levels: the plain functions that check, split and clean them, and
 * the input widget that applies those rules while the user types. The function tests run through
 * tables of rows and need no window. The widget tests build an input with three countries and
 * collect the values it reports, so text, limit, counter and reported value can be compared after
 * each step.
 */
#include "global_widgets/phone_input/phone_input.h"

#include "app/global_widgets/widget_window_test.h"

#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace phone_input_test {

// An unknown code makes value() throw, so a mistyped country in a table fails its test instead of
// checking the wrong rules.
PhoneCountry country(const char *iso)
{
    return PhoneNumbers::countryOf(QString::fromLatin1(iso)).value();
}

TEST(PhoneNumbers, LengthsPerCountry)
{
    // zeroRule says whether a number with a leading zero may have one digit more than usual.
    struct Case {
        const char *iso;
        const char *text;
        bool zeroRule;
        bool accepted;
    };
    // The rows sit on both sides of the limits: nine digits for AU, 11 to 12 for CN and eight for
    // SG. With the zero rule "0412361789" passes at ten digits, while "04123617890" fails at
    // eleven.
    const Case cases[] = {
        {"AU", "412361789", false, true},    {"AU", "41236178", false, false},
        {"AU", "0412361789", false, false},  {"AU", "0412361789", true, true},
        {"AU", "04123617890", true, false},  {"CN", "1381234567", false, false},
        {"CN", "13812345678", false, true},  {"CN", "138123456789", false, true},
        {"CN", "1381234567890", false, false}, {"SG", "9123456", false, false},
        {"SG", "91234567", false, true},     {"SG", "912345678", false, false},
        {"JP", "9012345678", false, true},   {"NZ", "+2112345678", false, true},
        // Only digits are held to the lengths: grouped or empty text passes.
        {"AU", "0412 361 789", false, true}, {"AU", "", false, true},
        {"SG", "12-34", false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneNumbers::lengthAccepted(country(c.iso), QString::fromLatin1(c.text), c.zeroRule), c.accepted)
            << c.iso << " " << c.text;
    // The zero rule is Australia's alone.
    EXPECT_EQ(PhoneNumbers::maxLengthOf(country("SG"), true), 8);
}

TEST(PhoneNumbers, ParseGivesTheCodeWithItsPlus)
{
    struct Case {
        const char *complete;
        std::optional<PhoneValue> parsed;
    };
    // The plus may be missing from the input but is present in the result. "+880" is taken as one
    // code, which leaves "01712345678", and a zero after the code is kept. Spaces, hyphens or a
    // plus with no digits give no value at all, so stored text has to be cleaned before it gets
    // here.
    const Case cases[] = {
        {"+61412361789", PhoneValue{"AU", "+61", "412361789"}},
        {"610412361789", PhoneValue{"AU", "+61", "0412361789"}},
        {"+8613812345678", PhoneValue{"CN", "+86", "13812345678"}},
        {"+88001712345678", PhoneValue{"BD", "+880", "01712345678"}},
        {"6591234567", PhoneValue{"SG", "+65", "91234567"}},
        {"+61 412 361 789", std::nullopt},
        {"+61-412", std::nullopt},
        {"+", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneNumbers::parse(QString::fromLatin1(c.complete)), c.parsed) << c.complete;
    // An empty number yields no value even though the code is valid. A stored code without its
    // plus is given one.
    EXPECT_EQ(PhoneNumbers::parseStored(QStringLiteral("+61"), QString()), std::nullopt);
    EXPECT_EQ(PhoneNumbers::parseStored(QStringLiteral("61"), QStringLiteral("0412361789")),
              (PhoneValue{"AU", "+61", "0412361789"}));
}

TEST(PhoneNumbers, StoredMobileLosesOnlyALeadingCode)
{
    struct Case {
        PhoneValue value;
        const char *stored;
    };
    // Separators go first, then a country code at the front: "+61 412 361 789" becomes
    // "412361789". In "0461 261 789" the 61 is not at the front, so all ten digits stay. For "6512
    // 3456", dropping 65 would leave six digits, too few for Singapore.
    const Case cases[] = {
        // "61" inside the number stays.
        {{"AU", "+61", "0412 361 789"}, "0412361789"},
        {{"AU", "+61", "0461 261 789"}, "0461261789"},
        {{"AU", "+61", "+61 412 361 789"}, "412361789"},
        {{"AU", "+61", "61412361789"}, "412361789"},
        // A Singapore number may begin with 65 itself.
        {{"SG", "+65", "6512 3456"}, "65123456"},
        {{"CN", "+86", "138 1234 5678"}, "13812345678"},
        // Digits only, whatever was typed between them.
        {{"AU", "+61", "0412-555-777"}, "0412555777"},
        {{"AU", "+61", "(04) 1255.5777"}, "0412555777"},
        {{"AU", "+61", "+61 412-555-777"}, "412555777"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PhoneNumbers::storedMobile(c.value), QString::fromLatin1(c.stored)) << c.value.number.toStdString();
}

TEST(PhoneNumbers, CountryTableIsInNameOrder)
{
    // The codes are passed in a mixed order on purpose; the result follows the order of the
    // country names and not that of the request.
    const QList<PhoneCountry> offered = PhoneNumbers::countriesOf(
        {QStringLiteral("CN"), QStringLiteral("AU"), QStringLiteral("NZ"), QStringLiteral("SG"), QStringLiteral("BD")});
    QStringList codes;
    for (const PhoneCountry &each : offered)
        codes << each.isoCode + each.dialCode;
    EXPECT_EQ(codes, (QStringList{"AU61", "BD880", "CN86", "NZ64", "SG65"}));
    EXPECT_GT(PhoneNumbers::countries().size(), 200);
}

class PhoneInputTest : public WidgetWindowTest {
protected:
    // The window is the parent and owns the input. Without a start value the input opens on AU,
    // the first of the three countries; each reported value is added to changes.
    PhoneInput *make(std::optional<PhoneValue> start = std::nullopt, bool readOnly = false)
    {
        PhoneInputSettings settings;
        settings.countries = PhoneNumbers::countriesOf({"AU", "CN", "SG"});
        settings.value = std::move(start);
        settings.readOnly = readOnly;
        settings.onChanged = [this](const PhoneValue &value) { changes.append(value); };
        auto *input = new PhoneInput(std::move(settings), &window);
        input->show();
        return input;
    }
    QList<PhoneValue> changes;
};

TEST_F(PhoneInputTest, AustralianZeroAllowsTenDigitsUntilAnotherCountry)
{
    PhoneInput *input = make();
    EXPECT_EQ(input->country().isoCode, QStringLiteral("AU"));
    EXPECT_EQ(input->maxLength(), 9);
    // Eleven digits are typed. The leading zero raises the limit from 9 to 10, so the first ten
    // are kept and the last 1 is refused.
    QTest::keyClicks(input->numberEdit(), QStringLiteral("04123617891"));
    EXPECT_EQ(input->numberEdit()->text(), QStringLiteral("0412361789"));
    EXPECT_TRUE(input->validate());
    EXPECT_EQ(input->counterLabel()->text(), QStringLiteral("10/10"));
    EXPECT_EQ(changes.last(), (PhoneValue{"AU", "+61", "0412361789"}));

    // A new country checks the number again and the value follows at once.
    input->chooseCountry(QStringLiteral("SG"));
    // Changing the country does not shorten the text: ten digits stay under a limit of 8, the
    // error shows, and the value is reported although it is not valid.
    EXPECT_EQ(input->maxLength(), 8);
    EXPECT_FALSE(input->validate());
    EXPECT_FALSE(input->errorLabel()->isHidden());
    EXPECT_EQ(changes.last(), (PhoneValue{"SG", "+65", "0412361789"}));
    EXPECT_EQ(input->counterLabel()->text(), QStringLiteral("10/8"));
    // Two digits have to go before the number fits Singapore. After that "12" is refused, as the
    // text is already at the limit.
    QTest::keyClick(input->numberEdit(), Qt::Key_Backspace);
    QTest::keyClick(input->numberEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(input->validate());
    QTest::keyClicks(input->numberEdit(), QStringLiteral("12"));
    EXPECT_EQ(input->numberEdit()->text(), QStringLiteral("04123617")) << "no more than Singapore's eight";
    input->chooseCountry(QStringLiteral("AU"));
    // The text still starts with a zero here, yet the limit is 9: choosing a country resets the
    // allowance, and the existing text does not bring it back.
    EXPECT_EQ(input->maxLength(), 9) << "the allowance ends with a country choice";
}

TEST_F(PhoneInputTest, StartsOnTheValueWithoutItsCode)
{
    // The start value repeats its code inside the number. The edit shows the number without it,
    // and filling the edit at the start is not reported as a change.
    PhoneInput *input = make(PhoneValue{"CN", "+86", "+8613812345678"});
    EXPECT_EQ(input->country().isoCode, QStringLiteral("CN"));
    EXPECT_EQ(input->numberEdit()->text(), QStringLiteral("13812345678"));
    EXPECT_TRUE(changes.isEmpty());

    PhoneInput *locked = make(PhoneValue{"AU", "+61", "0412361789"}, true);
    EXPECT_FALSE(locked->numberEdit()->isEnabled());
    EXPECT_TRUE(locked->counterLabel()->isHidden());
    // A read-only input also ignores its country button, so the country stays as it was given.
    QTest::mouseClick(locked->countryButton(), Qt::LeftButton);
    EXPECT_EQ(locked->country().isoCode, QStringLiteral("AU"));
}

} // namespace phone_input_test
} // namespace
