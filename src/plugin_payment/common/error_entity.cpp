#include "common/error_entity.h"

#include "common/payment_http_client.h"
#include "utils/logger.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace payment {

namespace {

// Statuses whose text never comes from the body, and the fallbacks of those
// whose body "message" comes first.
struct StatusText {
    int status;
    const char *text;
    bool fixed;
};

constexpr StatusText statusTexts[] = {
    {400, "Request Syntax Error", false}, {401, "Forbidden", false},
    {403, "Server Rejected", false},      {404, "Not Found", true},
    {405, "Request Method not Supported", false},
    {500, "Internal Error", true},        {502, "Invalid Request", true},
    {503, "Server is Down", false},       {505, "Unsupported HTTP Protocol Request", false},
};

const StatusText *statusTextOf(int status)
{
    for (const StatusText &entry : statusTexts) {
        if (entry.status == status)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString ErrorEntity::toString() const
{
    if (!message)
        return QStringLiteral("Exception");
    return QStringLiteral("Exception: code %1, %2").arg(code).arg(*message);
}

void ErrorEntity::log() const
{
    LogHelper::instance().error(message.value_or(QStringLiteral("UNKNOWN")));
}

ErrorEntity ErrorEntity::fromReply(const PaymentHttpReply &reply)
{
    if (reply.timedOut)
        return {-1, reply.requestSent ? QStringLiteral("Response Timeout")
                                      : QStringLiteral("Connection Timeout")};
    if (reply.cancelled)
        return {-1, QStringLiteral("Connection Cancelled")};
    if (!reply.statusCode)
        return {-1, reply.errorText};
    const int status = *reply.statusCode;
    const StatusText *known = statusTextOf(status);
    if (known && known->fixed)
        return {status, QString::fromLatin1(known->text)};

    // The body is read for its "message": an object without one takes the
    // status's own text, a body that cannot be read says so.
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    if (!document.isObject())
        return {-1, QStringLiteral("Unknown Error")};
    const QJsonValue message = document.object().value(QLatin1String("message"));
    if (message.isString())
        return {status, message.toString()};
    if (!message.isUndefined())
        return {-1, QStringLiteral("Unknown Error")};
    if (known)
        return {status, QString::fromLatin1(known->text)};
    return {status, std::nullopt};
}

} // namespace payment
