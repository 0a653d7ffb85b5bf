#pragma once

#include "modules/framework/tabs/slider_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class HomeController;
class TabsController;

// The frame's content: the current tab's page across the whole width.
class ContentWidget : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(const QString &page)>;

    explicit ContentWidget(TabsController *controller, QWidget *parent = nullptr);
    QWidget *currentPage() const { return m_page; }

    // How a tab's page is made; unset (or for a tab it does not make), the
    // content stays empty.
    static void setPageFactory(PageFactory factory);

private:
    void follow();

    QPointer<TabsController> m_controller;
    QPointer<QWidget> m_page;
};

// "/tabs": the main frame.
class TabsPage : public QWidget {
    Q_OBJECT
public:
    explicit TabsPage(TabsController *controller, QWidget *parent = nullptr);
    ContentWidget *content() const { return m_content; }

private:
    ContentWidget *m_content;
};

// What the side menu asks of the sales screen: the routes it opens over a
// held sale, the refund it hands back, the takings question and the exit.
class SalesMenu {
public:
    static SliderMenuActions actions(std::function<void()> closeDrawer);
    // The takings question; unset, the confirmation dialog asks it.
    using Confirm = std::function<QCoro::Task<bool>(QString question)>;
    static void setConfirm(Confirm confirm);
};
