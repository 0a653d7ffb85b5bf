/*
 * Turns HTML into a PDF or a PNG with an offscreen browser page, as coroutines that wait without
 * blocking the event loop. The document is registered with a scheme handler under a numbered URL,
 * loaded from there and printed to PDF; for an image, that PDF is then rasterised onto white.
 * Profile, handler and request filter are created on first use and shared by the whole process,
 * while each render has its own page. A conversion has one time budget, and every step gets what
 * the earlier ones left. Failures reach the caller as empty bytes.
 */
#include "services/print/html/html_converter.h"

#include "common/app_folders.h"
#include "common/clock.h"
#include "common/logging/log_util.h"
#include "common/web_engine_environment.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPromise>
#include <QSaveFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <qcoro/qcorosignal.h>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

const QByteArray kDocumentScheme = QByteArrayLiteral("posdoc");

// The documents being converted, served under "posdoc:<n>" (setHtml is
// capped at 2 MB).
class DocumentSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    // Numbers are not reused, so removing one document cannot affect another conversion in
    // progress. The text is stored as UTF-8 to match the content type announced in requestStarted.
    QUrl add(const QString &html)
    {
        const QString id = QString::number(++m_next);
        m_documents.insert(id, html.toUtf8());
        return QUrl(QString::fromLatin1(kDocumentScheme) + u':' + id);
    }
    void remove(const QUrl &url) { m_documents.remove(url.path()); }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const auto found = m_documents.constFind(job->requestUrl().path());
        if (found == m_documents.constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The job owns the buffer, so the two are freed together. The buffer holds its own
        // QByteArray, so the reply stays readable even if the document is removed meanwhile.
        auto *buffer = new QBuffer(job);
        buffer->setData(*found);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }

private:
    QHash<QString, QByteArray> m_documents;
    quint64 m_next = 0;
};

// Customer data ends up in these pages: nothing is fetched but the document
// and what it carries inline.
class OwnContentOnly : public QWebEngineUrlRequestInterceptor {
public:
    // Inline data: URLs and the document itself pass; an https image or style sheet, for example,
    // is blocked. The log names just the scheme, which keeps the address out of it.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == u"data" || scheme == QLatin1String(kDocumentScheme))
            return;
        logI(QStringLiteral("HTML render: request to a %1 URL not made").arg(scheme));
        info.block(true);
    }
};

struct Browser {
    QWebEngineProfile *profile = nullptr;
    DocumentSchemeHandler *documents = nullptr;
};

