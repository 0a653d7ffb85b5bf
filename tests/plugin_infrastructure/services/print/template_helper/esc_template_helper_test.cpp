/*
 * Exercises the template engine from JSON to printer bytes: paper width, chunking, loops, text
 * formats, column layout and failures. The small helpers build a template, join its chunks and
 * decode them, so a test can look at raw bytes, decoded lines or print positions, whichever shows
 * the rule best. Nothing is sent anywhere, and pictures come from memory. The expected positions
 * follow one grid of 12 column units spread over the paper's dots, less a gap of 5 dots at a
 * column's right edge.
 */
#include "services/print/template_helper/esc_template_helper.h"

#include "esc_pos_decoder.h"
#include "support/await_task.h"
#include "support/log_capture.h"
#include "utils/text_tables.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {
namespace esc_template_helper_test {

// Pictures by name, from memory.
class MapImageLoader : public PrintImageLoader {
public:
    QHash<QString, QByteArray> files;
    // An unknown name gives an empty array, which stands for a picture that could not be loaded.
    QCoro::Task<QByteArray> load(QString path) override { co_return files.value(path); }
};

// The generator starts as 80 mm paper, and a pageWidth in the template overrides that. Without a
// loader the helper keeps the one it has.
PrintCommands build(const char *templateText, const char *dataText = "{}",
                    std::shared_ptr<PrintImageLoader> loader = nullptr)
{
    EscTemplateHelper helper(Json::parse(templateText), Json::parse(dataText));
    if (loader)
        helper.setImageLoader(std::move(loader));
    auto generator = std::make_shared<EscPosGenerator>(6);
    return awaitTask(helper.buildCommands(generator));
}

QByteArray joined(const PrintCommands &commands)
{
    QByteArray all;
    for (const QByteArray &chunk : commands.chunks)
        all += chunk;
    return all;
}

SimJob decoded(const PrintCommands &commands)
{
    return EscPosDecoder::decode(joined(commands));
}

// Returns the error text, or "built" when nothing was thrown, so a test can tell the two apart
// with one comparison.
std::string failureOf(const char *templateText, const char *dataText = "{}")
{
    try {
        build(templateText, dataText);
    } catch (const std::exception &e) {
        return e.what();
    }
    return "built";
}

// PNG is lossless, so the picture decoded from the print data can be compared with the source
// pixel for pixel.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(EscTemplateHelperTest, TheTemplatesKeysSetDelayPaperAndChunks)
{
    const PrintCommands empty = build(R"({"commands": []})");
    EXPECT_TRUE(empty.chunks.isEmpty());
    EXPECT_EQ(empty.delayMs, 20);
    EXPECT_EQ(build(R"({"pageDelay": 50, "commands": []})").delayMs, 50);
    // The command list is required even though it may be empty, and a delay written as a string is
    // refused, not converted.
    EXPECT_NE(failureOf(R"({})"), "built");
    EXPECT_NE(failureOf(R"({"pageDelay": "50", "commands": []})"), "built");

    // Names are matched exactly: "MM58_360dot" in capitals is unknown and, like "other", falls
    // back to the 48 characters of 80 mm paper.
    const std::pair<const char *, int> widths[] = {
        {"mm58_360dot", 28}, {"mm58_384dot", 32}, {"mm58_416dot", 35}, {"80mm512dot", 40},
        {"mm80_512dot", 40}, {"mm80_576dot", 48}, {"80mm", 48}, {"MM58_360dot", 48}, {"other", 48}};
    for (const auto &[pageWidth, characters] : widths) {
        const std::string text = std::string(R"({"pageWidth": ")") + pageWidth + R"(", "commands": [{"type": "divider"}]})";
        EXPECT_EQ(decoded(build(text.c_str())).lines(), QStringList{QString(characters, u'-')}) << pageWidth;
    }
}

TEST(EscTemplateHelperTest, ChunksHoldThirtyOutputsAndATopLevelImageIsAlone)
{
    Json many = Json::parse(R"({"commands": []})");
    for (int i = 0; i < 31; ++i)
        many["commands"].push_back(Json{{"type", "text"}, {"content", "line " + std::to_string(i)}});
    const PrintCommands chunks = build(PosJson::dump(many).toUtf8().constData());
    ASSERT_EQ(chunks.chunks.size(), 2);
    EXPECT_EQ(EscPosDecoder::decode(chunks.chunks[0]).lines().size(), 30);
    EXPECT_EQ(EscPosDecoder::decode(chunks.chunks[1]).lines(), QStringList{QStringLiteral("line 30")});

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    auto loader = std::make_shared<MapImageLoader>();
    loader->files[QStringLiteral("logo.png")] = pngOf(picture);

    LogCapture log;
    // Six commands give five chunks. Each image closes the chunk before it, so "a" and "b" stand
    // alone; the last image is skipped by its condition. The height given as the string "8" is
    // accepted.
    const PrintCommands mixed = build(R"({"commands": [
        {"type": "image", "path": "logo.png", "width": 8, "height": "8"},
        {"type": "text", "content": "a"},
        {"type": "image", "path": "missing.png"},
        {"type": "text", "content": "b"},
        {"type": "image", "path": "{{none}}"},
        {"type": "image", "path": "logo.png", "condition": "off"}
    ]})", R"({"off": false})", loader);
    ASSERT_EQ(mixed.chunks.size(), 5);
    const SimJob first = EscPosDecoder::decode(mixed.chunks[0]);
    ASSERT_EQ(first.ofKind(SimEvent::image).size(), 1);
    // Cropped to 8 by 8 and converted first, because QImage equality also depends on size and
    // format.
    EXPECT_EQ(first.ofKind(SimEvent::image)[0]->picture.copy(0, 0, 8, 8).convertToFormat(QImage::Format_RGB32),
              picture);
    EXPECT_EQ(EscPosDecoder::decode(mixed.chunks[1]).lines(), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(mixed.chunks[2].isEmpty()) << "a picture that does not load keeps its chunk";
    EXPECT_EQ(EscPosDecoder::decode(mixed.chunks[3]).lines(), QStringList{QStringLiteral("b")});
    // An empty path is an empty picture; a skipped image adds nothing.
    EXPECT_TRUE(mixed.chunks[4].isEmpty());
}

TEST(EscTemplateHelperTest, LoopsGiveTheirElementsAndCodesResolveAgainstTheRoot)
{
    // Element B has an empty inner list and C has none at all; both must print no inner lines and
    // raise no error.
    const char *data = R"({"title": "T", "items": [{"name": "A", "lines": [{"n": "a1"}, {"n": "a2"}]},
                                                    {"name": "B", "lines": []}, {"name": "C"}]})";
    const SimJob job = decoded(build(R"({"commands": [
        {"type": "loop", "dataPath": "items", "template": [
            {"type": "text", "content": "{{index}}/{{length}} {{item.name}} {{title}}"},
            {"type": "text", "content": "second", "condition": "index == 1"},
            {"type": "loop", "dataPath": "item.lines", "template": [
                {"type": "text", "content": "- {{item.n}} {{item.name}}"}]},
            {"type": "qrcode", "content": "q{{item.name}}"}]},
        {"type": "loop", "dataPath": "missing", "template": [{"type": "text", "content": "x"}]},
        {"type": "loop", "dataPath": "title", "template": [{"type": "text", "content": "x"}]}
    ]})", data));
    // Inside the inner loop, item means the inner element, which has no name, so "- a1 " ends in a
    // space. The title still comes from the root, and index counts from 0. Looping over a missing
    // path or over a string prints nothing.
    EXPECT_EQ(job.lines(), (QStringList{QStringLiteral("0/3 A T"), QStringLiteral("- a1 "), QStringLiteral("- a2 "),
                                        QStringLiteral("1/3 B T"), QStringLiteral("second"), QStringLiteral("2/3 C T")}));
    const auto codes = job.ofKind(SimEvent::qrCode);
    ASSERT_EQ(codes.size(), 3);
    // The code is emitted once per element, but its content is resolved against the root, where
    // item does not exist, so "q{{item.name}}" shrinks to "q".
    EXPECT_EQ(codes[0]->content, "q");
    EXPECT_EQ(codes[0]->moduleSize, 5);
}

