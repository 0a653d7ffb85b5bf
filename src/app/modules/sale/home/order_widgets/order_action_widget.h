#pragma once

#include "modules/sale/home/home_controller.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class HomeDigitKeyBoard;
class QGridLayout;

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

    // Whether the panel stands in one column: too narrow for the keypad
    // beside the payment button.
    bool isNarrow() const { return m_narrow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showMore();
    bool fitsSideBySide(int width) const;
    void fitLineButtons(int room);
    static int narrowKeyWidth(int width);
    // Lays the buttons out anew, with a keypad for the arrangement.
    void arrange(bool narrow, int keyWidth);

    QPointer<HomeController> m_controller;
    Callback m_onAction;
    std::function<void()> m_openOrders;
    AppButton *m_orders = nullptr;
    AppButton *m_pay = nullptr;
    QList<AppButton *> m_lineButtons;
    QGridLayout *m_lineGrid = nullptr;
    bool m_lineTwoRows = false;
    QWidget *m_promotion;
    HomeDigitKeyBoard *m_keypad = nullptr;
    bool m_built = false;
    bool m_narrow = false;
    int m_keyWidth = 0;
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
