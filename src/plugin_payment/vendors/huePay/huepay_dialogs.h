#pragma once

#include "common/payment_ui_host.h"
#include "vendors/huePay/model/huepay_settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace payment::huepay {

// The scan of the customer's payment code: the logo and one field that
// ends with Enter. An empty entry sends nothing; "Cancel" is the only button.
class HuePayScanDialog final : public QObject {
    Q_OBJECT
public:
    static inline const QString fieldLabel = QStringLiteral("Scan customer's QRCode to pay");
    static inline const QString invalidText = QStringLiteral("Please enter valid QRCode");

    HuePayScanDialog(std::function<void(const QString &code)> onCode,
                     std::function<void()> onCancel);
    ~HuePayScanDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const { return m_entry && m_entry->isOpen(); }
    // As Enter in the field.
    void submit();
    void cancel();
    QLineEdit *field() const { return m_field; }
    QString error() const { return m_error ? m_error->text() : QString(); }

private:
    void close();

    std::function<void(const QString &)> m_onCode;
    std::function<void()> m_onCancel;
    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QLineEdit> m_field;
    QPointer<QLabel> m_error;
    bool m_done = false;
};

// "Settings": the merchant id and the payment method. A method chosen takes
// effect at once; Cancel hands back to onCancel, which restores the one
// before, and Save validates the id first.
class HuePaySettingsDialog final : public QObject {
    Q_OBJECT
public:
    static inline const QString merchantLabel = QStringLiteral("Heupay Merchant ID");
    static inline const QString invalidText = QStringLiteral("Please enter valid MERCHANT ID");

    struct Actions {
        std::function<void(const QString &method)> choose;
        std::function<void(const QString &clientId)> save;
        std::function<void()> cancel;
    };

    HuePaySettingsDialog(QString clientId, QString methodType, Actions actions);
    ~HuePaySettingsDialog() override;

    bool open(QPointer<QWidget> context);
    bool isOpen() const { return m_entry && m_entry->isOpen(); }
    QLineEdit *merchantField() const { return m_merchant; }
    QString error() const { return m_error ? m_error->text() : QString(); }
    QStringList methodLabels() const;
    // -1 chooses nothing.
    void choose(int index);
    void save();
    void cancel();

private:
    void close();

    QString m_clientId;
    QString m_methodType;
    Actions m_actions;
    QList<HuePayMethodChoice> m_choices;
    std::shared_ptr<PaymentUiEntry> m_entry;
    QPointer<QLineEdit> m_merchant;
    QPointer<QLabel> m_error;
    QPointer<QComboBox> m_methods;
};

} // namespace payment::huepay
