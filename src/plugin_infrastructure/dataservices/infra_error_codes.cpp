#include "infra_error_codes.h"

#include "utils/text_tables.h"

namespace InfraErrorCodes {

const QString &gst()
{
    static const QString text = Texts::lookup(QStringLiteral("gst"));
    return text;
}

const QString &dataNotExists()
{
    static const QString text = Texts::lookup(QStringLiteral("data_not_exist"));
    return text;
}

const QString &emailSendSuccessfullyMessage()
{
    static const QString text = Texts::lookup(QStringLiteral("email_send_successfully_message"));
    return text;
}

} // namespace InfraErrorCodes
