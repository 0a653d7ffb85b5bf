#pragma once

#include "routes/route_arguments.h"

#include <QUrl>

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QWebEngineView;
class WeblinkController;

// "/weblink": a page of the cloud in a web view under a title bar with a
// close button. It stays on the cloud's origin, opens no new windows and
// accepts no certificate that does not verify.
class WeblinkPage : public QWidget {
    Q_OBJECT
public:
    WeblinkPage(std::shared_ptr<WeblinkController> controller, WeblinkArgs args,
                QWidget *parent = nullptr);
    ~WeblinkPage() override;

    // Before the first browser starts: no GPU on a screenless platform, and
    // no sandbox for root, which the browser's sandbox refuses.
    static void prepareBrowser();

    QWebEngineView *view() const { return m_view; }
    QUrl shownUrl() const;
    QString pageTitle() const;
    // Runs a script in the shown page as the page's own; done follows it.
    void runScript(const QString &script, std::function<void()> done);
    QString refusalText() const;
    void closePage();

private:
    std::shared_ptr<WeblinkController> m_controller;
    WeblinkArgs m_args;
    QWebEngineView *m_view = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_refusal = nullptr;
};
