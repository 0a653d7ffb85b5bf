/*
 * Turns what the cashier's side wants shown into messages for the customer display. The public
 * calls choose an operation name, a message code and a payload function and pass them to one
 * private send, which builds the JSON, wraps it in an envelope, records it and hands it to the
 * window service. The payload runs inside that call's try block, so an encoding error ends in the
 * log just like a failed hand-over. A cart is first converted to order data, or becomes a
 * back-idle message when it is empty.
 */
#include "second_send_service.h"

#include "data/model/sales/order_view_model.h"
#include "modules/sale/secondscreen/windows_cds_service.h"

#include "common/logging/log_util.h"
#include "common/service_locator.h"

void SecondSendService::send(const char *operation, const QString &name, const QString &code,
                             const std::function<Json()> &payload)
{
    try {
        // An empty payload function marks a message without data: the record gets a default Json
        // and the envelope carries the literal text "back".
        const Json data = payload ? payload() : Json();
        const QString dataText = payload ? QString::fromStdString(data.dump())
                                         : QStringLiteral("back");
        const QString text = envelopeText(code, dataText);
        // Recorded after the envelope is built, so a message that could not be encoded leaves no
        // entry, but before the hand-over, so a throw from there still leaves one.
        m_sent.append({name, data});
        WindowsCDSService::instance().sendDataToWindowsCDS(text);
    } catch (const std::exception &error) {
        logI(QStringLiteral("=====CDS====") + QLatin1String(operation) + QStringLiteral(" fail:")
             + QString::fromUtf8(error.what()) + QStringLiteral("; Stack trace:"));
    }
}

QString SecondSendService::envelopeText(const QString &code, const QString &dataText)
{
    SecondData envelope;
    envelope.code = code;
    // The payload is already JSON text here and goes in as a string, so the receiver parses twice:
    // the envelope first, then its data.
    envelope.data = dataText;
    return QString::fromStdString(envelope.toJson().dump());
}

void SecondSendService::sendProfile(const SecondProfileData &profile)
{
    // The lambda borrows the profile by reference, which holds because send runs it before
    // returning.
    send("sendProfile", QStringLiteral("profile"), SecondCodes::profile,
         [&] { return profile.toJson(); });
}

void SecondSendService::sendProfile(QString deptName, QString locale)
{
    SecondProfileData profile;
    profile.deptName = std::move(deptName);
    profile.locale = std::move(locale);
    sendProfile(profile);
}

void SecondSendService::sendBackIdle()
{
    send("sendBackIdle", backIdleCode, SecondCodes::backIdle, {});
}

void SecondSendService::sendAdInfo(const ImageListEntity &images)
{
    send("sendAdInfo", QStringLiteral("ad"), SecondCodes::images, [&] { return images.toJson(); });
}

void SecondSendService::sendAdInfo(Json images)
{
    send("sendAdInfo", QStringLiteral("ad"), SecondCodes::images, [&] {
        // Moving out of the parameter works because send calls the payload just once.
        Json list = Json::object();
        list["data"] = std::move(images);
        return list;
    });
}

void SecondSendService::sendOrderingInfo(const SecondOrderData &order)
{
    send("sendOrderingInfo", QStringLiteral("ordering"), SecondCodes::ordering,
         [&] { return order.toJson(); });
}

void SecondSendService::sendOrderingInfo(const OrderViewModel &order)
{
    if (order.orderItemList.isEmpty()) {
        sendBackIdle();
        return;
    }
    sendOrderingInfo(SecondMessages::orderData(order));
}

void SecondSendService::sendPayingInfo(const SecondOrderData &order)
{
    send("sendPayingInfo", QStringLiteral("paying"), SecondCodes::paying,
         [&] { return order.toJson(); });
}

void SecondSendService::sendPaySuccessInfo(const SecondPaymentData &payment)
{
    send("sendPaySuccessInfo", QStringLiteral("paid"), SecondCodes::paid,
         [&] { return payment.toJson(); });
}

void SecondSendService::sendAccSettingsInfo(const AccInformationSetting &settings)
{
    send("sendAccSettingsInfo", QStringLiteral("accSettings"), SecondCodes::accSettings,
         [&] { return settings.toJson(); });
}

void SecondSendService::sendAccSettingsInfo(Json accSettings)
{
    send("sendAccSettingsInfo", QStringLiteral("accSettings"), SecondCodes::accSettings,
         [&] { return accSettings; });
}

void SecondSendService::sendOrderPaymentUrl(const SecondPaymentUrlData &url)
{
    send("sendOrderPaymentUrl", QStringLiteral("paymentUrl"), SecondCodes::paymentUrl,
         [&] { return url.toJson(); });
}

bool SecondSendService::secondDisplayAvailable() const
{
    return WindowsCDSService::instance().secondDisplayAvailable();
}

SecondSendService &SecondSendService::instance()
{
    if (auto found = ServiceLocator::find<SecondSendService>())
        return *found;
    return *ServiceLocator::putIfAbsent<SecondSendService>(std::make_shared<SecondSendService>());
}
