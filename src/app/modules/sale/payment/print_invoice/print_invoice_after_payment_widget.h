#pragma once

#include "data/enums/app_enums.h"
#include "data/services/timer_by_buz_service.h"
#include "services/print/model/ticket_printer.h"

#include "common/clock.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class PaymentViewModel;

// The page after a stored payment: the totals, each tender, the change or
// what is still due, and the outputs of the paid document. With the print
// lock on it closes itself after the lock's seconds.
class PrintInvoiceAfterPaymentWidget : public QWidget {
    Q_OBJECT
public:
    using PrintAction =
        std::function<QCoro::Task<>(PrintContentTypes, std::optional<TicketPrinter>)>;
    using EmailAction = std::function<QCoro::Task<>(std::optional<QString>)>;

    PrintInvoiceAfterPaymentWidget(const PaymentViewModel &viewModel, PrintAction onPrint,
                                   EmailAction onEmail, QWidget *parent = nullptr);
    ~PrintInvoiceAfterPaymentWidget() override;

    // Opens the page (a sheet on a phone) and completes once it has closed.
    static QCoro::Task<> show(const PaymentViewModel &viewModel, PrintAction onPrint,
                              EmailAction onEmail);

    int countDown() const { return m_countDown; }
    AppButton *exitButton() const { return m_exit; }
    QString exitText() const;

    // Restarts the automatic return once attach has run.
    QCoro::Task<> startBackTimer(std::function<QCoro::Task<>()> attach = {});
    void restartCountDownTimer();

private:
    void build();
    QWidget *buildTotalInfo();
    QWidget *buildPaymentActivities(int sign);
    QWidget *buildActions();
    void startCountDownTimer();
    void tick();
    // Closes this page through its own handle, whatever is open above it.
    void closePage();
    QCoro::Task<> runOutput(PrintContentTypes type, bool restart);
    QCoro::Task<> runEmail();
    QCoro::Task<> choosePrinter();

    const PaymentViewModel &m_viewModel;
    PrintAction m_onPrint;
    EmailAction m_onEmail;
    int m_countDown = 0;
    bool m_lockEnabled = false;
    int m_lockSeconds = 10;
    ClockTimer m_countDownTimer;
    bool m_ticking = false;
    TimerByBuzService m_backTimer;
    AppButton *m_exit = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
