/*
 * Renders Liquid templates with JSON values and compares the text with what liquidjs gives. Table
 * cases cover single features, and a longer receipt combines them. The remaining tests cover
 * failures, which reach the caller as PosError, the separation between calls and threads, and the
 * envelope that TextTemplateBuilder puts around a render. TemplateReader::render is awaited as a
 * task, while renderNow returns its text directly on the calling thread. A last test makes sure
 * that templates cannot pull in files.
 */
#include "services/template/template_reader.h"
#include "services/template/text_template_builder.h"

#include "common/pos_error.h"

#include "support/await_task.h"
#include "support/temp_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The values are JSON text, parsed for each case. The name becomes part of the test name, so two
// cases must not differ only in punctuation or spaces.
struct RenderCase {
    const char *name;
    const char *templateText;
    const char *values;
    const char *expected;
};

// What liquidjs itself renders for these; a version change that alters any of
// them shows up here.
const RenderCase s_renderCases[] = {
    {"plain variable", "Hello {{ name }}!", R"({"name":"Anna"})", "Hello Anna!"},
    // JSON 12.0 reaches the engine as the number 12.
    {"whole real number", "{{ price }}", R"({"price":12.0})", "12"},
    {"real number", "{{ price }}", R"({"price":12.5})", "12.5"},
    {"filter on missing variable", "[{{ missing | upcase }}]", "{}", "[]"},
    {"escape filter", "{{ note | escape }}", R"({"note":"<b>\"A&B\"</b>"})",
     "&lt;b&gt;&#34;A&amp;B&#34;&lt;/b&gt;"},
    // No auto-escape: a value is written as it is unless escaped.
    {"no auto escape", "{{ note }}", R"({"note":"<b>x</b>"})", "<b>x</b>"},
    {"whitespace control", "a  {{- x -}}  b", R"({"x":"-"})", "a-b"},
    {"tag whitespace control", "[\n{%- if true -%}\n  y\n{%- endif -%}\n]", "{}", "[y]"},
    {"money filters", "{{ 3 | times: 1.5 | round: 2 }}", "{}", "4.5"},
    {"unicode text", "{{ who }} 様", R"({"who":"山田"})", "山田 様"},
};

class TemplateRenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(TemplateRenderTest, RendersAsLiquidjs)
{
    // The sources are UTF-8 literals and some hold Japanese text, so both sides are decoded
    // explicitly.
    const RenderCase &c = GetParam();
    EXPECT_EQ(awaitTask(TemplateReader::render(QString::fromUtf8(c.templateText),
                                               PosJson::parse(QString::fromUtf8(c.values)))),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateRenderTest, ::testing::ValuesIn(s_renderCases),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "plain variable" becomes plain_variable. The cast matters because
                             // isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(TemplateReaderTest, RendersAReceiptWithLoopsConditionsAndFilters)
{
    // Combines nested values, a loop with its counter, filters, and a condition with an else
    // branch.
    const QString receipt = QStringLiteral(
        "<h1>{{ shop.name | escape }}</h1>\n"
        "{% for line in lines %}"
        "<tr><td>{{ forloop.index }}</td><td>{{ line.name | escape }}</td>"
        "<td>{{ line.qty }}</td><td>{{ line.amount | prepend: '$' }}</td></tr>\n"
        "{% endfor %}"
        "{% if discount > 0 %}<p>Discount {{ discount }}</p>{% else %}<p>No discount</p>{% endif "
        "%}\n"
        "<p>{{ lines | size }} lines, {{ paidAt | default: 'unpaid' }}</p>");
    // discount is 0, so the condition "> 0" picks the else branch, and paidAt is absent, so the
    // default filter supplies "unpaid". The amounts are strings, which keeps both decimals: "7.00"
    // stays 7.00, where a number would print as 7.
    const Json values = PosJson::parse(QStringLiteral(R"({
        "shop": {"name": "Tom & Jerry's"},
        "lines": [
            {"name": "Tea <green>", "qty": 2, "amount": "7.00"},
            {"name": "Cake", "qty": 1, "amount": "4.50"}
        ],
        "discount": 0
    })"));

    EXPECT_EQ(
        awaitTask(TemplateReader::render(receipt, values)),
        QStringLiteral("<h1>Tom &amp; Jerry&#39;s</h1>\n"
                       "<tr><td>1</td><td>Tea &lt;green&gt;</td><td>2</td><td>$7.00</td></tr>\n"
                       "<tr><td>2</td><td>Cake</td><td>1</td><td>$4.50</td></tr>\n"
                       "<p>No discount</p>\n"
                       "<p>2 lines, unpaid</p>"));
}

TEST(TemplateReaderTest, AnUnknownTagFailsToTheCaller)
{
    // Caught by hand instead of with EXPECT_THROW because the message matters: it must name the
    // tag and the line where it stands.
    try {
        awaitTask(TemplateReader::render(QStringLiteral("a {% frobnicate %} b"), Json::object()));
        FAIL() << "an unknown tag rendered";
    } catch (const PosError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("frobnicate")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("line:1")))
            << error.message().toStdString();
    }
}

