#include "app_system_print_dialog.h"

#include "common/logging/log_util.h"
#include "core/main_window.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <QCoreApplication>

#include <coroutine>
#include <memory>

namespace {

// The dialog's answer, one loop turn after it was given (a dialog closing
// itself is never resumed into).
struct DialogFinished {
    QPointer<QDialog> dialog;
    int result = QDialog::Rejected;
    QMetaObject::Connection connection;

    bool await_ready() const { return !dialog; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        connection = QObject::connect(dialog.data(), &QDialog::finished, [this, awaiting](int answer) {
            QObject::disconnect(connection);
            result = answer;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
        });
    }
    int await_resume() const { return result; }
};

} // namespace

QStringList AppSystemPrintDialog::printerNames() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // A PDF file is always a place to print to, as the dialog offers it.
    if (!m_outputFileName.isEmpty())
        names.append(m_outputFileName);
    return names;
}

bool AppSystemPrintDialog::paintPages(const QByteArray &pdf, QPrinter &printer)
{
    QByteArray bytes = pdf;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) {
        logE(QStringLiteral("System print: the document does not load"));
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        logE(QStringLiteral("System print: the printer does not start"));
        return false;
    }
    const QRect target = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect page(QPoint(0, 0), target.size());
    for (int index = 0; index < document.pageCount(); ++index) {
        if (index > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QSizeF points = document.pagePointSize(index);
        const QSize pixels = points.scaled(page.size(), Qt::KeepAspectRatio).toSize();
        const QImage image = document.render(index, pixels);
        painter.drawImage(QRect(QPoint(0, 0), pixels), image);
    }
    return painter.end();
}

QCoro::Task<bool> AppSystemPrintDialog::print(QByteArray pdf, QPageLayout layout)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(layout);
    if (!m_outputFileName.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_outputFileName);
    }
    QPointer<QDialog> dialog = new QPrintDialog(printer.get(), MainWindow::primary());
    dialog->setObjectName(QStringLiteral("systemPrintDialog"));
    // The dialog refers to the printer until it is gone.
    QObject::connect(dialog.data(), &QObject::destroyed, [printer] {});
    dialog->open();
    // A named awaiter: GCC 12 destroys a temporary one in a co_await twice,
    // which let the dialog's guard go twice and its count be freed early.
    DialogFinished finished{dialog, QDialog::Rejected, {}};
    const int result = co_await finished;
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    // The dialog may have changed the paper; the document keeps its own page.
    printer->setPageLayout(layout);
    co_return paintPages(pdf, *printer);
}
