#include "print_ticket_mode.h"

PrintTicketMode PrintTicketModeExtension::get(const QString &name)
{
    return name == QLatin1String("command") ? PrintTicketMode::command : PrintTicketMode::graphic;
}

QString PrintTicketModeExtension::name(PrintTicketMode mode)
{
    return mode == PrintTicketMode::command ? QStringLiteral("command")
                                            : QStringLiteral("graphic");
}