TEST(EscTemplateHelperTest, CommandsEmitTheirBytes)
{
    struct Case {
        const char *command;
        QByteArray bytes;
    };
    // Lengths are given where the bytes may hold a zero, which would otherwise end the literal
    // early. In the barcode, the brace is doubled and the length byte 6 counts the two-byte prefix
    // plus "A{{1". That literal is split after \x42 because the following A would be read as
    // another hex digit. "Large" with a capital falls back to normal size, and a barcode that
    // cannot be encoded yields no bytes.
    const Case cases[] = {
        {R"({"type": "fontSize", "size": "large"})", QByteArray("\x1d\x21\x11", 3)},
        {R"({"type": "fontSize", "size": "Large"})", QByteArray("\x1d\x21\x00", 3)},
        {R"({"type": "fontSize", "size": "medium"})", QByteArray("\x1d\x21\x10", 3)},
        {R"({"type": "fontSize"})", QByteArray("\x1d\x21\x00", 3)},
        {R"({"type": "cutPaper", "cutMode": "FULL"})", QByteArray("\n\n\n\n\n\x1d\x56\x30", 8)},
        {R"({"type": "cutPaper", "cutMode": "half"})", QByteArray("\n\n\n\n\n\x1d\x56\x31", 8)},
        {R"({"type": "cutPaper"})", QByteArray("\n\n\n\n\n\x1d\x56\x31", 8)},
        {R"({"type": "emptyLine"})", QByteArray("\n")},
        {R"({"type": "emptyLine", "lines": 3})", QByteArray("\n\n\n")},
        {R"({"type": "emptyLine", "lines": 0})", QByteArray()},
        {R"({"type": "reset"})", QByteArray("\x1b\x40\x1b\x74\x10\x1b\x4d\x00", 8)},
        {R"({"type": "barcode", "content": "A{1"})",
         QByteArray("\x1b\x40\x1b\x61\x01\x1d\x48\x02\x1d\x77\x02\x1d\x68\x64\x1d\x6b\x49\x06\x7b\x42"
                    "A{{1\n\x1b\x40", 27)},
        {R"({"type": "barcode", "content": "Ä"})", QByteArray()},
    };
    for (const Case &c : cases) {
        const std::string text = std::string(R"({"commands": [)") + c.command + "]}";
        EXPECT_EQ(joined(build(text.c_str())), c.bytes) << c.command;
    }
    const SimJob code = decoded(build(R"({"commands": [{"type": "barcode", "content": "A{1"},
                                                       {"type": "qrcode", "content": "https://x.test/1", "size": 7}]})"));
    ASSERT_EQ(code.ofKind(SimEvent::barcode).size(), 1);
    // Decoding takes the doubled brace back out, so the scanned content equals what the template
    // asked for.
    EXPECT_EQ(code.ofKind(SimEvent::barcode)[0]->content, "A{1");
    ASSERT_EQ(code.ofKind(SimEvent::qrCode).size(), 1);
    EXPECT_EQ(code.ofKind(SimEvent::qrCode)[0]->content, "https://x.test/1");
    EXPECT_EQ(code.ofKind(SimEvent::qrCode)[0]->moduleSize, 7);
    EXPECT_EQ(code.ofKind(SimEvent::qrCode)[0]->level, 'L');
}

TEST(EscTemplateHelperTest, FailuresEndTheWholeBuild)
{
    // Each template is paired with a fragment its error must contain. Types are case-sensitive, a
    // missing type is reported as an empty one, and column widths 8 and 3 fail because they add up
    // to 11. A boolean cannot stand in for text, and a QR code with characters outside Latin-1
    // fails the build where a barcode just prints nothing.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"commands": [{"type": "Text", "content": "a"}]})", "未知命令类型: Text"},
        {R"({"commands": [{"content": "a"}]})", "未知命令类型: "},
        {R"({"commands": [{"type": "text", "content": "{{flag}}"}]})", "{{flag}}"},
        {R"({"commands": [{"type": "text", "parts": [{"content": "a", "width": 8}, {"content": "b", "width": 3}]}]})",
         "Total columns width must be equal to 12"},
        {R"({"commands": [{"type": "text", "content": 5}]})", "\"content\""},
        {R"({"commands": [{"type": "text", "content": "a", "bold": 1}]})", "\"bold\""},
        {R"({"commands": [{"type": "loop", "dataPath": "l"}]})", "\"template\""},
        {R"({"commands": [{"type": "qrcode", "content": "打印"}]})", "Latin-1"},
        {R"({"commands": [{"type": "qrcode", "content": "x", "size": "5"}]})", "\"size\""},
    };
    // The fragments do not occur in "built", so a template that unexpectedly succeeds fails here
    // too.
    for (const auto &[text, expected] : cases)
        EXPECT_NE(failureOf(text, R"({"flag": true})").find(expected), std::string::npos)
            << text << " gave " << failureOf(text, R"({"flag": true})");
}

