#pragma once

#include "modules/sale/home/widgets/home_screen_widget.h"

#include <QPointer>

#include <qcoro/qcorotask.h>
#include <QProperty>
#include <QWidget>

#include <QPointF>

#include <memory>
#include <utility>

class DrawerHost;
class SliderView;
class HomeController;
class QLineEdit;
class QVBoxLayout;

// The sales screen: the side-menu drawer around a title bar and the body of
// the layout the window's size calls for, decided again at every resize.
// One application event filter hands the scanner the focus back after a
// press that no control takes.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(std::shared_ptr<HomeController> controller, HomeScreenActions actions = {},
                      QWidget *parent = nullptr);
    ~HomePage() override;

    HomeController *controller() const { return m_controller.get(); }
    bool isMobileLayout() const { return m_mobile; }
    DrawerHost *drawer() const { return m_drawer; }
    // The side menu while the drawer shows it.
    SliderView *slider() const;
    QLineEdit *scanInput() const { return m_scanInput; }
    QWidget *titleView() const { return m_title; }
    QWidget *headerBox() const { return m_headerBox; }
    QWidget *body() const { return m_body; }

    // Where the route's page comes from: the sales page for the sales tab.
    static void installAsSalesTab();
    // The overlay's dialogs for the controllers made from now on.
    static void registerDialogs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // The phone layout's more menu.
    QCoro::Task<> selectMore();

private:
    void build();
    void fillControllerActions();
    static QCoro::Task<> reloadProducts(std::weak_ptr<HomeController> weak);
    void recolourBar();
    bool takesTap(QWidget *target) const;

    std::shared_ptr<HomeController> m_controller;
    HomeScreenActions m_actions;
    bool m_mobile = false;
    bool m_built = false;
    DrawerHost *m_drawer;
    QWidget *m_inner;
    QVBoxLayout *m_column;
    QWidget *m_bar;
    QWidget *m_title = nullptr;
    QWidget *m_headerBox = nullptr;
    QWidget *m_body = nullptr;
    QLineEdit *m_scanInput;
    QPropertyNotifier m_background;
    std::pair<quint64, QPointF> m_lastPress{0, QPointF(-1, -1)};
};
