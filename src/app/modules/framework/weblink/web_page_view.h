#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AppButton;
class QLabel;
class QProgressBar;
class QWebEngineView;
class OriginBoundWebPage;

struct WebPageViewSettings {
    QString title;
    // Empty: a blank page.
    QString url;
    // Origins (scheme, host, port) the page may be on; the bridge works
    // only there.
    QStringList allowedOrigins;
    bool showTitleBar = true;
    // The close button and the page's "closePage".
    std::function<void()> onClose;
};

// A web page inside the terminal: an optional title bar with the close
// button, a loading bar, and a bridge through which the page posts
// {name, data} messages ("openBrowser", "closePage", "canGoBack"). The page
// stays on its allowed origins; a message is taken only while it is on one.
class WebPageView : public QWidget {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl &)>;

    explicit WebPageView(WebPageViewSettings settings, QWidget *parent = nullptr);
    ~WebPageView() override;

    // Before the first browser starts: no GPU on a screenless platform, and
    // no sandbox for root, which the browser's sandbox refuses.
    static void prepareBrowser();
    // Opens an address outside the terminal; tests put a recorder in place
    // (nullptr restores the system's browser).
    static void setExternalOpener(Opener opener);
    static bool openExternalUrl(const QUrl &url);
    // Whether the url's origin is one of the origins (https, or http to
    // loopback only).
    static bool allows(const QUrl &url, const QStringList &allowedOrigins);

    QWebEngineView *view() const { return m_view; }
    QUrl shownUrl() const;
    QString pageTitle() const;
    // Runs a script in the shown page as the page's own; done follows it.
    void runScript(const QString &script, std::function<void()> done);
    QString refusalText() const;
    bool closeShown() const;
    int injections() const { return m_injections; }
    // A test stands in for a host that moved; the page stays where it is.
    void setAllowedOrigins(QStringList origins) { m_settings.allowedOrigins = std::move(origins); }

private:
    void loadFinished(bool ok);
    void inject();
    void receive(const QString &text);
    void dispatch(const QString &name, const QString &data);
    void closePage();
    QCoro::Task<> askPermission(QString kind, std::function<void(int)> reply);
    QCoro::Task<> showInitFailure(QString code, QString message);

    WebPageViewSettings m_settings;
    QWebEngineView *m_view = nullptr;
    OriginBoundWebPage *m_page = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_refusal = nullptr;
    AppButton *m_close = nullptr;
    int m_injections = 0;
};