TEST(EscTemplateHelperTest, TextLinesResolveFormatAndStyle)
{
    // Has to exist before the build, because the messages checked at the end are logged while the
    // lines are formatted.
    LogCapture log;
    const SimJob job = decoded(build(R"({"currency": "€", "commands": [
        {"type": "text", "content": "{{missing}}", "head": "H:"},
        {"type": "text", "content": "fail", "tr": null, "tail": ":"},
        {"type": "text", "content": "{{name}}", "deal": "upper", "bold": true, "align": "CENTER", "size": "Large"},
        {"type": "text", "content": "{{price}}", "format": "currency:$,decimal:2"},
        {"type": "text", "content": "{{price}}", "format": "currency:,2"},
        {"type": "text", "content": "0.125", "format": "number:2"},
        {"type": "text", "content": "abc", "format": "number:2"},
        {"type": "text", "content": "12.5", "format": "currency:$2"},
        {"type": "text", "content": "2024-05-01 13:45:00", "format": "date:dd/MM/yyyy HH:mm"},
        {"type": "text", "content": "打印完成"}
    ]})", R"({"name": "tea", "price": 12.5})"));
    // Ten commands give nine lines: the first has no value, so not even its head is printed. 0.125
    // rounds up to 0.13. "abc" and the malformed "currency:$2" leave their text unchanged.
    EXPECT_EQ(job.lines(), (QStringList{QStringLiteral("Fail:"), QStringLiteral("TEA"), QStringLiteral("$12.50"),
                                        QStringLiteral("€12.50"), QStringLiteral("0.13"), QStringLiteral("abc"),
                                        QStringLiteral("12.5"), QStringLiteral("01/05/2024 13:45"),
                                        QStringLiteral("打印完成")}));
    // Index 1 is the "TEA" line. Its "CENTER" and "Large" are accepted despite their capitals,
    // unlike the size in a fontSize command.
    const SimEvent *styled = job.ofKind(SimEvent::line)[1];
    EXPECT_EQ(styled->align, 1);
    EXPECT_TRUE(styled->runs[0].style.bold);
    EXPECT_EQ(styled->runs[0].style.height, 2);
    EXPECT_EQ(styled->runs[0].style.width, 3);
    EXPECT_TRUE(joined(build(R"({"commands": [{"type": "text", "content": "打印完成"}]})"))
                    .contains(QByteArray::fromHex("1c26b4f2d3a1cdeab3c91c2e")));
    // A bad value or format is logged and the build goes on, in contrast to the failures that end
    // it.
    EXPECT_TRUE(log.joined().contains(QStringLiteral("数据格式错误: abc format: number:2 : "))) << log.text();
    EXPECT_TRUE(log.joined().contains(QStringLiteral("无效格式参数: 12.5 format: currency:$2 : "))) << log.text();
}

