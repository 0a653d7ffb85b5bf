/*
 * Declares a modal for two picks: the owner constructs it with the choices and a callback, then
 * calls open, and must keep the object alive while the modal is up.
 */
#pragma once

#include "common/payment_ui_host.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace payment::adyen {

// The terminal and environment pick of the cloud terminal ("Settings"):
// the logo, "Terminal ID" and "Env" drop-downs, Cancel and Save.
class AdyenSettingsDialog final : public QObject {
    Q_OBJECT
public:
    // The label is what the user sees; the value is what Save receives, and it may be empty.
    struct Choice {
        QString label;
        QString value;
    };
    using Save = std::function<void(const QString &domain, const QString &terminalId)>;

    AdyenSettingsDialog(QList<Choice> terminals, QList<Choice> environments, QString domain,
                        QString terminalId, Save save);
    ~AdyenSettingsDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const;

    QStringList terminalLabels() const;
    QStringList environmentLabels() const;
    QString chosenTerminalId() const;
    QString chosenDomain() const;
    void chooseTerminal(int index);
    void chooseEnvironment(int index);
    void save();
    void cancel();

private:
    QList<Choice> m_terminals;
    QList<Choice> m_environments;
    int m_terminal = 0;
    int m_environment = 0;
    Save m_save;
    // Null until open gets an entry from the host.
    std::shared_ptr<PaymentUiEntry> m_entry;
    // The drop-downs belong to the modal's content widget, so these become null when it is
    // destroyed.
    QPointer<QComboBox> m_terminalBox;
    QPointer<QComboBox> m_environmentBox;
};

} // namespace payment::adyen
