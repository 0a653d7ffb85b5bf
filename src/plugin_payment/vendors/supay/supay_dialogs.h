#pragma once

#include "common/payment_ui_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace payment::supay {

// The scan of the customer's payment code: the logo and one field that the
// scanner ends with Enter. An empty entry shows "Please enter valid QRCode"
// and sends nothing; "Cancel" is the only button.
class SupayScanDialog final : public QObject {
    Q_OBJECT
public:
    static inline const QString label = QStringLiteral("Scan customer's QRCode to pay");
    static inline const QString emptyText = QStringLiteral("Please enter valid QRCode");

    SupayScanDialog(std::function<void(const QString &code)> entered,
                    std::function<void()> cancelled);
    ~SupayScanDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const;
    // As the scanner's Enter on what the field holds.
    void submit();
    // The field filled with the code, then Enter.
    void enter(const QString &code);
    void cancel();
    // Closes without telling anyone.
    void close();

    QString error() const { return m_error ? m_error->text() : QString(); }
    QLineEdit *field() const { return m_field; }

private:
    std::function<void(const QString &)> m_entered;
    std::function<void()> m_cancelled;
    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QLineEdit> m_field;
    QPointer<QLabel> m_error;
};

// "Settings": the logo and the "Supay Merchant ID" field; Save validates,
// hands over the trimmed id and closes, Cancel changes nothing.
class SupaySettingsDialog final : public QObject {
    Q_OBJECT
public:
    static inline const QString label = QStringLiteral("Supay Merchant ID");
    static inline const QString emptyText = QStringLiteral("Please enter valid MERCHANT ID");

    SupaySettingsDialog(QString mchId, std::function<void(const QString &mchId)> saved);
    ~SupaySettingsDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const;
    void save();
    void cancel();

    QString error() const { return m_error ? m_error->text() : QString(); }
    QLineEdit *field() const { return m_field; }

private:
    QString m_initial;
    std::function<void(const QString &)> m_saved;
    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QLineEdit> m_field;
    QPointer<QLabel> m_error;
};

} // namespace payment::supay
