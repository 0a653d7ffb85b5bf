#pragma once

#include "modules/sale/home/home_controller.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class HomeDigitKeyBoard;

// The wide layout's action panel under the line list: orders and payment on
// the left; void, product information, more functions and the keypad on the
// right. Greyed buttons still react; the action checks the right.
class OrderActionWidget : public QWidget {
    Q_OBJECT
public:
    using Action = HomeController::OrderButtonActions;
    using Callback = std::function<void(Action action, QVariant attach)>;

    OrderActionWidget(HomeController *controller, Callback onAction, std::function<void()> openOrders,
                      QWidget *parent = nullptr);

    AppButton *button(const QString &key) const;
    HomeDigitKeyBoard *keypad() const { return m_keypad; }

    // The keypad's mode labels in the current language.
    static QString modeLabel(const char *key);

private:
    void showMore();

    QPointer<HomeController> m_controller;
    Callback m_onAction;
    HomeDigitKeyBoard *m_keypad;
};

// The more-functions sheet's buttons, by the order's sign and the rights.
// Spelled MoreFuncationWidget in older sources.
class MoreFunctionWidget : public QWidget {
    Q_OBJECT
public:
    MoreFunctionWidget(HomeController *controller, qreal buttonWidth, qreal buttonHeight,
                       QWidget *parent = nullptr);

    AppButton *button(const QString &key) const;

private:
    QCoro::Task<> guarded(QString functionCode, HomeController::OrderButtonActions action);

    QPointer<HomeController> m_controller;
};
