/*
 * Builds tickets from JSON templates and checks the code pictures they lead to. One test decodes
 * the printer bytes, saves each picture as a PNG and has zbarimg read it, so the content is proved
 * by an independent reader. The other feeds a barcode an empty value and expects the build to
 * throw.
 */
#include "services/print/escpos/code_pictures.h"
#include "services/print/template_helper/esc_template_helper.h"

#include "esc_pos_decoder.h"
#include "support/await_task.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Code pictures carry a human-readable line, so they are drawn where the
// application's fonts are: here, under the GUI application of app_tests.
namespace {
namespace code_pictures_test {

SimJob decodedBuild(const char *templateText, const char *dataText)
{
    EscTemplateHelper helper(Json::parse(templateText), Json::parse(dataText));
    const PrintCommands commands = awaitTask(helper.buildCommands(std::make_shared<EscPosGenerator>(6)));
    // The chunks are joined first, so the decoder sees one continuous stream however the commands
    // were split.
    QByteArray all;
    for (const QByteArray &chunk : commands.chunks)
        all += chunk;
    return EscPosDecoder::decode(all);
}

TEST(CodePicturesTest, CodePicturesReadBackWithAScanner)
{
    const QString scanner = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (scanner.isEmpty())
        GTEST_SKIP() << "zbarimg is not installed (scripts/install-deps.sh)";
    const SimJob job = decodedBuild(R"({"commands": [
        {"type": "qrcode-image", "content": "{{url}}"}, {"type": "barcode-image", "content": "{{no}}"}
    ]})", R"({"url": "https://x.test/bill/1", "no": "INV-0042"})");
    const auto images = job.ofKind(SimEvent::image);
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0]->picture.width(), CodePictures::qrSize);
    EXPECT_EQ(images[1]->picture.width(), CodePictures::barcodeWidth);
    QTemporaryDir dir;
    // zbarimg prints the symbology, a colon and the content. The order follows the template's: QR
    // code first, barcode second.
    const QStringList expected{QStringLiteral("QR-Code:https://x.test/bill/1"), QStringLiteral("CODE-128:INV-0042")};
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("code%1.png").arg(i));
        ASSERT_TRUE(images[i]->picture.save(path));
        QProcess process;
        process.start(scanner, {QStringLiteral("--quiet"), path});
        ASSERT_TRUE(process.waitForFinished(20'000));
        // Trimming drops the line break that zbarimg puts after its result.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), expected[i]);
    }
}

TEST(CodePicturesTest, ContentTheCodeCannotHoldFailsTheBuild)
{
    EscTemplateHelper helper(Json::parse(R"({"commands": [{"type": "barcode-image", "content": "{{no}}"}]})"),
                             Json::parse(R"({"no": ""})"));
    // The placeholder {{no}} becomes an empty string, and the exception has to travel out of the
    // coroutine through awaitTask.
    EXPECT_THROW(awaitTask(helper.buildCommands(std::make_shared<EscPosGenerator>(6))), std::exception);
}

} // namespace code_pictures_test
} // namespace
