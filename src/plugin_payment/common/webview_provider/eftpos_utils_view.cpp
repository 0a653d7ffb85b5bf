/*
 * Shows a vendor's hosted payment page under a title bar and carries JSON messages between it and
 * the provider. The constructor works out the allowed origin and loads the page; when a load
 * finishes on that origin, the bridge scripts are injected and the ready hook runs after a short
 * delay. Calls go out through callPage as a script statement. Messages come in through the web
 * channel to receive, which checks the origin again, and dispatch turns them into the hooks last
 * given to resetState. An empty origin blocks the load, the injection and the messages alike.
 */
#include "common/webview_provider/eftpos_utils_view.h"
#include "common/webview_provider/origin_bound_web_page.h"

#include "common/pos_error.h"
#include "common/web_engine_environment.h"
#include "utils/logger.h"
#include "widgets/overlay_view/overlay_view.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>


namespace payment {

namespace {

// Throws when the resource cannot be opened; inject catches that and logs it.
QString hostedReadResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PosError(QStringLiteral("%1 cannot be read").arg(path));
    return QString::fromUtf8(file.readAll());
}

bool hostedIsLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// For the log: an object gives its member names without values, and anything else gives just its
// JSON type, such as "null".
QString hostedMemberNames(const Json &value)
{
    if (!value.is_object())
        return QString::fromLatin1(value.type_name());
    QStringList names;
    for (auto it = value.begin(); it != value.end(); ++it)
        names << QString::fromStdString(it.key());
    return QStringLiteral("{") + names.join(QStringLiteral(", ")) + QStringLiteral("}");
}

} // namespace

EftposBridge::EftposBridge(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
{
}

// These texts must match the ones compared in receive and dispatch; closePage is handled in the
// former, the rest in the latter.
const QStringList &EftposBridge::channelNames()
{
    static const QStringList names{
        QStringLiteral("saveLogs"),           QStringLiteral("saveSettings"),
        QStringLiteral("returnTxnResult"),    QStringLiteral("returnGetTxnResult"),
        QStringLiteral("returnSettleResult"), QStringLiteral("printToSign"),
        QStringLiteral("closePage"),          QStringLiteral("canGoBack")};
    return names;
}

void EFTPOSUtilsView::prepareEngine()
{
    prepareWebEngineEnvironment();
}

QWebEngineProfile *EFTPOSUtilsView::profile()
{
    // Made once and never deleted: pages may outlive any owner we could give it.
    static QWebEngineProfile *profile = [] {
        // The environment is prepared before the first profile is made, as the profile brings the
        // engine up.
        prepareEngine();
        // A named profile stores its data on disk, so cookies and cache outlast the process as
        // long as the temporary folder does.
        auto *made = new QWebEngineProfile(QStringLiteral("payment_plugin"));
        const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("payment_plugin"));
        made->setPersistentStoragePath(folder);
        made->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
        made->setHttpUserAgent(QStringLiteral("QivPOS-PaymentPlugin/1.0"));
        return made;
    }();
    return profile;
}

// Reduces an address to scheme, host and port, or to nothing when it may not be used. Plain http
// passes for loopback hosts only, and an address carrying a user name or password is refused.
std::optional<QUrl> EFTPOSUtilsView::allowedOriginOf(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") &&
        !(scheme == QLatin1String("http") && hostedIsLoopback(url.host())))
        return std::nullopt;
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host().toLower());
    // The default port is written out, so an https address without a port equals the same one with
    // 443.
    origin.setPort(url.port(scheme == QLatin1String("https") ? 443 : 80));
    return origin;
}