TEST(TemplateReaderTest, AnUnclosedTagFailsToTheCaller)
{
    // The if is never closed. This has to fail as a whole and not render the part that was read.
    EXPECT_THROW(
        awaitTask(TemplateReader::render(QStringLiteral("{% if x %}open"), Json::object())),
        PosError);
}

TEST(TemplateReaderTest, ValuesThatAreNotAnObjectAreRefused)
{
    // The template uses no variable, so the failure can only come from the values being an array.
    EXPECT_THROW(awaitTask(TemplateReader::render(QStringLiteral("x"), Json::array())), PosError);
}

TEST(TemplateReaderTest, AFailedRenderLeavesTheEngineUsable)
{
    // Both calls run on this thread, so the second one shows that a parse failure leaves nothing
    // behind that disturbs the next render.
    EXPECT_THROW(TemplateReader::renderNow(QStringLiteral("{% nope %}"), Json::object()), PosError);
    EXPECT_EQ(TemplateReader::renderNow(QStringLiteral("{{ a }}"), Json{{"a", "ok"}}),
              QStringLiteral("ok"));
}

TEST(TemplateReaderTest, EachCallSeesOnlyItsOwnValues)
{
    // The template appends v to a variable it assigns itself. If that variable survived the first
    // call, the second would give "ab" instead of "b".
    const QString text = QStringLiteral("{% assign seen = seen | append: v %}{{ seen }}");
    EXPECT_EQ(TemplateReader::renderNow(text, Json{{"v", "a"}}), QStringLiteral("a"));
    EXPECT_EQ(TemplateReader::renderNow(text, Json{{"v", "b"}}), QStringLiteral("b"));
}

TEST(TemplateReaderTest, RendersOnAnotherThreadWithItsOwnEngine)
{
    QString rendered;
    // The lambda writes to a local by reference, so the thread has to finish before that local is
    // read or goes out of scope. wait() ensures both.
    std::unique_ptr<QThread> thread(QThread::create([&rendered] {
        rendered = TemplateReader::renderNow(QStringLiteral("{{ n | plus: 1 }}"), Json{{"n", 41}});
    }));
    thread->start();
    ASSERT_TRUE(thread->wait());
    EXPECT_EQ(rendered, QStringLiteral("42"));
}

TEST(TemplateRenderTextTest, AnswersTheTextOrTheFailureAsAnEnvelope)
{
    // renderText does not throw: success carries the text in data, and a failure carries the
    // render error in message and leaves data empty.
    const auto done = awaitTask(
        TextTemplateBuilder::renderText(QStringLiteral("<p>{{ n }}</p>"), Json{{"n", 3}}));
    ASSERT_TRUE(done.isSuccess());
    EXPECT_EQ(done.data, QStringLiteral("<p>3</p>"));

    const auto failed =
        awaitTask(TextTemplateBuilder::renderText(QStringLiteral("{% nope %}"), Json::object()));
    EXPECT_EQ(failed.code, ApiCodes::failure);
    EXPECT_TRUE(failed.message.contains(QStringLiteral("nope"))) << failed.message.toStdString();
    EXPECT_FALSE(failed.data.has_value());
}

class TemplateFileTest : public TempFolderFixture {};

// A partial lying in the working folder must stay unread for every way a
// template can name another file.
TEST_F(TemplateFileTest, IncludeRenderAndLayoutLoadNoFile)
{
    {
        // The inner block closes the file, so its content is on disk before a template tries to
        // load it.
        QFile partial(path(QStringLiteral("partial.liquid")));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("SECRET PARTIAL");
    }
    // The working folder belongs to the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root()));
    const QString partialPath = path(QStringLiteral("partial.liquid"));
    // Names the partial without and with its extension, by absolute path, and through each of the
    // three tags that load files. The last one tries a URL.
    const QStringList templates = {
        QStringLiteral("{% include 'partial' %}"),
        QStringLiteral("{% include 'partial.liquid' %}"),
        QStringLiteral("{% include '%1' %}").arg(partialPath),
        QStringLiteral("{% render 'partial' %}"),
        QStringLiteral("{% layout 'partial' %}body"),
        QStringLiteral("{% include 'https://example.invalid/x' %}"),
    };
    for (const QString &text : templates) {
        SCOPED_TRACE(text.toStdString());
        // Both outcomes are accepted, a render without the partial or a PosError. Neither the text
        // nor the error message may contain the file's content.
        try {
            const QString rendered = TemplateReader::renderNow(text, Json::object());
            EXPECT_FALSE(rendered.contains(QStringLiteral("SECRET"))) << rendered.toStdString();
        } catch (const PosError &error) {
            EXPECT_FALSE(error.message().contains(QStringLiteral("SECRET")));
        }
    }
    QDir::setCurrent(previous);
}

} // namespace
