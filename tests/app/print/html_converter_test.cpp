/*
 * Runs HTML through the converter and inspects the bytes that come back: page size, picture size
 * and pixels at chosen points. Two subclasses replace the parts a test cannot leave to the
 * machine: one returns renders that are never usable, the other writes a print job to a file.
 * Coroutines are driven to their end with awaitTask, and the retry test's timer depends on the
 * event loop turning meanwhile.
 */
#include "services/print/html/html_converter.h"
#include "services/print/html/system_print_dialog.h"
#include "services/print/print_x_service.h"

#include "support/await_task.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// The headless browser needs the GUI application of app_tests.
namespace {
namespace html_converter_test {

// The first page's size as a PDF reader takes it, from its media box.
QSizeF pdfPageSize(const QByteArray &pdf)
{
    // A media box holds two opposite corners, so the size is the difference between them: [0 0 595
    // 842] gives 595 by 842. Without a match the returned size is invalid and fails the callers'
    // checks.
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return {};
    return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                  match.captured(4).toDouble() - match.captured(2).toDouble());
}

// A box of a colour filling a page of its size, with lines of text on it (a
// picture with no detail is taken for a blank render).
QString boxPage(int width, int height, const char *colour = "#000")
{
    QString lines;
    for (int i = 1; i <= 24; ++i)
        lines += QStringLiteral("<div>Line %1 tea 12.50 %2</div>").arg(i).arg(i * 37);
    // The last arg call fills %3 and %4 in one pass, so nothing inside the lines is taken for a
    // placeholder.
    return QStringLiteral("<html><body style=\"margin:0\"><div style=\"width:%1px;height:%2px;background:%3;"
                          "color:#fff;font:12px sans-serif;overflow:hidden\">%4</div></body></html>")
        .arg(width)
        .arg(height)
        .arg(QLatin1String(colour), lines);
}

QStringList pdfFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

TEST(HtmlConverterTest, APdfIsA4WithItsCopyInTheDocumentsAndAnImageIsTheBodyAtScaleTwo)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFile::remove(HtmlConverter::pdfCopyPath());
    // The old copy is gone by now, so the listing plus this one name is what must be there after
    // both conversions.
    QStringList expected = pdfFilesIn(documents) << QStringLiteral("tesvar-brannix-temp.pdf");
    expected.sort();
    const QStringList here = pdfFilesIn(QDir::currentPath());
    HtmlConverter converter;
    const QByteArray pdf = awaitTask(converter.convertToPDF(QStringLiteral("<p>Invoice 42</p>")));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QSizeF a4 = pdfPageSize(pdf);
    // A4 is 210 by 297 mm; at 72 points to 25.4 mm that is 595.28 by 841.89.
    EXPECT_NEAR(a4.width(), 595.28, 0.5);
    EXPECT_NEAR(a4.height(), 841.89, 0.5);
    // One file, the same one on every call, holding the PDF answered.
    QFile copy(QDir(documents).filePath(QStringLiteral("tesvar-brannix-temp.pdf")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), pdf);
    copy.close();
    EXPECT_FALSE(copy.permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The second document differs from the first, so a copy that was not rewritten would show.
    const QByteArray second = awaitTask(converter.convertToPDF(QStringLiteral("<p>Invoice 43 with more</p>")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), second);
    EXPECT_EQ(pdfFilesIn(documents), expected);
    EXPECT_EQ(pdfFilesIn(QDir::currentPath()), here);

    const QByteArray png = awaitTask(converter.convertToImage(boxPage(300, 200)));
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(600, 400));
    // At scale two this pixel is page point (295, 195), just inside the 300 by 200 box.
    EXPECT_LT(qGray(image.pixel(590, 390)), 64) << "the box reaches the picture's corner";
    EXPECT_LT(qGray(image.pixel(2, 398)), 64);
    EXPECT_EQ(converter.retryCount(), 0);
}

TEST(HtmlConverterTest, APageRunsNoScriptAndFetchesNothing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int requests = 0;
    // Connections are counted, not parsed requests, so the https link would count too although
    // this server speaks no TLS.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++requests;
            socket->close();
        }
    });
    const QString origin = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    const QString html =
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"http://%1/a.css\">"
                       "<link rel=\"stylesheet\" href=\"file:///etc/hostname\"></head>"
                       "<body style=\"margin:0\"><div id=\"box\" style=\"width:200px;height:100px;background:#000\"></div>"
                       "<img src=\"http://%1/b.png\"><img src=\"https://%1/c.png\"><iframe src=\"file:///etc/hostname\"></iframe>"
                       "<script>document.getElementById('box').style.background = '#f00';"
                       "fetch('http://%1/d');</script></body></html>")
            .arg(origin);
    HtmlConverter converter;
    const QImage image = QImage::fromData(awaitTask(converter.convertToImage(html)), "PNG");
    ASSERT_FALSE(image.isNull());
    const QRgb box = image.pixel(100, 50);
    // The box is black as written, with red at 0; the script would turn it to red 255.
    EXPECT_LT(qRed(box), 64) << "the page's script did not run";
    // Anything the page asked for would have reached the server by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 0);
}

