#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <qcoro/qcorotask.h>

// HTML to PDF bytes (A4 pages, e-mail) or to a PNG of the page body (raster
// receipts), through a headless browser that runs no page script and loads
// nothing but the document itself and data: URLs. A new converter for each
// use.
class HtmlConverter {
public:
    static constexpr int maxRetries = 10;
    // A render smaller than this is taken for an empty page and done again.
    static constexpr qsizetype minimumImageBytes = 1500;
    static constexpr qint64 retryPauseMs = 200;
    static constexpr qint64 overallTimeoutMs = 15'000;

    virtual ~HtmlConverter() = default;

    // A4 without margins; the PDF is also written to pdfCopyPath, the same
    // file every time, for the cashier to open or attach by hand.
    [[nodiscard]] QCoro::Task<QByteArray> convertToPDF(QString html);
    static QString pdfCopyPath();
    // On a page layout of the caller's (the system printers' A4 with margins).
    [[nodiscard]] QCoro::Task<QByteArray> convertToPDF(QString html, QPageLayout layout);
    // The body at scale 2; empty after ten poor renders, a failed render or
    // fifteen seconds.
    [[nodiscard]] QCoro::Task<QByteArray> convertToImage(QString html);

    int retryCount() const { return m_retries; }

protected:
    // One render of the body as PNG bytes; empty when it failed.
    [[nodiscard]] virtual QCoro::Task<QByteArray> renderImage(QString html, qint64 timeoutMs);

private:
    int m_retries = 0;
};
