#include "weblink_page.h"

#include "modules/framework/weblink/weblink_controller.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/theme/app_styles.h"
#include "global_widgets/buttons/app_button.h"

#include "common/logging/log_util.h"
#include "common/web_engine_environment.h"
#include "utils/text_tables.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>


namespace {

// Keeps the view on the allowed origin and refuses new windows.
class WeblinkWebPage : public QWebEnginePage {
public:
    WeblinkWebPage(QWebEngineProfile *profile, QUrl origin, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_origin(std::move(origin))
    {
        connect(this, &QWebEnginePage::certificateError, this,
                [](QWebEngineCertificateError error) {
                    logI(QStringLiteral("weblink: a certificate did not verify and was refused"));
                    error.rejectCertificate();
                });
        connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest &) {
            logI(QStringLiteral("weblink: a new window was refused"));
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (WeblinkController::allows(url, m_origin))
            return true;
        // Only the scheme is logged: the address may carry a user code.
        logI(QStringLiteral("weblink: navigation refused, scheme ") + url.scheme() +
             (isMainFrame ? QStringLiteral(" (main frame)") : QString()));
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl m_origin;
};

QWebEngineProfile *weblinkProfile()
{
    // One profile off the record for the process, never deleted while pages may use it.
    static QWebEngineProfile *profile = [] {
        auto *made = new QWebEngineProfile();
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return made;
    }();
    return profile;
}

} // namespace

void WeblinkPage::prepareBrowser()
{
    prepareWebEngineEnvironment();
}

WeblinkPage::WeblinkPage(std::shared_ptr<WeblinkController> controller, WeblinkArgs args,
                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_args(std::move(args))
{
    prepareBrowser();
    setObjectName(QStringLiteral("WeblinkPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#WeblinkPage { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("weblinkBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#weblinkBar { background-color: %1; }")
                           .arg(cssColour(AppColorStyle::primary())));
    bar->setMinimumHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 4, 8, 4);
    auto *title = new QLabel(m_args.title);
    title->setObjectName(QStringLiteral("weblinkTitle"));
    AppTextStyle::largeSemibold().withColor(Qt::white).applyTo(title);
    row->addWidget(title, 1);
    const QString closeText = Texts::lookup(QStringLiteral("close"));
    // Never narrower than its label, and wide enough for a finger.
    const qreal closeWidth = qMax<qreal>(
        96, QFontMetrics(AppTextStyle::normalMedium().font()).horizontalAdvance(closeText) + 40);
    auto *close = new AppButton(Buttons::action, {.onPressed = [this] { closePage(); },
                                                  .text = closeText,
                                                  .padding = QMargins(16, 0, 16, 0),
                                                  .radius = 8,
                                                  .width = closeWidth,
                                                  .height = 48});
    close->setObjectName(QStringLiteral("weblinkClose"));
    row->addWidget(close);
    column->addWidget(bar);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("weblinkProgress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_progress->setRange(0, 100);
    m_progress->hide();
    column->addWidget(m_progress);

    const QUrl origin = WeblinkController::allowedOrigin();
    const QUrl target(m_args.url);
    const QString refused = WeblinkController::refusal(target, origin);
    if (!refused.isEmpty()) {
        m_refusal = new QLabel(refused);
        m_refusal->setObjectName(QStringLiteral("weblinkRefused"));
        m_refusal->setWordWrap(true);
        m_refusal->setAlignment(Qt::AlignCenter);
        AppTextStyle::normalMedium().applyTo(m_refusal);
        column->addWidget(m_refusal, 1);
        logI(QStringLiteral("weblink: the address is not on the cloud's origin and is not shown"));
        return;
    }
    m_view = new QWebEngineView;
    m_view->setObjectName(QStringLiteral("weblinkView"));
    auto *page = new WeblinkWebPage(weblinkProfile(), origin, m_view);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_view->setPage(page);
    connect(m_view, &QWebEngineView::loadStarted, m_progress, [this] {
        m_progress->setValue(0);
        m_progress->show();
    });
    connect(m_view, &QWebEngineView::loadProgress, m_progress, &QProgressBar::setValue);
    connect(m_view, &QWebEngineView::loadFinished, m_progress, &QProgressBar::hide);
    column->addWidget(m_view, 1);
    m_view->load(target);
}

WeblinkPage::~WeblinkPage() = default;

QUrl WeblinkPage::shownUrl() const
{
    return m_view ? m_view->url() : QUrl();
}

QString WeblinkPage::pageTitle() const
{
    return m_view ? m_view->title() : QString();
}

void WeblinkPage::runScript(const QString &script, std::function<void()> done)
{
    if (!m_view) {
        if (done)
            done();
        return;
    }
    m_view->page()->runJavaScript(script, [done = std::move(done)](const QVariant &) {
        if (done)
            done();
    });
}

QString WeblinkPage::refusalText() const
{
    return m_refusal ? m_refusal->text() : QString();
}

void WeblinkPage::closePage()
{
    MainWindow *window = MainWindow::primary();
    if (window && window->navigator())
        window->navigator()->removePage(this);
}
