/*
 * Gives the enum a text form; a value outside the members shows its number, so 2 gives
 * "PayTicketType.2".
 */
#include "enums/pay_ticket_type.h"

QString payTicketTypeText(PayTicketType type)
{
    switch (type) {
    case PayTicketType::qrUrl:
        return QStringLiteral("PayTicketType.qrUrl");
    case PayTicketType::sign:
        return QStringLiteral("PayTicketType.sign");
    }
    return QStringLiteral("PayTicketType.") + QString::number(int(type));
}
