#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// A browser page held to the origins its owner allows: navigation elsewhere
// is refused and logged by origin only, no new window opens and no
// certificate that fails to verify is accepted. A permission request from an
// allowed origin goes to the owner's question; from any other origin it is
// denied without asking.
class OriginBoundWebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    using OriginTest = std::function<bool(const QUrl &)>;
    using LogSink = std::function<void(const QString &)>;
    enum class Decision { deny, allow, none };
    // Answers through the reply, possibly later.
    using PermissionQuestion =
        std::function<void(const QUrl &origin, Feature feature, std::function<void(Decision)> reply)>;

    OriginBoundWebPage(QWebEngineProfile *profile, OriginTest allowed, LogSink log,
                       QObject *parent = nullptr);

    // Without one, every request is denied.
    void setPermissionQuestion(PermissionQuestion question) { m_question = std::move(question); }
    void setConsoleLog(LogSink log) { m_console = std::move(log); }
    bool allows(const QUrl &url) const { return m_allowed && m_allowed(url); }

    // scheme://host:port, without path, query or user.
    static QString originText(const QUrl &url);
    static QString featureName(Feature feature);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int line, const QString &source) override;

private:
    void askPermission(const QUrl &origin, Feature feature);

    OriginTest m_allowed;
    LogSink m_log;
    LogSink m_console;
    PermissionQuestion m_question;
};
