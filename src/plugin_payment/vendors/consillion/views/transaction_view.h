#pragma once

#include "common/payment_ui_host.h"
#include "common/poll_loop.h"
#include "vendors/consillion/models/consillion_records.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace payment::consillion {

// One poll of the running operation: its state code, its three lines and
// the record they came from.
struct OperationSnapshot {
    QString status;
    QStringList lines;
    std::optional<PaymentOperationStatus> payment;
    std::optional<WithdrawOperationStatus> withdrawal;
};

// The full-window view in front of the till while the cash machine runs a
// payment or a withdrawal. It polls the operation every 500 ms and the
// machine every 2 s, one request of each in flight at a time, and shows the
// status lines, the machine's state, its stocks in colour and its alerts.
// "completed" runs the completion once and closes the view; a fault leaves
// it open with Exit. It closes only its own entry.
class TransactionView final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 operationIntervalMs = 500;
    static constexpr qint64 machineIntervalMs = 2'000;
    static inline const QString owedText = QStringLiteral("owed to the customer");
    static inline const QString manualText = QStringLiteral("please process manually");

    struct Inputs {
        std::function<QCoro::Task<OperationSnapshot>()> statusQuery;
        std::function<void()> onComplete;
        std::function<void()> onCancel;
        std::function<void()> onExit;
        bool cancelOffered = true;
        double amount = 0;
    };

    explicit TransactionView(Inputs inputs, QWidget *parent = nullptr);
    ~TransactionView() override;

    // Opens the view through the host, sized to the window, and starts its
    // polls; the entry is the caller's to keep. Null without a host.
    static std::shared_ptr<PaymentUiEntry> open(QPointer<QWidget> context, Inputs inputs,
                                                QPointer<TransactionView> *view = nullptr);

    // Both polls, their first ticks at once.
    void start();
    // Stops both polls and closes the view's own entry.
    void closeView();
    void pressCancel();
    void pressExit();

    bool running() const { return m_running; }
    bool finished() const { return m_finished; }
    bool cancelShown() const { return m_running && m_inputs.cancelOffered; }
    bool exitShown() const { return m_finished; }
    const QStringList &statusLines() const { return m_lines; }
    const QString &machineText() const { return m_machineText; }
    const QString &banknoteModuleText() const { return m_banknoteText; }
    const QString &coinModuleText() const { return m_coinText; }
    const QList<DeviceContent> &banknoteStocks() const { return m_banknotes; }
    const QList<DeviceContent> &coinStocks() const { return m_coins; }
    double banknoteTotal() const { return m_banknoteTotal; }
    double coinTotal() const { return m_coinTotal; }
    const QList<ContentAlert> &alerts() const { return m_alerts; }
    const QList<StockStatus> &stockStates() const { return m_stockStates; }
    // The owed amount shown after a fault past the deposit, if any.
    std::optional<double> owedAmount() const { return m_owed; }
    bool operationPolling() const { return m_operationPoll.isRunning(); }
    bool machinePolling() const { return m_machinePoll.isRunning(); }

    // Shows a state as if the polls had brought it (the screenshots).
    void showState(const OperationSnapshot &operation, const DeviceContentResponse &content,
                   const QList<ContentAlert> &alerts, const DeviceStatusResponse &status);

private:
    void setEntry(std::weak_ptr<PaymentUiEntry> entry) { m_entry = std::move(entry); }
    void checkTrxStatus(const OperationSnapshot &snapshot);
    QCoro::Task<bool> checkGlobalStatus();
    void applyContent(const DeviceContentResponse &content);
    void applyMachine(const QList<ContentAlert> &alerts, const DeviceStatusResponse &status);
    void render();
    QWidget *mainBand();
    QWidget *alertsBand();

    Inputs m_inputs;
    std::weak_ptr<PaymentUiEntry> m_entry;
    PollLoop<OperationSnapshot> m_operationPoll;
    PollLoop<bool> m_machinePoll;
    bool m_running = true;
    bool m_finished = false;
    bool m_completed = false;
    bool m_closed = false;
    QList<DeviceContent> m_banknotes;
    QList<DeviceContent> m_coins;
    double m_banknoteTotal = 0;
    double m_coinTotal = 0;
    QString m_machineText;
    QString m_banknoteText;
    QString m_coinText;
    QStringList m_lines;
    QList<StockStatus> m_stockStates;
    QList<ContentAlert> m_alerts;
    std::optional<double> m_owed;
    // What the screen shows now, to redraw only on a change.
    QByteArray m_shownContent;
    QByteArray m_shownMachine;
    std::shared_ptr<PaymentUiEntry> m_owedMessage;

    QPointer<QVBoxLayout> m_linesLayout;
    QPointer<QWidget> m_linesBox;
    QPointer<QWidget> m_body;
    QPointer<QPushButton> m_cancel;
    QPointer<QPushButton> m_exit;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::consillion
