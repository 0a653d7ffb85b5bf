/*
 * Checks the template parser against one shared JSON document: reading a value by path, filling
 * placeholders, judging conditions, and doing the same with loop variables laid over the document.
 * The first tests are mostly tables of input and expected result, where a mismatched row is
 * reported by its own text and the next rows still run. The loop test has no fixed results: it
 * writes the variables into a plain copy of the document and wants the same answers from both.
 */
#include "services/print/template_helper/print_template_parser.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {
namespace print_template_parser_test {

using namespace PrintTemplateParser;

// Parsed once on first use and handed out by const reference, so the tests share it unchanged; the
// loop test takes a copy before it sets keys. Several values are close to each other but must stay
// apart: 5 and 5.0, a null and a missing key, the number 0 and the text "0.00".
const Json &document()
{
    static const Json data = Json::parse(R"({
        "a": 5, "price": 2.5, "whole": 5.0, "name": "Tea", "printed": true, "off": false,
        "qty": 0, "tiny": 0.000001, "half": 0.5, "status": 2, "flag": false,
        "totalDeductAmount": "0.00", "deposit": "5.00", "empty": "", "nothing": null,
        "list": [1, 2], "obj": {"b": "x", "n": 3}, "100": 7, "t": "true", "fullName": "John Smith"
    })");
    return data;
}

struct PathCase {
    const char *path;
    Json expected;
};

// A path that meets a value it cannot go into is answered from that value, not simply as missing.
// For "a.b" the walk stops at 5 and gives 5.0, "list.x" gives the whole list and "nothing.x" the
// empty text, while "nothing" itself gives null.
TEST(PrintTemplateParserTest, PathsWalkObjectsAndJudgeWhereTheyStop)
{
    const PathCase cases[] = {
        {"a", 5},
        {"obj.b", "x"},
        {"obj", Json::parse(R"({"b": "x", "n": 3})")},
        {"missing", nullptr},
        {"obj.missing", nullptr},        // stops at an object: never a number or truth value
        {"a.b", 5.0},                    // stops at 5: read back as a decimal
        {"t.x", true},                   // stops at the text "true"
        {"name.x", nullptr},
        {"nothing.x", ""},               // stops at nothing: the empty text
        {"list.x", Json::parse("[1, 2]")},
        {"nothing", nullptr},
    };
    for (const PathCase &c : cases) {
        const Json value = getValueFromPath(document(), QString::fromLatin1(c.path));
        // The written forms keep 5 and 5.0 apart.
        EXPECT_EQ(PosJson::dump(value), PosJson::dump(c.expected)) << c.path;
    }
}