// Renders that always come out blank.
class BlankRenders : public HtmlConverter {
public:
    int renders = 0;

protected:
    QCoro::Task<QByteArray> renderImage(QString, qint64) override
    {
        ++renders;
        // These bytes are no picture, and the test below relies on the converter rejecting them
        // each time.
        co_return QByteArray(1000, 'x');
    }
};

TEST(HtmlConverterTest, BlankRendersAreRetriedWithoutBlockingAndEndEmpty)
{
    BlankRenders converter;
    QTimer ticker;
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // The timer can only fire while the event loop runs, so a pause that blocked the thread would
    // leave ticks at 0.
    ticker.start(50);
    const QByteArray bytes = awaitTask(converter.convertToImage(QStringLiteral("<p></p>")));
    EXPECT_TRUE(bytes.isEmpty());
    // The first render counts towards the limit: there are maxRetries renders in all, not one
    // more.
    EXPECT_EQ(converter.renders, HtmlConverter::maxRetries);
    EXPECT_EQ(converter.retryCount(), HtmlConverter::maxRetries);
    EXPECT_GT(ticks, 0) << "the pauses between renders leave the loop running";
}

TEST(HtmlConverterTest, TwoConversionsAtOnceKeepTheirOwnOutputs)
{
    HtmlConverter first;
    HtmlConverter second;
    // Both tasks are created before either is awaited, so the conversions overlap. Different sizes
    // and colours show whose output came back: 400 by 120 must give 800 by 240.
    QCoro::Task<QByteArray> wide = first.convertToImage(boxPage(400, 120));
    QCoro::Task<QByteArray> tall = second.convertToImage(boxPage(160, 400, "#00f"));
    const QImage a = QImage::fromData(awaitTask(std::move(wide)), "PNG");
    const QImage b = QImage::fromData(awaitTask(std::move(tall)), "PNG");
    EXPECT_EQ(a.size(), QSize(800, 240));
    EXPECT_EQ(b.size(), QSize(320, 800));
    ASSERT_FALSE(b.isNull());
    EXPECT_GT(qBlue(b.pixel(318, 798)), 192);
    EXPECT_LT(qRed(b.pixel(318, 798)), 64);
}

// "Prints" into a PDF file: the document as it was handed over.
class PdfFilePrintDialog : public SystemPrintDialog {
public:
    explicit PdfFilePrintDialog(QStringList printers, QString path)
        : m_printers(std::move(printers))
        , m_path(std::move(path))
    {
    }
    QStringList printerNames() const override { return m_printers; }
    QCoro::Task<bool> print(QByteArray pdf, QPageLayout layout) override
    {
        pageLayout = layout;
        QFile file(m_path);
        // A short write counts as failure, as does a file that cannot be opened.
        co_return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
    }

    QPageLayout pageLayout;

private:
    QStringList m_printers;
    QString m_path;
};

TEST(HtmlConverterTest, SystemPrintsGoToTheDialogOnA4OrSayThereIsNoPrinter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    PrintXService service;
    PdfFilePrintDialog none({}, path);
    // The address of a local is passed, so the dialog must outlive its use; the instance is set
    // back to null before the locals are destroyed.
    SystemPrintDialog::setInstance(&none);
    const PrintResult missing = awaitTask(service.printNormal(QStringLiteral("<p>A4</p>"), true));
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, QStringLiteral("Printer is not exists."));

    PdfFilePrintDialog file({QStringLiteral("Office")}, path);
    SystemPrintDialog::setInstance(&file);
    const PrintResult printed = awaitTask(service.printNormal(QStringLiteral("<h1>Statement</h1>"), true));
    SystemPrintDialog::setInstance(nullptr);
    EXPECT_TRUE(printed.success) << printed.message.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QSizeF landscape = pdfPageSize(written.readAll());
    EXPECT_NEAR(landscape.width(), 841.89, 0.5);
    EXPECT_NEAR(landscape.height(), 595.28, 0.5);
    // The dialog prints on A4 across with 2 cm margins.
    const QRectF paper = file.pageLayout.fullRect(QPageLayout::Point);
    EXPECT_NEAR(paper.width(), 841.89, 0.5);
    EXPECT_NEAR(paper.height(), 595.28, 0.5);
    // 20 mm is 20 / 25.4 * 72 = 56.69 points.
    EXPECT_NEAR(file.pageLayout.margins(QPageLayout::Point).left(), 56.69, 0.01);
}

} // namespace html_converter_test
} // namespace
