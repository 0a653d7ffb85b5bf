/*
 * Builds print commands from JSON data and a JSON template, with no printer involved, and checks
 * the decoded text and the page delay. The builder is given neither paper nor currency, so the
 * cases show which values it supplies itself and which the template replaces. A failing template
 * must surface as an exception from the awaited build.
 */
#include "services/print/template_builders/esc_printer_template_builder.h"

#include "esc_pos_decoder.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

namespace {
namespace esc_printer_template_builder_test {

// Chunks are joined before decoding, so the result does not depend on where the builder split the
// output.
SimJob decodedOf(const PrintCommands &commands)
{
    QByteArray all;
    for (const QByteArray &chunk : commands.chunks)
        all += chunk;
    return EscPosDecoder::decode(all);
}

struct BuilderCase {
    const char *name;
    const char *templateText;
    int delayMs;
    QStringList lines;
};

// The builder's own defaults ($, 20 ms, 80 mm) give way to the template's.
TEST(ESCPrinterTemplateBuilderTest, TheTemplateOverridesTheDefaults)
{
    // The total is a number, so it needs a format to become money, while the row amounts are
    // finished strings and print as they are.
    const Json data = Json::parse(R"({"title": "TAKINGS", "total": 12.5,
        "rows": [{"name": "Cash", "amount": "$10.00"}, {"name": "Card", "amount": "$2.50"}]})");
    // The format "currency:,2" names no symbol, so 12.5 takes the currency in force: "$12.50" by
    // default and "€12.50" once the template sets its own.
    const BuilderCase cases[] = {
        {"defaults",
         R"({"commands": [{"type": "text", "content": "{{title}}"},
                          {"type": "loop", "dataPath": "rows", "template": [
                              {"type": "text", "parts": [{"content": "{{item.name}}", "width": 6},
                                                         {"content": "{{item.amount}}", "width": 6, "align": "right"}]}]},
                          {"type": "text", "content": "{{total}}", "format": "currency:,2"}]})",
         20,
         {QStringLiteral("TAKINGS"), QStringLiteral("Cash$10.00"),
          QStringLiteral("Card$2.50"), QStringLiteral("$12.50")}},
        {"own delay and currency",
         R"({"pageDelay": 40, "currency": "€", "commands": [{"type": "text", "content": "{{total}}", "format": "currency:,2"}]})",
         40,
         {QStringLiteral("€12.50")}},
    };
    for (const BuilderCase &c : cases) {
        SCOPED_TRACE(c.name);
        ESCPrinterTemplateBuilder builder(data, Json::parse(c.templateText));
        EXPECT_EQ(builder.data(), data);
        const PrintCommands commands = awaitTask(builder.buildCommands());
        EXPECT_EQ(commands.delayMs, c.delayMs);
        EXPECT_EQ(decodedOf(commands).lines(), c.lines);
    }
}

TEST(ESCPrinterTemplateBuilderTest, AnUnknownCommandFailsWithTheEnginesText)
{
    // Constructed outside the try block, so the caught error can only come from building; the
    // constructor has to accept the unknown command.
    ESCPrinterTemplateBuilder builder(Json::object(), Json::parse(R"({"commands": [{"type": "sparkle"}]})"));
    try {
        (void)awaitTask(builder.buildCommands());
        FAIL() << "an unknown command built";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("未知命令类型: "))) << e.what();
    }
}

} // namespace esc_printer_template_builder_test
} // namespace
