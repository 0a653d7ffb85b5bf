/*
 * Shows a web page from a list of allowed origins and lets its script ask the application for a
 * few actions. The constructor builds the optional title bar, the progress line and then either a
 * refusal text or the browser with its web channel. A successful load leads through loadFinished()
 * to inject(), which adds the bridge scripts; messages come back through WebPageBridge to
 * receive(), which parses them, and dispatch(), which acts on them. The same allows() test stands
 * before the first load, the injection and the handling of a message. After a refusal there is
 * neither view nor page, so the other methods check for them.
 */
#include "web_page_view.h"

#include "modules/framework/weblink/web_page_bridge.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/snack_bar.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"

#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/web_engine_environment.h"
#include "common/webview_provider/eftpos_utils_view.h"
#include "common/webview_provider/origin_bound_web_page.h"
#include "utils/text_tables.h"

#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// A replaceable opener for external addresses, shared by all views of the process. While it is
// unset, openExternalUrl() goes to the desktop's own handler.
WebPageView::Opener &externalOpener()
{
    static WebPageView::Opener opener;
    return opener;
}

QWebEngineProfile *inMemoryProfile()
{
    // One profile off the record for the process, never deleted while pages may use it.
    static QWebEngineProfile *profile = [] {
        // A profile made without a storage name is off the record; the cache and cookie settings
        // below keep both in memory too. All views share it, so cookies set in one view are there
        // for the next until the process ends.
        auto *made = new QWebEngineProfile();
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return made;
    }();
    return profile;
}

void logPage(const QString &text)
{
    logI(QStringLiteral("web page: ") + text);
}

} // namespace

void WebPageView::prepareBrowser()
{
    prepareWebEngineEnvironment();
}

void WebPageView::setExternalOpener(Opener opener)
{
    externalOpener() = std::move(opener);
}

