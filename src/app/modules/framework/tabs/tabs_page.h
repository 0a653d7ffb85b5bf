#pragma once

#include "modules/framework/tabs/slider_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DrawerHost;
class HomeController;
class TabsController;

// The frame's content: the current tab's page across the whole width.
class ContentWidget : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(const QString &page)>;

    explicit ContentWidget(TabsController *controller, QWidget *parent = nullptr);
    QWidget *currentPage() const { return m_page; }

    // How a tab's page is made; unset, the sales stand-in with its drawer.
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

// The sales screen until its own lands: a bar with the menu button over the
// stand-in, and the side menu in the drawer.
class SalesStandInPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesStandInPage(QWidget *parent = nullptr);
    DrawerHost *drawer() const { return m_drawer; }
    SliderView *slider() const;

    // What the side menu asks of the sales controller, as far as its
    // stand-in answers.
    static SliderMenuActions menuActions(std::function<void()> closeDrawer);
    // The takings question; unset, the confirmation dialog asks it.
    using Confirm = std::function<QCoro::Task<bool>(QString question)>;
    static void setConfirm(Confirm confirm);

private:
    DrawerHost *m_drawer;
};
