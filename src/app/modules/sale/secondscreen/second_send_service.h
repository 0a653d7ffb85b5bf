#pragma once

#include "common/json.h"
#include "data/basic/acc_information_setting.h"
#include "data/model/second_screen/second_messages.h"

#include <QList>
#include <QString>

// Sends the customer display its messages: each payload becomes the JSON
// text inside an envelope, handed to the window service without waiting. A
// failure is logged and never reaches the caller.
class SecondSendService {
public:
    // What was handed over, by operation ("profile", "ad", "accSettings",
    // "ordering", "paying", "paid", "paymentUrl", and the back-idle code),
    // with the payload's JSON; the shell's own checks read it.
    struct Sent {
        QString code;
        Json data;
    };

    static inline const QString backIdleCode = SecondCodes::backIdle;

    virtual ~SecondSendService() = default;

    void sendProfile(const SecondProfileData &profile);
    void sendProfile(QString deptName, QString locale);
    void sendBackIdle();
    void sendAdInfo(const ImageListEntity &images);
    // The cloud's image list as it came, an array of image entries.
    void sendAdInfo(Json images);
    void sendOrderingInfo(const SecondOrderData &order);
    // The cart as it stands: "20001" when it has no lines at all.
    void sendOrderingInfo(const OrderViewModel &order);
    void sendPayingInfo(const SecondOrderData &order);
    void sendPaySuccessInfo(const SecondPaymentData &payment);
    void sendAccSettingsInfo(const AccInformationSetting &settings);
    void sendAccSettingsInfo(Json accSettings);
    void sendOrderPaymentUrl(const SecondPaymentUrlData &url);
    bool secondDisplayAvailable() const;

    // The envelope's text; throws when the payload cannot be encoded.
    static QString envelopeText(const QString &code, const QString &dataText);

    const QList<Sent> &sent() const { return m_sent; }

    // The registered one, made on first use.
    static SecondSendService &instance();

private:
    void send(const char *operation, const QString &name, const QString &code,
              const std::function<Json()> &payload);

    QList<Sent> m_sent;
};
