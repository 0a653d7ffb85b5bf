#pragma once

#include "routes/route_arguments.h"

#include <QUrl>

#include <QWidget>
#include <functional>
#include <memory>

class QWebEngineView;
class WebPageView;
class WeblinkController;

// "/weblink": a page of the cloud, or of an origin the caller allows, in a
// web view under a title bar with a close button. It stays on those
// origins, opens no new windows and accepts no certificate that does not
// verify.
class WeblinkPage : public QWidget {
    Q_OBJECT
public:
    WeblinkPage(std::shared_ptr<WeblinkController> controller, WeblinkArgs args,
                QWidget *parent = nullptr);
    ~WeblinkPage() override;

    static void prepareBrowser();

    WebPageView *pageView() const { return m_pageView; }
    QWebEngineView *view() const;
    QUrl shownUrl() const;
    QString pageTitle() const;
    // Runs a script in the shown page as the page's own; done follows it.
    void runScript(const QString &script, std::function<void()> done);
    QString refusalText() const;
    // Leaves this page's own route, whatever is on top.
    void closePage();

private:
    std::shared_ptr<WeblinkController> m_controller;
    WeblinkArgs m_args;
    WebPageView *m_pageView = nullptr;
};
