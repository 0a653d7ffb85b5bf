#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QProperty>

#include <functional>
#include <vector>

class HomeController;

// The title's switch between the product panel and the custom-menu desktop.
// Shown only while the custom menu is enabled; its picture says which one a
// tap brings (the list picture while the desktop shows).
class MenuTypeSwitch : public QAbstractButton {
    Q_OBJECT
public:
    // Without a press action the tap goes to the controller's switchMenuType.
    MenuTypeSwitch(HomeController *controller, std::function<void()> press, QWidget *parent = nullptr);

    // "switch_menu_type_0" while the desktop shows, else "switch_menu_type_1".
    QString imageName() const;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<HomeController> m_controller;
    std::vector<QPropertyNotifier> m_notifiers;
};
