#pragma once

#include "data/products/material_info_brief.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class AppButton;
class DesktopProductWidget;
class HomeController;
class OrderActionWidget;
class OrderItemListWidget;
class OrderItemSummaryDrawerWidget;
class PanelProductWidget;
class QLabel;
class QScrollArea;

// What the sales screen's regions ask of the screen beyond the controller's
// own operations; the page fills these in.
struct HomeScreenActions {
    std::function<void()> selectSaleType;
    std::function<void()> selectCustomer;
    std::function<void()> showKeypad;
    std::function<void()> addItem;
    std::function<void()> showSerialNo;
    std::function<void()> selectWarehouse;
    // "Orders": the unpaid orders list.
    std::function<void()> openOrders;
    // The product panel's: reload, recognition, the long press.
    std::function<QCoro::Task<>()> refreshProducts;
    std::function<void(bool force)> doRecognition;
    std::function<void(const MaterialInfoBrief &)> longPressProduct;
};

// Whether the margin column shows: the switch is on and the user may see it.
bool homeShowsMargin(HomeController *controller);

// The wide layout's order column: the line list over the actions.
class PanelOrderWidget : public QWidget {
    Q_OBJECT
public:
    PanelOrderWidget(HomeController *controller, const HomeScreenActions &actions,
                     QWidget *parent = nullptr);
    OrderItemListWidget *lines() const { return m_lines; }
    OrderActionWidget *actions() const { return m_actions; }

private:
    OrderItemListWidget *m_lines;
    OrderActionWidget *m_actions;
    std::vector<QPropertyNotifier> m_notifiers;
};

// The wide layout: the product area and, 546 w wide, the order column.
class HomeScreenWidget : public QWidget {
    Q_OBJECT
public:
    HomeScreenWidget(HomeController *controller, const HomeScreenActions &actions,
                     QWidget *parent = nullptr);

    QWidget *productArea() const { return m_productArea; }
    PanelProductWidget *products() const { return m_products; }
    DesktopProductWidget *desktop() const { return m_desktop; }
    QWidget *orderColumn() const { return m_orderColumn; }
    PanelOrderWidget *panel() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void recolour();
    void showDesktopOrPanel();

    QPointer<HomeController> m_controller;
    QWidget *m_productArea;
    PanelProductWidget *m_products;
    QWidget *m_orderColumn;
    PanelOrderWidget *m_panel;
    QPropertyNotifier m_background;
    // The custom-menu desktop and what switches it in.
    DesktopProductWidget *m_desktop;
    std::vector<QPropertyNotifier> m_menuNotifiers;
};

// The phone layout: the order alone, with its buttons.
class HomeMobileScreenWidget : public QWidget {
    Q_OBJECT
public:
    HomeMobileScreenWidget(HomeController *controller, const HomeScreenActions &actions,
                           QWidget *parent = nullptr);

    OrderItemListWidget *lines() const { return m_lines; }
    AppButton *saleType() const { return m_saleType; }
    AppButton *customer() const { return m_customer; }
    AppButton *onHold() const { return m_onHold; }
    QLabel *onHoldBadge() const { return m_badge; }
    AppButton *payment() const { return m_payment; }
    QWidget *divider() const { return m_divider; }
    OrderItemSummaryDrawerWidget *summary() const { return m_summary; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCustomer();
    void showSaleType();
    void showHeld();

    QPointer<HomeController> m_controller;
    OrderItemListWidget *m_lines;
    QScrollArea *m_scroller;
    AppButton *m_saleType;
    AppButton *m_customer;
    AppButton *m_onHold;
    QLabel *m_badge;
    AppButton *m_payment;
    QWidget *m_divider;
    OrderItemSummaryDrawerWidget *m_summary;
    std::vector<QPropertyNotifier> m_notifiers;
};
