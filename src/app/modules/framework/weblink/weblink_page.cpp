/*
 * Wraps a WebPageView as a page of its own. The constructor builds the view from the route's
 * arguments, and the accessors and runScript pass straight through to it. The view's close
 * callback comes back to closePage, which has the main window's navigator remove this page.
 */
#include "weblink_page.h"

#include "modules/framework/weblink/web_page_view.h"
#include "modules/framework/weblink/weblink_controller.h"

#include "core/main_window.h"
#include "core/navigator.h"

#include <QVBoxLayout>

void WeblinkPage::prepareBrowser()
{
    WebPageView::prepareBrowser();
}

WeblinkPage::WeblinkPage(std::shared_ptr<WeblinkController> controller, WeblinkArgs args,
                         QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_args(std::move(args))
{
    setObjectName(QStringLiteral("WeblinkPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Origins named by the caller replace the defaults instead of adding to them.
    m_pageView = new WebPageView({.title = m_args.title,
                                  .url = m_args.url,
                                  .allowedOrigins = m_args.allowedOrigins.isEmpty()
                                                        ? WeblinkController::defaultAllowedOrigins()
                                                        : m_args.allowedOrigins,
                                  .showTitleBar = true,
                                  .onClose = [this] { closePage(); }});
    // The view was made without a parent; the layout gives it this page as parent, which then
    // deletes it.
    column->addWidget(m_pageView);
}

WeblinkPage::~WeblinkPage() = default;

QWebEngineView *WeblinkPage::view() const
{
    return m_pageView->view();
}

QUrl WeblinkPage::shownUrl() const
{
    return m_pageView->shownUrl();
}

QString WeblinkPage::pageTitle() const
{
    return m_pageView->pageTitle();
}

void WeblinkPage::runScript(const QString &script, std::function<void()> done)
{
    m_pageView->runScript(script, std::move(done));
}

QString WeblinkPage::refusalText() const
{
    return m_pageView->refusalText();
}

void WeblinkPage::closePage()
{
    // Without a main window or a navigator there is no route to leave, and the call does nothing.
    MainWindow *window = MainWindow::primary();
    if (window && window->navigator())
        window->navigator()->removePage(this);
}