struct RowCase {
    const char *parts;
    QList<int> widths;
};

TEST(EscTemplateHelperTest, ColumnWidthsShareTheTwelveUnits)
{
    // Unset columns share what the set ones leave, and the last takes the remainder: 5 leaves 7,
    // split as 3 and 4. Fractions are cut off, so 8.9 becomes 8; 20 is held to 12 and 0 raised to
    // 1. Five unset columns give four widths of 3.
    const RowCase cases[] = {
        {R"([{}])", {12}},
        {R"([{}, {}])", {6, 6}},
        {R"([{}, {}, {}])", {4, 4, 4}},
        {R"([{}, {}, {}, {}, {}])", {3, 3, 3, 3}},
        {R"([{"width": 8}, {"width": 4}])", {8, 4}},
        {R"([{"width": 20}])", {12}},
        {R"([{"width": 0}, {"width": 11}])", {1, 11}},
        {R"([{"width": 8.9}, {"width": 4}])", {8, 4}},
        {R"([{"width": 6}, {}, {}])", {6, 3, 3}},
        {R"([{"width": 5}, {}, {}])", {5, 3, 4}},
    };
    for (const RowCase &c : cases)
        EXPECT_EQ(EscTemplateHelper::_calculateWidths(Json::parse(c.parts)), c.widths) << c.parts;
}