// The result is that of whichever opener handled the address: the one that was set, or the desktop
// services.
bool WebPageView::openExternalUrl(const QUrl &url)
{
    if (const Opener &opener = externalOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

// Both sides are reduced to their origin by the same function before they are compared, so a path
// in either one does not matter. An address without an acceptable origin is refused at once, and
// an empty list allows nothing. An unusable list entry yields no origin and so matches no address.
bool WebPageView::allows(const QUrl &url, const QStringList &allowedOrigins)
{
    const std::optional<QUrl> origin = payment::EFTPOSUtilsView::allowedOriginOf(url);
    if (!origin)
        return false;
    for (const QString &allowed : allowedOrigins)
        if (payment::EFTPOSUtilsView::allowedOriginOf(QUrl(allowed.trimmed())) == origin)
            return true;
    return false;
}

WebPageView::WebPageView(WebPageViewSettings settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
{
    // Has to come before the first web engine object of this view is created further down.
    prepareBrowser();
    setObjectName(QStringLiteral("WebPageView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#WebPageView { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (m_settings.showTitleBar) {
        auto *bar = new QWidget;
        bar->setObjectName(QStringLiteral("weblinkBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("#weblinkBar { background-color: %1; }")
                               .arg(cssColour(AppColorStyle::primary())));
        bar->setMinimumHeight(56);
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 4, 8, 4);
        auto *title = new QLabel(m_settings.title);
        title->setObjectName(QStringLiteral("weblinkTitle"));
        AppTextStyle::largeSemibold().withColor(Qt::white).applyTo(title);
        row->addWidget(title, 1);
        const QString closeText = Texts::lookup(QStringLiteral("close"));
        // Never narrower than its label, and wide enough for a finger.
        const qreal closeWidth = qMax<qreal>(
            96, QFontMetrics(AppTextStyle::normalMedium().font()).horizontalAdvance(closeText) + 40);
        m_close = new AppButton(Buttons::action, {.onPressed = [this] { closePage(); },
                                                  .text = closeText,
                                                  .padding = QMargins(16, 0, 16, 0),
                                                  .radius = 8,
                                                  .width = closeWidth,
                                                  .height = 48});
        m_close->setObjectName(QStringLiteral("weblinkClose"));
        row->addWidget(m_close);
        column->addWidget(bar);
    }

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("weblinkProgress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_progress->setRange(0, 100);
    m_progress->hide();
    column->addWidget(m_progress);

    // An empty or blank setting shows an empty page. Addresses of the "about" scheme skip the
    // origin test below, since they have no web origin that a list could name.
    const QUrl target =
        m_settings.url.trimmed().isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl(m_settings.url);
    const bool blank = target.scheme() == QLatin1String("about");
    // A refused address ends the construction here, with a text in place of the browser. The log
    // gets only the origin text of the address.
    if (!blank && !allows(target, m_settings.allowedOrigins)) {
        m_refusal = new QLabel(Texts::lookup(QStringLiteral("weblink_address_refused")));
        m_refusal->setObjectName(QStringLiteral("weblinkRefused"));
        m_refusal->setWordWrap(true);
        m_refusal->setAlignment(Qt::AlignCenter);
        AppTextStyle::normalMedium().applyTo(m_refusal);
        column->addWidget(m_refusal, 1);
        logPage(QStringLiteral("an address off the allowed origins is not shown: ") +
                OriginBoundWebPage::originText(target));
        return;
    }
    m_view = new QWebEngineView;
    m_view->setObjectName(QStringLiteral("weblinkView"));
    // The view owns the page, the page owns the channel and the channel owns the bridge object, so
    // all of them go together with the view. The profile stays behind, as a page needs its profile
    // for as long as it lives.
    m_page = new OriginBoundWebPage(
        inMemoryProfile(),
        [this](const QUrl &url) { return allows(url, m_settings.allowedOrigins); }, &logPage,
        m_view);
    // The answer travels as an int through askPermission() and is turned back into a Decision
    // here. The reply is copied into the callback because the question is still open when this
    // function returns.
    m_page->setPermissionQuestion([this](const QUrl &, OriginBoundWebPage::Feature feature,
                                         std::function<void(OriginBoundWebPage::Decision)> reply) {
        askPermission(OriginBoundWebPage::featureName(feature), [reply](int decision) {
            reply(OriginBoundWebPage::Decision(decision));
        });
    });
    QWebEngineSettings *web = m_page->settings();
    // Window requests reach the page, which refuses and logs them.
    web->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    web->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    auto *channel = new QWebChannel(m_page);
    // Page scripts find the bridge under this registered name, so it must agree with the name the
    // scripts use.
    channel->registerObject(QStringLiteral("webPageHost"),
                            new WebPageBridge([this](const QString &text) { receive(text); }, channel));
    m_page->setWebChannel(channel);
    m_view->setPage(m_page);
    // The channel, the page and these connections are in place before load() is called at the end,
    // so the first load already reports its progress and its finish.
    connect(m_page, &QWebEnginePage::loadStarted, m_progress, [this] {
        m_progress->setValue(0);
        m_progress->show();
    });
    connect(m_page, &QWebEnginePage::loadProgress, m_progress, &QProgressBar::setValue);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) { loadFinished(ok); });
    // When the page's process ends, the status number serves as the code of the failure message
    // and the exit code goes into its text.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                showInitFailure(QString::number(int(status)),
                                QStringLiteral("the page's process ended with code %1").arg(exitCode));
            });
    column->addWidget(m_view, 1);
    m_page->load(target);
}

WebPageView::~WebPageView() = default;

QUrl WebPageView::shownUrl() const
{
    return m_view ? m_view->url() : QUrl();
}

QString WebPageView::pageTitle() const
{
    return m_view ? m_view->title() : QString();
}

// Calls done in either case: at once when there is no page, otherwise after the script has run.
// The script's own result is dropped.
void WebPageView::runScript(const QString &script, std::function<void()> done)
{
    if (!m_page) {
        if (done)
            done();
        return;
    }
    m_page->runJavaScript(script, [done = std::move(done)](const QVariant &) {
        if (done)
            done();
    });
}

QString WebPageView::refusalText() const
{
    return m_refusal ? m_refusal->text() : QString();
}

// Asks whether the button itself was hidden, not whether it is on screen, so it also answers true
// while the view around it is not shown yet. Without a title bar there is no button and the answer
// is false.
bool WebPageView::closeShown() const
{
    return m_close && !m_close->isHidden();
}

void WebPageView::loadFinished(bool ok)
{
    m_progress->hide();
    if (!ok || !m_page)
        return;
    // The address is tested again because the page may have ended up somewhere other than where it
    // started. An "about" page gets no bridge either, but that is no event worth a log line.
    if (!allows(m_page->url(), m_settings.allowedOrigins)) {
        if (m_page->url().scheme() != QLatin1String("about"))
            logPage(QStringLiteral("the bridge stays out of a page of ") +
                    OriginBoundWebPage::originText(m_page->url()));
        return;
    }
    inject();
}

