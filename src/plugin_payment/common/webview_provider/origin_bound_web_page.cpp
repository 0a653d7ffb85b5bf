/*
 * Turns the web engine's signals and virtual calls into decisions based on the owner's callbacks.
 * The constructor connects the certificate, new-window and permission signals, while navigation,
 * window creation and console output arrive through the overrides. Navigation and permissions both
 * pass through allows(), which is false when no test was given, so such a page accepts no
 * navigation except about: frames. The log callbacks are optional, and a refusal holds without
 * them.
 */
#include "common/webview_provider/origin_bound_web_page.h"

#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>

OriginBoundWebPage::OriginBoundWebPage(QWebEngineProfile *profile, OriginTest allowed,
                                       LogSink log, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_allowed(std::move(allowed))
    , m_log(std::move(log))
{
    connect(this, &QWebEnginePage::certificateError, this,
            [this](QWebEngineCertificateError error) {
                if (m_log)
                    m_log(QStringLiteral("a certificate did not verify and was refused: ") +
                          originText(error.url()));
                // Rejecting stands outside the log check, so a page without a log still refuses
                // the certificate.
                error.rejectCertificate();
            });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                if (m_log)
                    m_log(QStringLiteral("a new window was refused: ") +
                          originText(request.requestedUrl()));
            });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &OriginBoundWebPage::askPermission);
}

QString OriginBoundWebPage::originText(const QUrl &url)
{
    // A URL without a host, such as a data: URL, carries its content after the scheme, so only
    // "data:" is returned and the content stays out of the log.
    if (url.host().isEmpty())
        return url.scheme() + QLatin1Char(':');
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                        QUrl::RemoveFragment)
        .toString();
}

QString OriginBoundWebPage::featureName(Feature feature)
{
    // There is no default label; a feature without a case falls through to "unknown" below.
    switch (feature) {
    case Notifications:
        return QStringLiteral("notifications");
    case Geolocation:
        return QStringLiteral("geolocation");
    case MediaAudioCapture:
        return QStringLiteral("microphone");
    case MediaVideoCapture:
        return QStringLiteral("camera");
    case MediaAudioVideoCapture:
        return QStringLiteral("camera and microphone");
    case MouseLock:
        return QStringLiteral("mouse lock");
    case DesktopVideoCapture:
        return QStringLiteral("screen capture");
    case DesktopAudioVideoCapture:
        return QStringLiteral("screen and audio capture");
    }
    return QStringLiteral("unknown");
}

bool OriginBoundWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Empty frames of an allowed page are its own.
    if (allows(url) || (!isMainFrame && url.scheme() == QLatin1String("about")))
        return true;
    if (m_log)
        m_log(QStringLiteral("navigation refused: ") + originText(url) +
              (isMainFrame ? QString() : QStringLiteral(" (frame)")));
    return false;
}

QWebEnginePage *OriginBoundWebPage::createWindow(WebWindowType)
{
    // Null gives the engine no page to load the new window into.
    return nullptr;
}

void OriginBoundWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                                  int line, const QString &)
{
    // The line number is filled in first and the message last, so a "%1" or "%2" inside the page's
    // own text is not taken for a placeholder.
    if (m_console)
        m_console(QStringLiteral("page console %1: %2").arg(line).arg(message));
}

void OriginBoundWebPage::askPermission(const QUrl &origin, Feature feature)
{
    if (!allows(origin) || !m_question) {
        if (m_log)
            m_log(QStringLiteral("a permission was denied to ") + originText(origin));
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
        return;
    }
    // The reply may come after the page is destroyed, so it holds a guarded pointer and its own
    // copies of origin and feature; a late reply then does nothing.
    const QPointer<OriginBoundWebPage> self(this);
    m_question(origin, feature, [self, origin, feature](Decision decision) {
        if (!self)
            return;
        switch (decision) {
        case Decision::allow:
            self->setFeaturePermission(origin, feature, PermissionGrantedByUser);
            break;
        case Decision::deny:
            self->setFeaturePermission(origin, feature, PermissionDeniedByUser);
            break;
        case Decision::none:
            // The component's own handling.
            self->setFeaturePermission(origin, feature, PermissionUnknown);
            break;
        }
    });
}
