#include "data/services/print/app_system_print_dialog.h"

#include "services/print/html/html_converter.h"
#include "services/print/print_x_service.h"

#include "support/await_task.h"
#include "support/event_loop_wait.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

// No printer is installed here: the dialog prints into a PDF file, which is
// read back as a PDF reader reads it.
namespace {
namespace app_system_print_dialog_test {

QList<QSizeF> pageSizesOf(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression box(
        QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    QList<QSizeF> sizes;
    for (const QRegularExpressionMatch &m : box.globalMatch(QString::fromLatin1(pdf.readAll())))
        sizes.append(QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                            m.captured(4).toDouble() - m.captured(2).toDouble()));
    return sizes;
}

QPageLayout a4(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(56.69, 56.69, 56.69, 56.69),
                       QPageLayout::Point);
}

// Answers the print dialog once it is up, as the cashier's Cancel does.
void cancelDialogWhenOpen(int *seen)
{
    QTimer::singleShot(0, [seen] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible()) {
                ++*seen;
                dialog->reject();
                return;
            }
        cancelDialogWhenOpen(seen);
    });
}

TEST(AppSystemPrintDialogTest, EveryPageOfTheDocumentIsPaintedOnThePagesFormat)
{
    QTemporaryDir folder;
    HtmlConverter converter;
    const QByteArray document = awaitTask(converter.convertToPDF(
        QStringLiteral("<p>Page one</p><p style=\"break-before:page\">Page two</p>"),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF())));
    ASSERT_TRUE(document.startsWith("%PDF"));
    const struct {
        const char *name;
        QPageLayout::Orientation orientation;
        QSizeF points;
    } cases[] = {
        {"landscape", QPageLayout::Landscape, {841.89, 595.28}},
        {"portrait", QPageLayout::Portrait, {595.28, 841.89}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = folder.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(file);
        printer.setPageLayout(a4(c.orientation));
        ASSERT_TRUE(AppSystemPrintDialog::paintPages(document, printer));
        const QList<QSizeF> pages = pageSizesOf(file);
        ASSERT_EQ(pages.size(), 2);
        for (const QSizeF &page : pages) {
            EXPECT_NEAR(page.width(), c.points.width(), 0.5);
            EXPECT_NEAR(page.height(), c.points.height(), 0.5);
        }
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("broken.pdf")));
    EXPECT_FALSE(AppSystemPrintDialog::paintPages("not a pdf", printer));
}

// Accepting the dialog offscreen leaves it waiting on its own checks, so
// the accepted path is the painting above; here the dialog's open and its
// answer.
TEST(AppSystemPrintDialogTest, PrintNormalWaitsForTheDialogAndCancelPrintsNothing)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a4.pdf"));
    AppSystemPrintDialog dialog;
    dialog.setOutputFileName(file);
    EXPECT_TRUE(dialog.printerNames().contains(file));
    SystemPrintDialog::setInstance(&dialog);
    int seen = 0;
    cancelDialogWhenOpen(&seen);
    PrintXService service;
    const PrintResult printed = awaitTask(service.printNormal(QStringLiteral("<h1>Invoice 42</h1>"), true));
    SystemPrintDialog::setInstance(nullptr);
    // The dialog goes on a later turn of the loop, whole: its deletion must
    // not find its guard's count already spent.
    EXPECT_TRUE(spinUntil([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(),
                            [](QWidget *window) { return qobject_cast<QPrintDialog *>(window) != nullptr; });
    }));
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(printed.success);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace app_system_print_dialog_test
} // namespace
