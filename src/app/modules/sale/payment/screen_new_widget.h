#pragma once

#include "modules/sale/payment/payment_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class AppButton;
class CashKeyBoardWidget;
class OrderPaymentSummaryWidget;
class QGridLayout;
class QLabel;
class QVBoxLayout;

// The body of the payment page: amounts, cash keys, method grid and the
// confirm button on step 0, the change on step 1, and at the side the
// summary, the options and the tenders taken.
class ScreenNewWidget : public QWidget {
    Q_OBJECT
public:
    ScreenNewWidget(std::shared_ptr<PaymentController> controller, OnPaymentConfirm onPaymentConfirm,
                    OnAfterPayment onAfterPayment, QWidget *parent = nullptr);
    ~ScreenNewWidget() override;

    // Run when a confirmation succeeded: the page closes.
    std::function<void()> closePage;

    PaymentController *controller() const { return m_controller.get(); }
    // The shown grid cells' methods, in order.
    QStringList shownMethodCodes() const;
    // The confirm button, or null while none is shown.
    AppButton *confirmButton() const;
    CashKeyBoardWidget *cashKeys() const { return m_cashKeys; }

    // Redraws on the next loop turn; several changes redraw once.
    void scheduleRefresh();
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    void build();
    QWidget *buildLeftPanel(bool shrinkWrap);
    QWidget *buildOptions();
    QWidget *buildActivityItem(int position);
    void refreshRight();
    void refreshActivities();
    void fillFirstStepTop();
    void fillMethods();
    void fillSecondStep();
    QWidget *makeConfirmButton(bool mobile);
    QCoro::Task<> confirm();
    QCoro::Task<> editPayingAmount(bool forCashOut);

    std::shared_ptr<PaymentController> m_controller;
    OnPaymentConfirm m_onPaymentConfirm;
    OnAfterPayment m_onAfterPayment;
    bool m_builtMobile = false;
    bool m_refreshQueued = false;
    QPointer<QWidget> m_firstStep;
    QPointer<QWidget> m_secondStep;
    QVBoxLayout *m_topColumn = nullptr;
    QWidget *m_cashArea = nullptr;
    CashKeyBoardWidget *m_cashKeys = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_gridHost = nullptr;
    QVBoxLayout *m_confirmRow = nullptr;
    QVBoxLayout *m_secondColumn = nullptr;
    QVBoxLayout *m_activityColumn = nullptr;
    QLabel *m_activityTitle = nullptr;
    OrderPaymentSummaryWidget *m_summary = nullptr;
    std::vector<QPropertyNotifier> m_notifiers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
