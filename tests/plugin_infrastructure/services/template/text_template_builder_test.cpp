/*
 * Looks up stored text templates by identity code and kind, and checks what TextTemplateBuilder
 * answers. The HTML call finds a kind 1 row and renders it with values, while the JSON call
 * returns the text of the requested kind untouched. Failures come back as envelopes without data,
 * whether the row is missing, its text is empty, the render fails or the lookup itself fails. The
 * final tests repeat the calls as a client of a loopback node and compare them with the local
 * answers.
 */
#include "api_server/data_service_api_handler.h"
#include "dataservices/text_template_data_service.h"
#include "plugin_infrastructure/dataservices/data_service_fixture.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "services/template/template_reader.h"
#include "services/template/text_template_builder.h"
#include "support/loopback_node.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using ::testing::HasSubstr;

// A receipt with a loop, a condition and escaped values, and what liquidjs
// itself renders for it over s_receiptValues.
const char *const s_receipt =
    "<h1>{{ shop | escape }}</h1>\n"
    "{% for line in lines %}<tr{% if forloop.first %} class=\"first\"{% endif %}>"
    "<td>{{ forloop.index }}</td><td>{{ line.name | escape }}</td>"
    "<td>{{ line.qty }}</td><td>{{ line.amount }}</td></tr>\n"
    "{% endfor %}"
    "{% if member %}<p>Member {{ member.name | escape }}</p>{% elsif guest %}<p>Guest</p>"
    "{% else %}<p>Nobody</p>{% endif %}\n"
    "<p>{{ note }}</p>";
// member is null and guest is true, so the receipt takes the elsif branch and prints Guest. The
// amount 7.0 is rendered as 7, and note is inserted without the escape filter, so its tags
// survive.
const char *const s_receiptValues =
    R"({"shop":"Tom & Jerry's <Deli>","lines":[{"name":"Tea \"green\"","qty":2,"amount":7.0},)"
    R"({"name":"Cake & cream","qty":1.5,"amount":4.25}],"member":null,"guest":true,)"
    R"("note":"<b>raw</b>"})";
// The class attribute appears only on the first row because the template tests forloop.first.
const char *const s_receiptRendered =
    "<h1>Tom &amp; Jerry&#39;s &lt;Deli&gt;</h1>\n"
    "<tr class=\"first\"><td>1</td><td>Tea &#34;green&#34;</td><td>2</td><td>7</td></tr>\n"
    "<tr><td>2</td><td>Cake &amp; cream</td><td>1.5</td><td>4.25</td></tr>\n"
    "<p>Guest</p>\n"
    "<p><b>raw</b></p>";

// A JSON print template as the print layer fills it: placeholders, Liquid
// that would not even parse, line ends of both kinds, blanks at the ends and
// text outside the basic plane all stay as they are.
const char *const s_ticket = "{\"lines\":[{\"text\":\"{{ order.code }}\",\"size\":12.0}],\r\n"
                             "\t\"footer\":\"{% if paid %}Danke – 谢谢 🧾\\\\n\"}  \n"
                             "{% unclosed ";

// The text is optional because a row without a text and a row with an empty one are separate cases
// below.
TextTemplateBrief templateRow(const QString &templateCode, const QString &identityCode,
                              qint64 templateType, std::optional<QString> text)
{
    TextTemplateBrief row;
    row.templateCode = templateCode;
    row.identityCode = identityCode;
    row.templateType = templateType;
    row.templateText = std::move(text);
    return row;
}

class TextTemplateBuilderTest : public DataServiceFixture {
protected:
    // The options and services are in place before the database is set up, and the template table
    // must exist before store() can add a row.
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
        InfrastructureStartup::registerServices({});
        awaitTask(InfrastructureStartup::initDatabase(
            false, {SyncTestRow::tableDefine(), TextTemplateBrief::tableDefine()}));
    }

    // Written to this terminal's own table, whatever the provider type.
    void store(const TextTemplateBrief &row)
    {
        const auto added = awaitTask(
            TextTemplateDataService().addAsync(row, false, {.providerType = ProviderTypes::local}));
        // A failed assertion leaves only this helper; the calling test goes on and is still marked
        // as failed.
        ASSERT_TRUE(added.isSuccess()) << added.message.toStdString();
    }

    // After this, app-receipt exists with kinds 1 and 4, and pos-invoice-ticket only with kind 4.
    // The tests for missing templates depend on these gaps.
    void storeReceipts()
    {
        store(templateRow("T1", "app-receipt", 1, QString::fromUtf8(s_receipt)));
        // The same code for the ticket printer; the HTML call must not take it.
        store(templateRow("T2", "app-receipt", 4, QStringLiteral("{\"not\":\"html\"}")));
        store(templateRow("T3", "pos-invoice-ticket", 4, QString::fromUtf8(s_ticket)));
    }

    // Takes no kind: the HTML call finds the kind 1 row by itself. The default values fit
    // s_receipt.
    static ApiResponse<QString> html(const QString &code, const char *values = s_receiptValues)
    {
        return awaitTask(
            TextTemplateBuilder::getTemplateText(code, PosJson::parse(QByteArray(values))));
    }

    // Unlike html(), the kind is chosen by the caller and there are no values, since nothing is
    // rendered.
    static ApiResponse<QString> json(const QString &code, qint64 kind)
    {
        return awaitTask(TextTemplateBuilder::getJsonTemplateText(code, kind));
    }

    // Does nothing until a test starts it and points the options at it, so the other tests run
    // against the local table.
    LoopbackNode m_node;
};