// Runs after each successful load of an allowed page, because a new document starts without the
// scripts of the one before.
void WebPageView::inject()
{
    QString script;
    // The channel library comes first, so that it is defined when the bridge script runs. Both go
    // into one script, separated by a line break so that the end of one file cannot run into the
    // start of the next. If either file cannot be read, nothing is injected.
    for (const QString &path : {QStringLiteral(":/qtwebchannel/qwebchannel.js"),
                                QStringLiteral(":/assets/files/js/WebViewJavascriptBridge.js")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            showInitFailure(QStringLiteral("bridge"), path + QStringLiteral(": ") + file.errorString());
            return;
        }
        script += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    // The script finishes later, possibly after this view is gone, hence the guarded pointer. The
    // counter goes up only once the script has run.
    const QPointer<WebPageView> self(this);
    m_page->runJavaScript(script, [self](const QVariant &) {
        if (self)
            ++self->m_injections;
    });
}

void WebPageView::receive(const QString &text)
{
    // Judged by the address shown now, not the one at injection, since the page can navigate in
    // between.
    if (!m_page || !allows(m_page->url(), m_settings.allowedOrigins)) {
        logPage(QStringLiteral("a message from a page of %1 was dropped")
                    .arg(m_page ? OriginBoundWebPage::originText(m_page->url()) : QString()));
        return;
    }
    // Text that is not a JSON object is ignored. A field that is absent or not a string counts as
    // empty, so {"name":"canGoBack","data":true} arrives with empty data, while "data":"true"
    // arrives as "true".
    const std::optional<Json> message = PosJson::tryParse(text.toUtf8());
    if (!message || !message->is_object())
        return;
    const auto textOf = [&](const char *key) {
        const auto found = message->find(key);
        return found != message->end() && found->is_string() ? PosJson::toQString(*found) : QString();
    };
    // Never the data: a page may post a user's code.
    logD(QStringLiteral("web page: message ") + textOf("name"));
    dispatch(textOf("name"), textOf("data"));
}

// Acts on three names and ignores others. The data is always text, and its meaning depends on the
// name.
void WebPageView::dispatch(const QString &name, const QString &data)
{
    if (name == QLatin1String("openBrowser")) {
        const QUrl url(data.trimmed());
        const QString scheme = url.scheme().toLower();
        // Only web addresses leave the application; other schemes, which could start other
        // programs, are logged and dropped.
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            openExternalUrl(url);
        else
            logPage(QStringLiteral("an address of scheme \"%1\" is not opened").arg(scheme));
    } else if (name == QLatin1String("closePage")) {
        MainWindow *window = MainWindow::primary();
        OverlayLayer *overlays = window ? window->overlays() : nullptr;
        // A snack bar lying on top is closed first and the page stays; only without one does the
        // message close the page.
        if (auto *snack = overlays ? qobject_cast<SnackBar *>(overlays->topmost()) : nullptr)
            snack->finish();
        else
            closePage();
    } else if (name == QLatin1String("canGoBack")) {
        // The close button shows only for the exact text "true" and is hidden for anything else.
        // Without a title bar there is nothing to switch.
        if (m_close)
            m_close->setVisible(data == QLatin1String("true"));
    }
}

// Only tells the owner, which decides what happens to the view; without a callback nothing
// happens.
void WebPageView::closePage()
{
    if (m_settings.onClose)
        m_settings.onClose();
}

QCoro::Task<> WebPageView::askPermission(QString kind, std::function<void(int)> reply)
{
    // Built before the await: GCC 12 mishandles temporaries inside it.
    ConfirmDialogTexts texts;
    texts.title = QStringLiteral("WebView permission requested");
    texts.confirmText = QStringLiteral("Allow");
    texts.cancelText = QStringLiteral("Deny");
    const QString message = QStringLiteral("WebView has requested permission '") + kind + QLatin1Char('\'');
    const std::optional<bool> answer = co_await AppDialog::showConfirmDialog(message, texts);
    // A dialog closed without an answer is kept apart from a refusal: no answer gives none,
    // "Allow" gives allow and "Deny" gives deny. The reply is called once in each case.
    if (!answer)
        reply(int(OriginBoundWebPage::Decision::none));
    else
        reply(int(*answer ? OriginBoundWebPage::Decision::allow : OriginBoundWebPage::Decision::deny));
}

QCoro::Task<> WebPageView::showInitFailure(QString code, QString message)
{
    logE(QStringLiteral("web page: the browser failed"), QStringLiteral("%1 %2").arg(code, message));
    // The progress line goes before the dialog is awaited, so it does not stay on screen behind
    // the message.
    m_progress->hide();
    const QString text = QStringLiteral("Code: ") + code + QStringLiteral("\nMessage: ") + message;
    const QString title = QStringLiteral("Error");
    co_await AppDialog::showMessageDialog(text, title);
}
