#pragma once

#include "payment_ui_host.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace payment {

// The providers' status dialog: a message, a progress indicator while busy,
// and the buttons of its state: "Cancel" while not finished (when offered),
// "Close" and, with a retry action stored, "Retry" once finished, and any
// vendor buttons. Updates after the dialog closed are ignored, and closing
// closes this dialog's own entry only, never whatever lies on top.
class StatusDialog final : public QObject {
    Q_OBJECT
public:
    StatusDialog();
    ~StatusDialog() override;

    // Through the registered host; false without one.
    bool open(QPointer<QWidget> context, const QString &message, bool busy = true);
    bool isOpen() const;

    // doRetry or failCallback replace the stored ones only when given.
    void updateDisplayUI(const QString &message, bool busy, bool finished,
                         std::function<void()> doRetry = {},
                         std::function<void()> failCallback = {});
    void closeDisplayUI();

    void setCancelOffered(bool offered);
    void setCancelAction(std::function<void()> action) { m_cancel = std::move(action); }
    // Retry runs its action and leaves the dialog open (a status check).
    void setRetryKeepsOpen(bool keep) { m_retryKeepsOpen = keep; }
    void addVendorButton(const QString &text, std::function<void()> action);

    QString message() const { return m_messageText; }
    bool busy() const { return m_busy; }
    bool finished() const { return m_finished; }
    // The texts of the buttons shown now, in order.
    QStringList buttons() const;

signals:
    void closed();

private:
    void rebuild();
    void press(const QString &text);

    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QWidget> m_content;
    QPointer<QLabel> m_label;
    QPointer<QProgressBar> m_progress;
    QPointer<QWidget> m_buttonRow;
    QString m_messageText;
    bool m_busy = false;
    bool m_finished = false;
    bool m_closed = false;
    bool m_cancelOffered = true;
    bool m_retryKeepsOpen = false;
    std::function<void()> m_doRetry;
    std::function<void()> m_failCallback;
    std::function<void()> m_cancel;
    QList<std::pair<QString, std::function<void()>>> m_vendorButtons;
};

} // namespace payment