// A placeholder prints what the path read gives, so "{{a}}" is 5 but "{{a.b}}" is 5.0, and a
// missing value leaves nothing between its neighbours. With spaces inside the braces it is no
// placeholder, and the text is kept as written.
TEST(PrintTemplateParserTest, PlaceholdersPrintNumbersByKindAndRefuseOtherValues)
{
    const std::pair<const char *, const char *> cases[] = {
        {"{{a}}", "5"},
        {"{{a.b}}", "5.0"},
        {"{{whole}}", "5.0"},
        {"{{price}} x {{name}}", "2.5 x Tea"},
        {"[{{missing}}]", "[]"},
        {"{{ name }}", "{{ name }}"},
        // JSON templates have no tags: those of the HTML templates print as written.
        {"{% if name %}{{name}}{% endif %}", "{% if name %}Tea{% endif %}"},
        {"{{obj.n}}{{obj.b}}", "3x"},
        {"no placeholder", "no placeholder"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(resolveTemplate(QString::fromUtf8(text), document()), QString::fromUtf8(expected)) << text;

    // A truth value, a list and an object have no printed form here: the call throws instead of
    // leaving a gap, so a caller must be ready for an exception caused by the data.
    for (const char *text : {"{{printed}}", "{{list}}", "{{obj}}"})
        EXPECT_THROW(resolveTemplate(QString::fromLatin1(text), document()), std::exception) << text;
}

struct ConditionCase {
    const char *condition;
    bool expected;
    const char *data = nullptr; // overrides the shared document
};

// A bare name is not a zero test: "qty" is true although it holds 0, while the empty text is
// false. Numbers compare by value, so 5 equals 5.0. The word paid is compared as the text "paid"
// until the data has a key of that name; then the key's value "other" is used. Where && and || are
// mixed, "a == 5 && status == 2 || name == Nope" is false though its first two parts hold.
TEST(PrintTemplateParserTest, ConditionsKeepTheLanguagesRules)
{
    const ConditionCase cases[] = {
        {"printed", true},
        {"off", false},
        {"missing", false},
        {"{{printed}}", true},
        {"qty", true},
        {"empty", false},
        {"consideredNotZero:qty", false},
        {"consideredNotZero:tiny", false},
        {"consideredNotZero:half", true},
        {"consideredAsZero:qty", true},
        {"consideredAsZero:name", false},
        {"consideredNotZero:name", true},
        {"consideredNotZero:totalDeductAmount", true},
        {"consideredAsZero:qty:ignored", true},
        {"printed && consideredNotZero:qty", false}, // reduced to the zero test
        {"a == 5 && status == 2 || name == Nope", false},
        {"a == 5 && status == 2 || name == Tea", true},
        {"a == 1 || name == Tea", true},
        {"a == 1 || name == Nope", false},
        {"a==5&&status==2", false},
        {"status != 2", false},
        {"missing != 2", true},
        {"status >= 2", true},
        {"status > 1.5", true},
        {"a == 5.0", true},
        {"flag == false", true},
        {"missing == false", false},
        {"printed == true", true},
        {"off == true", false},
        {"missing == null", false},
        {"nothing == null", false},
        {"missing != null", true},
        {"totalDeductAmount > 0", false},
        {"deposit > 0", false},
        {"deposit == 5.00", false},      // a text against the decimal 5
        {"name == Tea", true},
        {"name == \"Tea\"", false},
        {"fullName == John Smith", false},
        {"fullName == JohnSmith", false},
        {"name", true},
        {"100 == 7", false},             // the key "100" holds 7: the operand is 100
        {"a == 100", false},
        {"x == 7", true, R"({"x": 7, "7": 7})"},
        {"status == paid", false},
        {"status == paid", true, R"({"status": "paid"})"},
        {"status == paid", false, R"({"status": "paid", "paid": "other"})"},
        {"a", true},
        {"no operator here!", false},
    };
    for (const ConditionCase &c : cases) {
        const Json data = c.data ? Json::parse(c.data) : document();
        EXPECT_EQ(evaluateCondition(QString::fromUtf8(c.condition), data), c.expected) << c.condition;
    }
}

TEST(PrintTemplateParserTest, AConditionThatCannotBeReadIsLoggedAndFalse)
{
    LogCapture log;
    // The zero test comes here without a colon and a variable name, so there is nothing to read;
    // the caller gets false, not an exception.
    EXPECT_FALSE(evaluateCondition(QStringLiteral("consideredAsZero"), document()));
    EXPECT_TRUE(log.joined().contains(QStringLiteral("条件表达式错误: consideredAsZero, 错误: ")))
        << log.text();
}

TEST(PrintTemplateParserTest, NumbersAndPlainPaths)
{
    // A number is an optional minus and digits, and a point needs digits on both sides. Signs,
    // exponents, spaces and thousands separators beyond that make the text something else.
    for (const char *text : {"0", "-12", "3.14", "-0.5"})
        EXPECT_TRUE(_isNumeric(QString::fromLatin1(text))) << text;
    for (const char *text : {"+1", "1e5", "1.", ".5", " 1", "1,000", ""})
        EXPECT_FALSE(_isNumeric(QString::fromLatin1(text))) << text;
    for (const char *text : {"a", "item.name", "A_1.b2"})
        EXPECT_TRUE(isSimpleVariable(QString::fromLatin1(text))) << text;
    for (const char *text : {"a.", "a..b", "a b", "a==1", ""})
        EXPECT_FALSE(isSimpleVariable(QString::fromLatin1(text))) << text;
    // An operator splits only with white space around it, be it two spaces or a tab. "c&&d"
    // therefore stays one part, and the unspaced "a==5&&status==2" above is not true either.
    EXPECT_EQ(_splitCompositeCondition(QStringLiteral("a == 1 && b  ||\tc&&d")),
              (QStringList{QStringLiteral("a == 1"), QStringLiteral("b"), QStringLiteral("c&&d")}));
}

TEST(PrintTemplateParserTest, LoopVariablesReadAsACopyOfTheDocumentWithThemSet)
{
    // The document has keys of the variables' names; the variables win.
    Json data = document();
    data["item"] = "the document's own";
    data["index"] = 99;
    const Json element = Json::parse(R"({"n": "x", "q": 2, "z": 0, "sub": {"k": 1}, "no": null})");
    LoopVariables loop;
    // Only the address is stored, so element must outlive the reads made through loop.
    loop.item = &element;
    loop.index = qint64(1);
    loop.length = qint64(3);
    Json copy = data;
    copy["item"] = element;
    copy["index"] = qint64(1);
    copy["length"] = qint64(3);

    const char *const texts[] = {"{{item.n}} {{index}}/{{length}} {{name}} [{{missing}}] {{item.sub.k}}",
                                 "{{item.no}}{{item.n.deeper}}{{a.b}}", "{{100}} {{price}}"};
    for (const char *text : texts)
        EXPECT_EQ(resolveTemplate(QString::fromUtf8(text), data, &loop),
                  resolveTemplate(QString::fromUtf8(text), copy))
            << text;
    const char *const conditions[] = {"item.n == x", "index == 1", "index > 0 && length == 3", "item.q >= 2",
                                      "item.no == null", "item.missing", "item", "item.sub", "missing",
                                      "consideredAsZero:item.z", "consideredNotZero:item.q", "100 == 7",
                                      "name == Tea || index == 5", "item.n != x", "length", "list"};
    for (const char *condition : conditions)
        EXPECT_EQ(evaluateCondition(QString::fromUtf8(condition), data, &loop),
                  evaluateCondition(QString::fromUtf8(condition), copy))
            << condition;
    const char *const paths[] = {"item", "item.sub", "item.sub.k", "item.n.x", "index", "missing", "list", "obj.b"};
    for (const char *path : paths) {
        EXPECT_EQ(getValueFromPath(data, QString::fromUtf8(path), &loop), getValueFromPath(copy, QString::fromUtf8(path)))
            << path;
        // findPath may return null, so both sides must agree on that before either is
        // dereferenced; the assertion ends the test on a difference.
        const Json *found = findPath(data, QString::fromUtf8(path), &loop);
        const Json *expected = findPath(copy, QString::fromUtf8(path));
        ASSERT_EQ(found != nullptr, expected != nullptr) << path;
        if (found) {
            EXPECT_EQ(*found, *expected) << path;
        }
    }

    // A document that is no object still gives the loop its variables only.
    const Json text("plain");
    Json bare = Json::object();
    bare["item"] = element;
    bare["index"] = qint64(1);
    bare["length"] = qint64(3);
    for (const char *condition : conditions)
        EXPECT_EQ(evaluateCondition(QString::fromUtf8(condition), text, &loop),
                  evaluateCondition(QString::fromUtf8(condition), bare))
            << "bare " << condition;
}

} // namespace print_template_parser_test
} // namespace
