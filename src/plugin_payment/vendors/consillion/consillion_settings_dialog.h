/*
 * Declares a dialog object that is not itself a widget: it keeps the initial host and the save
 * callback, while open() creates the window that m_entry tracks.
 */
#pragma once

#include "common/payment_ui_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace payment::consillion {

// "Settings" with the machine's "Host Address"; Save refuses an empty one
// and hands the trimmed host over.
class ConsillionSettingsDialog final : public QObject {
    Q_OBJECT
public:
    static inline const QString hostMessage = QStringLiteral("Please enter valid host address");
    using SaveAction = std::function<void(const QString &host)>;

    ConsillionSettingsDialog(QString host, SaveAction onSave);
    ~ConsillionSettingsDialog() override;

    // False when there is no UI host or when the host returned no entry for the window.
    bool open(QPointer<QWidget> context);
    bool isOpen() const { return m_entry && m_entry->isOpen(); }
    void save();
    void cancel();

    QLineEdit *hostField() const { return m_host; }
    QString hostError() const { return m_hostError ? m_hostError->text() : QString(); }

private:
    QString m_initialHost;
    SaveAction m_onSave;
    std::shared_ptr<PaymentUiEntry> m_entry;
    // Null before open() and after Qt deletes the widget; hostField() then returns null.
    QPointer<QLineEdit> m_host;
    QPointer<QLabel> m_hostError;
};

} // namespace payment::consillion