TEST(EscTemplateHelperTest, RowsPlaceColumnsOnTheGridAndWrapLongText)
{
    // 80 mm: 558 dots, 48 characters of 11.625 dots.
    const SimJob job = decoded(build(R"({"commands": [
        {"type": "text", "parts": [{"content": "{{name}}", "width": 6},
                                   {"content": "{{price}}", "width": 6, "align": "right"}]},
        {"type": "text", "parts": [{"content": "{{missing}}"}, {"content": "mid", "align": "center"}, {"content": "R"}]}
    ]})", R"({"name": "abcdefghijklmnopqrstuvwxyz1234", "price": "9.99"})"));
    const auto lines = job.ofKind(SimEvent::line);
    ASSERT_EQ(lines.size(), 3);
    ASSERT_EQ(lines[0]->runs.size(), 2);
    EXPECT_EQ(lines[0]->runs[0].position, 0);
    // Six of twelve units hold 24 of the 48 characters, so the 30-character name breaks after "x"
    // and the other six move to a second line.
    EXPECT_EQ(lines[0]->runs[0].text, QStringLiteral("abcdefghijklmnopqrstuvwx"));
    // Right-aligned: ends 5 dots before the column's edge at 558.
    EXPECT_EQ(lines[0]->runs[1].position, 279 + int(274 - 4 * 11.625));
    EXPECT_EQ(lines[0]->runs[1].text, QStringLiteral("9.99"));
    // The price fitted on the first line, so the continuation line carries the name's column
    // alone.
    ASSERT_EQ(lines[1]->runs.size(), 1);
    EXPECT_EQ(lines[1]->runs[0].text, QStringLiteral("yz1234"));
    EXPECT_EQ(lines[1]->runs[0].position, 0);
    ASSERT_EQ(lines[2]->runs.size(), 3);
    // A missing value becomes one space, so the first column still produces a run and the runs
    // keep their order.
    EXPECT_EQ(lines[2]->runs[0].text, QStringLiteral(" "));
    // Four units start at 186 with 181 usable dots. Three characters take 34.875, and half of the
    // remaining 146.125 is cut to 73, giving 259.
    EXPECT_EQ(lines[2]->runs[1].position, 186 + int((181 - 3 * 11.625) / 2));
    EXPECT_EQ(lines[2]->runs[2].position, 372);
}