TEST_F(TextTemplateBuilderTest, TheHtmlTemplateOfTheCodeRendersAsLiquidjsDoes)
{
    storeReceipts();
    const ApiResponse<QString> rendered = html(QStringLiteral("app-receipt"));
    // ASSERT rather than EXPECT, because the data is dereferenced below and is empty on failure.
    ASSERT_EQ(rendered.code, ApiCodes::success) << rendered.message.toStdString();
    EXPECT_EQ(rendered.message, QStringLiteral("success"));
    EXPECT_EQ(rendered.data->toStdString(), s_receiptRendered);
}

TEST_F(TextTemplateBuilderTest, JsonTemplatesComeBackByteForByteWhateverTheirKind)
{
    const std::vector<qint64> kinds{3, 4, 5};
    for (const qint64 kind : kinds) {
        // The three rows share the identity code pos-ticket and differ in kind. Their template
        // codes are K3, K4 and K5.
        store(templateRow(QStringLiteral("K%1").arg(kind), QStringLiteral("pos-ticket"), kind,
                          QString::fromUtf8(s_ticket)));
    }
    for (const qint64 kind : kinds) {
        SCOPED_TRACE(kind);
        const ApiResponse<QString> raw = json(QStringLiteral("pos-ticket"), kind);
        ASSERT_EQ(raw.code, ApiCodes::success) << raw.message.toStdString();
        EXPECT_EQ(raw.message, QStringLiteral("success"));
        // Compared as UTF-8 bytes, so a trimmed blank, a changed line end or a damaged emoji would
        // show. The unclosed tag at the end would make any attempt to render the text fail.
        EXPECT_EQ(raw.data->toUtf8(), QByteArray(s_ticket));
    }
}

TEST_F(TextTemplateBuilderTest, AMissingOrEmptyTemplateAnswersItsText)
{
    storeReceipts();
    // Two rows have an empty text and two have none at all; both must give the same message. J1
    // holds a valid text, but only under kind 4.
    store(templateRow("E1", "gift-ticket", 1, QString()));
    store(templateRow("E2", "pos-gift-ticket", 4, QString()));
    store(templateRow("N1", "payment-ticket-v2", 1, std::nullopt));
    store(templateRow("N2", "pos-payment-receipt-v2", 4, std::nullopt));
    store(templateRow("J1", "pos-hold-ticket", 4, QStringLiteral("{}")));

    // Each call is stored as a function, so its lookup runs inside the loop and not while the
    // table is built. The JSON call wraps its messages in braces, the HTML call does not.
    struct Case {
        const char *name;
        std::function<ApiResponse<QString>()> call;
        const char *message;
    };
    const std::vector<Case> cases{
        {"html without a row", [] { return html("app-refund"); }, "Template is not exists."},
        {"html of a code that exists only with kind 4", [] { return html("pos-hold-ticket"); },
         "Template is not exists."},
        {"html with an empty text", [] { return html("gift-ticket"); },
         "Template content is empty."},
        {"html with no text", [] { return html("payment-ticket-v2"); },
         "Template content is empty."},
        {"json without a row", [] { return json("pos-daily-report", 4); },
         "{Template is not exists.}"},
        {"json of another kind", [] { return json("pos-hold-ticket", 5); },
         "{Template is not exists.}"},
        {"json with an empty text", [] { return json("pos-gift-ticket", 4); },
         "{Template content is empty.}"},
        {"json with no text", [] { return json("pos-payment-receipt-v2", 4); },
         "{Template content is empty.}"},
    };
    for (const Case &c : cases) {
        const ApiResponse<QString> answer = c.call();
        EXPECT_EQ(answer.code, ApiCodes::failure) << c.name;
        EXPECT_EQ(answer.message.toStdString(), c.message) << c.name;
        EXPECT_FALSE(answer.data.has_value()) << c.name;
    }
}

TEST_F(TextTemplateBuilderTest, ARenderFailureAnswersTheParseError)
{
    const QString broken = QStringLiteral("a {% frobnicate %} b");
    store(templateRow("B1", "app-receipt", 1, broken));
    // The expected message is taken from a direct render of the same text, so the test does not
    // depend on the engine's exact wording.
    QString parseError;
    try {
        TemplateReader::renderNow(broken, Json::object());
    } catch (const PosError &error) {
        parseError = error.message();
    }
    // Guards the comparison below: had the direct render not thrown, parseError would be empty and
    // prove nothing.
    ASSERT_THAT(parseError.toStdString(), HasSubstr("frobnicate"));

    const ApiResponse<QString> answer = html(QStringLiteral("app-receipt"), "{}");
    EXPECT_EQ(answer.code, ApiCodes::failure);
    EXPECT_EQ(answer.message, parseError);
    EXPECT_FALSE(answer.data.has_value());

    // Values that are no object fail the render the same way.
    const ApiResponse<QString> notAnObject = html(QStringLiteral("app-receipt"), "[1]");
    // The template on its own would fail too, so the check on the message text is what shows that
    // the values were refused.
    EXPECT_EQ(notAnObject.code, ApiCodes::failure);
    EXPECT_THAT(notAnObject.message.toStdString(), HasSubstr("JSON object"));
}