// One profile off the record for the process; it is never deleted, since the
// browser must not be torn down while the application ends.
Browser &browser()
{
    // Runs once, on the first call. The scheme has to be registered before the browser engine
    // starts, so that happens ahead of creating the profile.
    static Browser s_browser = [] {
        prepareWebEngineEnvironment();
        QWebEngineUrlScheme scheme(kDocumentScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        Browser made;
        made.profile = new QWebEngineProfile();
        made.profile->setHttpCacheType(QWebEngineProfile::NoCache);
        made.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made.documents = new DocumentSchemeHandler();
        made.profile->installUrlSchemeHandler(kDocumentScheme, made.documents);
        made.profile->setUrlRequestInterceptor(new OwnContentOnly());
        return made;
    }();
    return s_browser;
}

template<typename T>
QCoro::Task<std::optional<T>> awaitFuture(QFuture<T> future, qint64 timeoutMs)
{
    // Waits for a future with a time limit. A timeout and a future that finished without a result
    // both give nullopt; the result count is checked because result() needs a stored value.
    QFutureWatcher<T> watcher;
    watcher.setFuture(future);
    if (!future.isFinished())
        (void)co_await qCoro(&watcher, &QFutureWatcherBase::finished, std::chrono::milliseconds(timeoutMs));
    if (!future.isFinished() || future.resultCount() == 0)
        co_return std::nullopt;
    co_return future.result();
}

// A page loaded with the document; its scripts do not run.
class LoadedPage {
public:
    // Switching JavaScript off applies to the page's own scripts in the main world. bodySize still
    // works because it runs in the application world.
    LoadedPage()
        : m_page(std::make_unique<QWebEnginePage>(browser().profile))
    {
        QWebEngineSettings *settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        // A failed load then stays a failure instead of showing the browser's error page, which
        // could otherwise be printed as if it were the document.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    }
    // Takes the document out of the shared handler on every way out, including early returns and
    // exceptions; otherwise its text would stay in memory for the life of the process.
    ~LoadedPage()
    {
        if (!m_url.isEmpty())
            browser().documents->remove(m_url);
    }
    LoadedPage(const LoadedPage &) = delete;
    LoadedPage &operator=(const LoadedPage &) = delete;

    // Call it once per page, since the destructor removes only the URL stored last. The document
    // is registered before loading starts, so the handler can answer the request. A timeout counts
    // as a failed load.
    QCoro::Task<bool> load(const QString &html, qint64 timeoutMs)
    {
        m_url = browser().documents->add(html);
        m_page->load(m_url);
        const std::optional<bool> loaded =
            co_await qCoro(m_page.get(), &QWebEnginePage::loadFinished, std::chrono::milliseconds(timeoutMs));
        co_return loaded.value_or(false);
    }

    QCoro::Task<QByteArray> printToPdf(QPageLayout layout, qint64 timeoutMs)
    {
        // The promise is shared because the callback must be copyable and QPromise can only be
        // moved. It also keeps the promise alive for a callback that comes after the wait has
        // timed out.
        auto promise = std::make_shared<QPromise<QByteArray>>();
        QFuture<QByteArray> future = promise->future();
        promise->start();
        m_page->printToPdf(
            [promise](const QByteArray &pdf) {
                promise->addResult(pdf);
                promise->finish();
            },
            layout);
        const std::optional<QByteArray> pdf = co_await awaitFuture(std::move(future), timeoutMs);
        co_return pdf.value_or(QByteArray());
    }

    // The body's size in CSS pixels, measured by a script of our own world.
    QCoro::Task<QSize> bodySize(qint64 timeoutMs)
    {
        auto promise = std::make_shared<QPromise<QVariant>>();
        QFuture<QVariant> future = promise->future();
        promise->start();
        m_page->runJavaScript(
            QStringLiteral("[Math.ceil(document.body.scrollWidth), Math.ceil(document.body.scrollHeight)]"),
            QWebEngineScript::ApplicationWorld, [promise](const QVariant &value) {
                promise->addResult(value);
                promise->finish();
            });
        const std::optional<QVariant> measured = co_await awaitFuture(std::move(future), timeoutMs);
        const QVariantList size = measured.value_or(QVariant()).toList();
        // A timeout or an unexpected value leaves the list without two entries. The default QSize
        // is -1 x -1, which renderImage rejects with its check for positive sizes.
        if (size.size() != 2)
            co_return QSize();
        co_return QSize(size[0].toInt(), size[1].toInt());
    }

private:
    std::unique_ptr<QWebEnginePage> m_page;
    QUrl m_url;
};

// What is left of the budget, at least 1 ms: 14,200 ms used of 15,000 leaves 800, and 15,300 used
// gives 1. The floor keeps zero or negative timeouts away from the waits.
qint64 remainingOf(const QElapsedTimer &elapsed, qint64 timeoutMs)
{
    return std::max<qint64>(1, timeoutMs - elapsed.elapsed());
}

} // namespace

QString HtmlConverter::pdfCopyPath()
{
    return AppFolders::join(AppFolders::documents(), QStringLiteral("tesvar-brannix-temp.pdf"));
}

// An empty PDF is returned before the copy is touched, so a failed conversion leaves the previous
// copy in place.
QCoro::Task<QByteArray> HtmlConverter::convertToPDF(QString html)
{
    QByteArray pdf = co_await convertToPDF(
        std::move(html), QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    if (pdf.isEmpty())
        co_return pdf;
    // The copy is a convenience: failing to write it still answers the PDF.
    const QString path = pdfCopyPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit, so an interrupted
    // write does not leave half a PDF under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        logE(QStringLiteral("HTML to PDF: cannot write %1").arg(path), file.errorString());
    else
        // Invoices carry customers' names and amounts.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    co_return pdf;
}

// Loading and printing share one budget: if loading takes 4,000 ms, printing has 11,000 left.
QCoro::Task<QByteArray> HtmlConverter::convertToPDF(QString html, QPageLayout layout)
{
    QElapsedTimer elapsed;
    elapsed.start();
    LoadedPage page;
    const bool loaded = co_await page.load(html, overallTimeoutMs);
    if (!loaded) {
        logE(QStringLiteral("HTML to PDF: the document did not load"));
        co_return QByteArray();
    }
    co_return co_await page.printToPdf(std::move(layout), remainingOf(elapsed, overallTimeoutMs));
}

// Repeats renderImage with a fresh page until the PNG is large enough. The retry counter is a
// member that is reset here, so overlapping conversions on one converter would mix their counts.
QCoro::Task<QByteArray> HtmlConverter::convertToImage(QString html)
{
    m_retries = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        QByteArray bytes;
        try {
            bytes = co_await renderImage(html, remainingOf(elapsed, overallTimeoutMs));
        } catch (const std::exception &e) {
            logE(QStringLiteral("HTML to image"), e);
            co_return QByteArray();
        }
        // Empty bytes mean the render failed, which ends the conversion at once; only a small but
        // complete image is tried again.
        if (bytes.isEmpty())
            co_return QByteArray();
        // The tenth small image ends the loop without another pause. So does a pause that would
        // reach the limit: at 14,850 ms, 200 more would pass 15,000.
        if (bytes.size() >= minimumImageBytes)
            co_return bytes;
        // A blank first paint: try again after a pause, without blocking.
        if (++m_retries >= maxRetries || elapsed.elapsed() + retryPauseMs >= overallTimeoutMs)
            co_return QByteArray();
        co_await clockDelay(retryPauseMs);
    }
}

// Measures the body, prints it to a PDF page of exactly that size and rasterises the page. Any
// step that fails or runs out of time gives empty bytes.
QCoro::Task<QByteArray> HtmlConverter::renderImage(QString html, qint64 timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    LoadedPage page;
    const bool loaded = co_await page.load(html, timeoutMs);
    if (!loaded)
        co_return QByteArray();
    const QSize body = co_await page.bodySize(remainingOf(elapsed, timeoutMs));
    if (body.width() <= 0 || body.height() <= 0)
        co_return QByteArray();
    // A CSS pixel is three quarters of a point: the page is the body exactly.
    const QPageSize pageSize(QSizeF(body.width() * 0.75, body.height() * 0.75), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
    // ExactMatch stops Qt from replacing the measured size with a similar standard paper size, and
    // the margins are zero, so the page has the body's proportions.
    const QByteArray pdf =
        co_await page.printToPdf(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF()), remainingOf(elapsed, timeoutMs));
    if (pdf.isEmpty())
        co_return QByteArray();
    // The PDF document reads from this buffer, so the buffer is declared first and is destroyed
    // after it.
    QBuffer source;
    source.setData(pdf);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    // Waits only while loading is still going on; a status that has already settled would send no
    // further signal and the wait would use up the remaining time.
    if (document.status() == QPdfDocument::Status::Loading)
        (void)co_await qCoro(&document, &QPdfDocument::statusChanged,
                             std::chrono::milliseconds(remainingOf(elapsed, timeoutMs)));
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        co_return QByteArray();
    // Only the first page is drawn, at two pixels per CSS pixel: a body of 380 x 600 becomes a
    // page of 285 x 450 points and an image of 760 x 1200 pixels.
    const QImage rendered = document.render(0, body * 2);
    if (rendered.isNull())
        co_return QByteArray();
    // Paper is white where the page is transparent.
    QImage image(rendered.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary painter ends with this statement, so the drawing is complete before the image
    // is saved.
    QPainter(&image).drawImage(0, 0, rendered);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    co_return png;
}