TEST(EscTemplateHelperTest, EachPaperLaysOutTheSameReceiptOnItsOwnGrid)
{
    struct Paper {
        const char *pageWidth;
        int dots;
        int characters;
    };
    // The dots are the printable width in use and can differ from the number in the name:
    // "mm58_384dot" lays out on 380.
    const Paper papers[] = {{"mm58_360dot", 360, 28}, {"mm58_384dot", 380, 32}, {"mm58_416dot", 410, 35},
                            {"mm80_512dot", 512, 40}, {"mm80_576dot", 558, 48}, {"80mm", 558, 48}};
    for (const Paper &paper : papers) {
        const std::string text = std::string(R"({"pageWidth": ")") + paper.pageWidth + R"(", "commands": [
            {"type": "text", "content": "{{shop}}", "align": "center", "size": "medium", "bold": true},
            {"type": "divider"},
            {"type": "text", "parts": [{"content": "Qty", "width": 3}, {"content": "Item", "width": 6},
                                       {"content": "Total", "width": 3, "align": "right"}]},
            {"type": "text", "content": "{{note}}"}]})";
        const SimJob job = decoded(build(text.c_str(), R"({"shop": "Tea House", "note": "Thank you"})"));
        const auto lines = job.ofKind(SimEvent::line);
        ASSERT_EQ(lines.size(), 4) << paper.pageWidth;
        EXPECT_EQ(lines[0]->align, 1);
        EXPECT_EQ(lines[0]->runs[0].style.width, 2);
        EXPECT_TRUE(lines[0]->runs[0].style.bold);
        // A full line of dashes also shows that the double width of the heading above does not
        // carry over to the divider.
        EXPECT_EQ(lines[1]->text(), QString(paper.characters, u'-')) << paper.pageWidth;
        ASSERT_EQ(lines[2]->runs.size(), 3) << paper.pageWidth;
        EXPECT_EQ(lines[2]->runs[0].position, 0);
        // Whole-number division drops the half dot: on 410 dots, three units end at 102.5 and the
        // column starts at 102.
        EXPECT_EQ(lines[2]->runs[1].position, 3 * paper.dots / 12) << paper.pageWidth;
        const double charDots = double(paper.dots) / paper.characters;
        // For "Total" on 558 dots, the column starts at 418. Its 139.5 dots less the gap of 5 and
        // five characters of 11.625 leave 76.375, cut to 76, so the text starts at 494.
        EXPECT_EQ(lines[2]->runs[2].position, 9 * paper.dots / 12 + int(3 * paper.dots / 12.0 - 5 - 5 * charDots))
            << paper.pageWidth;
        EXPECT_EQ(lines[3]->text(), QStringLiteral("Thank you"));
        EXPECT_FALSE(lines[3]->runs[0].style.bold) << "every line sets its own style";
    }
}

TEST(EscTemplateHelperTest, ColumnsHoldTheirShareOfCharactersOnEveryPaper)
{
    const EscPosGenerator generator(6);
    QList<int> capacities;
    for (int units = 1; units <= 12; ++units)
        capacities.append(generator.columnCapacity(units, 1));
    // Each unit holds 4 of the 48 characters on this paper, and text of double width halves that,
    // as the next check shows.
    EXPECT_EQ(capacities, (QList<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48}));
    EXPECT_EQ(generator.columnCapacity(12, 2), 24);
    for (int size = 1; size <= 6; ++size) {
        const EscPosGenerator paper(size);
        // Whatever the paper, the full 12 units must hold exactly one printed line, or a single
        // column would wrap too early or run over the edge.
        EXPECT_EQ(paper.columnCapacity(12, 1), paper.paper().charsPerLine) << size;
    }
    // A character above U+00FF takes two places.
    const SimJob job = EscPosDecoder::decode(generator.row({{QStringLiteral("打印完成打印"), 1, {}}, {QStringLiteral("x"), 11, {}}}));
    EXPECT_EQ(job.lines(), (QStringList{QStringLiteral("打印x"), QStringLiteral("完成"), QStringLiteral("打印")}));
}

} // namespace esc_template_helper_test
} // namespace