TEST_F(TextTemplateBuilderTest, AFailedLookupPassesItsMessageOn)
{
    // Without the table the lookup itself fails, which must not be reported as a missing template.
    awaitTask(dbDataProvider().executeSql(QStringLiteral("DROP TABLE gy_texttemplate")));
    TextTemplateQuery query;
    query.identityCode = QStringLiteral("app-receipt");
    query.templateType = 1;
    // Runs the query directly to learn its failure message. Requiring the table name in it ensures
    // that the lookup failed for the intended reason.
    const auto lookup = awaitTask(TextTemplateDataService().queryUniqueTemplateAsync(query));
    ASSERT_FALSE(lookup.isSuccess());
    ASSERT_THAT(lookup.message.toStdString(), HasSubstr("gy_texttemplate"));

    for (const ApiResponse<QString> &answer :
         {html(QStringLiteral("app-receipt")), json(QStringLiteral("app-receipt"), 1)}) {
        EXPECT_EQ(answer.code, ApiCodes::failure);
        // Both operations hand on the lookup's message unchanged, without the braces that the JSON
        // call puts around its own messages.
        EXPECT_EQ(answer.message, lookup.message);
    }
}

// Both operations, local and on a client of the node; the answers must agree.
struct Outcomes {
    // Each field holds a complete envelope as JSON, so comparing two Outcomes covers code, message
    // and data together.
    Json rendered;
    Json raw;
    Json missing;
    Json missingJson;

    bool operator==(const Outcomes &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Outcomes. It makes a failed comparison print readable JSON.
void PrintTo(const Outcomes &o, std::ostream *out)
{
    *out << Json{{"rendered", o.rendered},
                 {"raw", o.raw},
                 {"missing", o.missing},
                 {"missingJson", o.missingJson}}
                .dump(1);
}

// Makes the same four calls whatever the current options are, so it can run once locally and once
// as a client.
Outcomes outcomes()
{
    const auto envelope = [](const ApiResponse<QString> &answer) {
        return answer.toJson([](const QString &text) { return Json(text); });
    };
    // The first two calls find their rows. The last two miss: pos-invoice-ticket has no kind 1 row
    // and app-receipt has no kind 5 row.
    return {envelope(awaitTask(TextTemplateBuilder::getTemplateText(
                QStringLiteral("app-receipt"), PosJson::parse(QByteArray(s_receiptValues))))),
            envelope(awaitTask(
                TextTemplateBuilder::getJsonTemplateText(QStringLiteral("pos-invoice-ticket"), 4))),
            envelope(awaitTask(
                TextTemplateBuilder::getTemplateText(QStringLiteral("pos-invoice-ticket"), {}))),
            envelope(awaitTask(
                TextTemplateBuilder::getJsonTemplateText(QStringLiteral("app-receipt"), 5)))};
}

TEST_F(TextTemplateBuilderTest, ANodeClientLooksTheTemplateUpOnTheNode)
{
    storeReceipts();
    // Has to be taken before the options point at the node, or both sides of the comparison would
    // come from the client path.
    const Outcomes local = outcomes();
    // Without these checks, two equal failures would pass as agreement.
    ASSERT_EQ(local.rendered.at("data"), s_receiptRendered);
    ASSERT_EQ(local.raw.at("data"), s_ticket);

    // Only the data service handler is needed here, since the client asks the node for the row.
    m_node.start({std::make_shared<DataServiceApiHandler>()});
    m_node.useAsRemote(options());
    EXPECT_EQ(outcomes(), local);
}

TEST_F(TextTemplateBuilderTest, ANodeClientDoesNotFallBackToItsOwnTable)
{
    storeReceipts();
    // A node that only numbers bills: the row in this process's own table
    // must not answer in place of the node's data routes.
    m_node.start({std::make_shared<SequenceApiHandler>()});
    m_node.useAsRemote(options());
    // The rows exist in the local table, so a success here would mean that the client had read its
    // own data.
    for (const ApiResponse<QString> &answer :
         {html(QStringLiteral("app-receipt")), json(QStringLiteral("pos-invoice-ticket"), 4)}) {
        EXPECT_EQ(answer.code, ApiCodes::failure);
        EXPECT_FALSE(answer.data.has_value());
        // The builder's own messages for a missing or empty row contain "Template". Their absence
        // shows that the failed request is reported as such, and not as a template that was not
        // found.
        EXPECT_THAT(answer.message.toStdString(), ::testing::Not(HasSubstr("Template")));
    }
}

} // namespace