// A JSON string is also a script string once two separators are escaped, so the result includes
// its quotes: a"b becomes "a\"b".
QString EFTPOSUtilsView::jsStringLiteral(const QString &text)
{
    QString literal = PosJson::dump(Json(text));
    // Valid in JSON, but line ends in older script engines.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

EFTPOSUtilsView::EFTPOSUtilsView(QString name, QUrl url, std::function<void()> readyHook,
                                 SettingsHook settingsHook, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_url(std::move(url))
    , m_readyHook(std::move(readyHook))
    , m_settingsHook(std::move(settingsHook))
{
    setObjectName(QStringLiteral("eftposUtilsView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#eftposUtilsView { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("eftposTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#eftposTitleBar { background: #1f2d3d; }"));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    row->setSpacing(8);
    m_close = new QPushButton(QStringLiteral("\u2715"), bar);
    m_close->setObjectName(QStringLiteral("eftposClose"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setFixedSize(48, 48);
    m_close->setFlat(true);
    m_close->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-size: 22px; border: none; }"));
    QObject::connect(m_close, &QPushButton::clicked, this, [this] { pressClose(); });
    row->addWidget(m_close);
    auto *titleLabel = new QLabel(title, bar);
    titleLabel->setObjectName(QStringLiteral("eftposTitle"));
    titleLabel->setStyleSheet(
        QStringLiteral("color: white; font-size: 18px; font-weight: 600;"));
    row->addWidget(titleLabel, 1);
    column->addWidget(bar);

    m_body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);

    // A refused address leaves the origin empty, and onOrigin then answers false for every
    // address.
    m_origin = allowedOriginOf(m_url).value_or(QUrl());
    m_browser = new QWebEngineView(m_body);
    auto *page = new OriginBoundWebPage(
        EFTPOSUtilsView::profile(), [this](const QUrl &target) { return onOrigin(target); },
        [](const QString &text) {
            LogHelper::instance().info(QStringLiteral("*** ") + text + QStringLiteral(" ***"));
        },
        m_browser);
    page->setConsoleLog([](const QString &text) { LogHelper::instance().debug(text); });
    m_page = page;
    m_page->setBackgroundColor(Qt::white);
    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Window requests reach the page, which refuses and logs them.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The channel belongs to the page and the bridge to the channel, so the registered object
    // lives as long as the channel that uses it. The registered name is the one the page's script
    // has to look up.
    auto *channel = new QWebChannel(m_page);
    channel->registerObject(QStringLiteral("eftposBridge"),
                            new EftposBridge(
                                [this](const QString &name, const QString &text) {
                                    receive(name, text);
                                },
                                channel));
    m_page->setWebChannel(channel);
    m_browser->setPage(m_page);
    // No zoom: the page is laid out for the terminal's screen.
    m_browser->setZoomFactor(1.0);
    bodyLayout->addWidget(m_browser);
    // Connected before the load below, so its start is not missed; loadFinished ignores a finish
    // without a start.
    QObject::connect(m_page, &QWebEnginePage::loadStarted, this, [this] { loadStarted(); });
    QObject::connect(m_page, &QWebEnginePage::loadFinished, this,
                     [this](bool ok) { loadFinished(ok); });

    // A child of the body but not in its layout, so it floats over the browser and resizeEvent has
    // to place it.
    m_progress = new QProgressBar(m_body);
    m_progress->setObjectName(QStringLiteral("eftposProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(160, 8);
    m_progress->hide();

    // The refused page is not loaded and the view stays blank. The query and user info are cut
    // from the logged address, as they may carry secrets.
    if (m_origin.isEmpty()) {
        LogHelper::instance().error(
            QStringLiteral("*** the payment page address is refused: %1 ***")
                .arg(m_url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
    } else {
        m_page->load(m_url);
    }
    redraw();
}

EFTPOSUtilsView::~EFTPOSUtilsView() = default;

QUrl EFTPOSUtilsView::pageUrl() const
{
    return m_page ? m_page->url() : QUrl();
}

// Compares scheme, host and port, so the path and query are free, while another port or a change
// from https to http is off the origin.
bool EFTPOSUtilsView::onOrigin(const QUrl &url) const
{
    if (m_origin.isEmpty())
        return false;
    const std::optional<QUrl> origin = allowedOriginOf(url);
    return origin && *origin == m_origin;
}

void EFTPOSUtilsView::loadStarted()
{
    LogHelper::instance().debug(QStringLiteral("*** Start Page loading: ") +
                                m_url.toDisplayString(QUrl::RemoveQuery) + QStringLiteral(" ***"));
    // Each new load needs its own injection, as scripts do not survive a page change. The timer is
    // stopped so a ready hook still pending for the old page does not run for this one.
    m_started = true;
    m_injected = false;
    m_loading = true;
    m_readyTimer.stop();
    redraw();
}

void EFTPOSUtilsView::loadFinished(bool ok)
{
    // A finish without a start, or one after the bridge is already in, changes nothing.
    if (!m_started || m_injected)
        return;
    if (!ok) {
        // Nothing to inject into: the page is not there.
        LogHelper::instance().error(QStringLiteral("webResourceError.description") +
                                    QStringLiteral("the page did not load"));
        m_loading = false;
        redraw();
        return;
    }
    LogHelper::instance().debug(QStringLiteral("*** End Page loading: ") +
                                m_url.toDisplayString(QUrl::RemoveQuery) + QStringLiteral(" ***"));
    // The page's present address is tested, not the requested one, because a redirect may have led
    // elsewhere.
    if (!onOrigin(pageUrl())) {
        LogHelper::instance().info(QStringLiteral("*** the bridge stays out of a page off %1 ***")
                                       .arg(m_origin.toDisplayString()));
        m_loading = false;
        redraw();
        return;
    }
    inject();
}

void EFTPOSUtilsView::inject()
{
    LogHelper::instance().debug(QStringLiteral("*** Start Inject WVJB Script ***"));
    QString script;
    try {
        // The channel library comes first so the bridge script can use it, and the line break
        // keeps the end of one file from running into the start of the other.
        script = hostedReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                 QStringLiteral("\n") +
                 hostedReadResource(QStringLiteral(":/payment/files/js/WebViewJavascriptBridge.js"));
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("*** the bridge cannot be read ***"),
                                    exceptionText(error));
        return;
    }
    // The script's result arrives later, when the view may already be gone; the guarded pointer is
    // then null and the callback leaves.
    const QPointer<EFTPOSUtilsView> self(this);
    m_page->runJavaScript(script, [self](const QVariant &) {
        if (!self)
            return;
        LogHelper::instance().debug(QStringLiteral("*** End Inject WVJB Script ***"));
        ++self->m_injections;
        // The delay gives the page time after the injection before the provider is told. The view
        // is checked again when the timer fires, and a load that starts in between cancels it.
        self->m_readyTimer.start(readyDelayMs, [self] {
            if (self && self->m_readyHook)
                self->m_readyHook();
        });
        self->m_loading = false;
        self->m_injected = true;
        self->redraw();
    });
}

// Sends one call to the page without waiting for an answer; what the page replies comes back
// through receive. Throws when the browser or page is gone.
void EFTPOSUtilsView::callPage(const QString &callName, const Json &data, bool logScript)
{
    if (!m_browser || !m_page)
        throw PosError(QStringLiteral("The payment page has no browser yet"));
    // Encoded twice: first the message as JSON, then that text as a script string. The page's
    // function thus gets one text to parse, and nothing in the data can end the literal early.
    const QString text = PosJson::dump(Json{{"name", callName}, {"data", data}});
    const QString statement =
        QStringLiteral("WebViewJavascriptBridge.receive(") + jsStringLiteral(text) +
        QStringLiteral(")");
    // Without logScript, only the call name and the member names are written, such as "init {host,
    // port}".
    LogHelper::instance().debug(QStringLiteral(">>> script: ") +
                                (logScript ? statement
                                           : QStringLiteral("WebViewJavascriptBridge.receive(") +
                                                 callName + QStringLiteral(" ") +
                                                 hostedMemberNames(data) + QStringLiteral(")")));
    m_page->runJavaScript(statement);
}

void EFTPOSUtilsView::resetState(PageHooks hooks)
{
    // Read before the hooks are moved away. A flag that was not given counts as true and shows the
    // close button.
    m_canGoBack = hooks.canGoBack.value_or(true);
    // The whole set is replaced, so a hook left out now is empty and the one from an earlier
    // operation cannot run.
    m_hooks = std::move(hooks);
    redraw();
}

// Shared by the close button and the page's closePage message. The overlay is hidden before the
// hook runs, so the hook finds the page out of sight.
void EFTPOSUtilsView::pressClose()
{
    OverlayViewService::onHide(m_name);
    if (m_hooks.closed)
        m_hooks.closed();
}

void EFTPOSUtilsView::receive(const QString &channel, const QString &text)
{
    // Checked for each message, closePage included, since the page may have moved since the
    // injection. The log line gives only the sender's origin.
    if (!onOrigin(pageUrl())) {
        LogHelper::instance().info(QStringLiteral("*** a message on %1 from %2 was dropped ***")
                                       .arg(channel, pageUrl().toDisplayString(
                                                         QUrl::RemoveQuery | QUrl::RemovePath |
                                                         QUrl::RemoveUserInfo)));
        return;
    }
    if (channel == QLatin1String("closePage")) {
        pressClose();
        return;
    }
    // Whatever fails below, be it the parsing, a missing member or a hook that throws, costs only
    // this message and does not escape into the event loop.
    try {
        const std::optional<Json> json = PosJson::tryParse(text.toUtf8());
        if (!json || !json->is_object())
            throw PosError(QStringLiteral("not a JSON object"));
        dispatch(channel, text, WebBridgeMessage::fromJson(*json));
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("*** a message on %1 was dropped ***").arg(channel),
                                    exceptionText(error));
    }
}

// Logs one message and hands it to the matching hook. An unset hook is skipped, and a channel not
// named here does nothing.
void EFTPOSUtilsView::dispatch(const QString &channel, const QString &text,
                               const WebBridgeMessage &message)
{
    const Json &params = message.params;
    // Throws for a missing member but lets a null value through. The reference points into the
    // message, which outlives this call.
    const auto member = [&params](const char *key) -> const Json & {
        if (!params.is_object() || !params.contains(key))
            throw PosError(QStringLiteral("the message has no \"%1\"").arg(QLatin1String(key)));
        return params[key];
    };
    LogHelper &log = LogHelper::instance();
    if (channel == QLatin1String("saveLogs")) {
        const Json &content = member("content");
        if (!content.is_string())
            throw PosError(QStringLiteral("\"content\" is not a text"));
        log.info(content.get<QString>());
    } else if (channel == QLatin1String("saveSettings")) {
        // Without a "settings" member the hook still runs, with a null value.
        const Json settings = params.is_object() && params.contains("settings") ? params["settings"]
                                                                                : Json();
        // The pairing values stay out of the log.
        log.info(QStringLiteral(">>> saveSettings: ") + hostedMemberNames(settings));
        if (m_settingsHook)
            m_settingsHook(settings);
    } else if (channel == QLatin1String("returnTxnResult")) {
        log.info(QStringLiteral(">>> returnTxnResult: ") + text);
        const Json &type = member("type");
        const Json &result = member("result");
        // A type other than purchase or refund leaves this empty and the hook still runs, so it
        // must cope with no result. Type and result must both be present, or the message is
        // dropped before the hook.
        std::optional<PageTxnResult> read;
        if (type == "purchase")
            read = PurchaseResponse::fromJson(result);
        else if (type == "refund")
            read = RefundResponse::fromJson(result);
        if (m_hooks.txnCallback)
            m_hooks.txnCallback(std::move(read));
    } else if (channel == QLatin1String("returnGetTxnResult")) {
        log.info(QStringLiteral(">>> returnGetTxnResult: ") + text);
        std::optional<GetTxnResponse> read;
        // Unlike the other results, a missing or null one is an answer here, and the hook gets an
        // empty value.
        if (params.is_object() && params.contains("result") && !params["result"].is_null())
            read = GetTxnResponse::fromJson(params["result"]);
        if (m_hooks.getTxnCallback)
            m_hooks.getTxnCallback(std::move(read));
    } else if (channel == QLatin1String("returnSettleResult")) {
        log.info(QStringLiteral(">>> returnSettleResult: ") + text);
        // A message without "result" throws here, so the settle hook does not run for it.
        SettlementResponse read = SettlementResponse::fromJson(member("result"));
        if (m_hooks.settleCallback)
            m_hooks.settleCallback(std::move(read));
    } else if (channel == QLatin1String("printToSign")) {
        log.info(QStringLiteral(">>> printToSign: ") + text);
        const Json receipt = params.is_object() && params.contains("receipt") ? params["receipt"]
                                                                              : Json();
        if (m_hooks.printToSign)
            m_hooks.printToSign(receipt);
    } else if (channel == QLatin1String("canGoBack")) {
        // A missing flag counts as false and hides the close button, until another message or
        // resetState changes it.
        const Json flag = params.is_object() && params.contains("flag") ? params["flag"] : Json();
        // Only the text "true" counts; a JSON true does not.
        m_canGoBack = flag.is_string() && flag.get<QString>() == QLatin1String("true");
        redraw();
    }
}

void EFTPOSUtilsView::redraw()
{
    if (m_close)
        m_close->setVisible(m_canGoBack);
    if (m_progress) {
        m_progress->setVisible(m_loading);
        // Raised each time so the browser beside it in the body does not cover it.
        m_progress->raise();
    }
}

void EFTPOSUtilsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centres the bar in the body's own coordinates: in a body of 800 by 600, the bar of 160 by 8
    // goes to 320, 296.
    if (m_progress && m_body)
        m_progress->move((m_body->width() - m_progress->width()) / 2,
                         (m_body->height() - m_progress->height()) / 2);
}

} // namespace payment
