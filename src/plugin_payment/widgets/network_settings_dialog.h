#pragma once

#include "common/payment_ui_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace payment {

// "Settings" with an "IP Address" and a "Port" field for the terminals on
// the shop network; Save validates both and hands them over trimmed.
class NetworkSettingsDialog final : public QObject {
    Q_OBJECT
public:
    using SaveAction = std::function<void(const QString &host, int port)>;

    NetworkSettingsDialog(QString vendorName, QString host, QString port, SaveAction onSave,
                          std::function<void()> afterSave = {});
    ~NetworkSettingsDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const { return m_entry && m_entry->isOpen(); }
    // Validates; on success saves and closes. Either way afterSave runs.
    void save();
    void cancel();

    QString hostError() const { return m_hostError ? m_hostError->text() : QString(); }
    QString portError() const { return m_portError ? m_portError->text() : QString(); }
    QLineEdit *hostField() const { return m_host; }
    QLineEdit *portField() const { return m_port; }

private:
    QString m_vendorName;
    QString m_initialHost;
    QString m_initialPort;
    SaveAction m_onSave;
    std::function<void()> m_afterSave;
    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QLineEdit> m_host;
    QPointer<QLineEdit> m_port;
    QPointer<QLabel> m_hostError;
    QPointer<QLabel> m_portError;
};

} // namespace payment
