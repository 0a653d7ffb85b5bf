/*
 * Turns a job-list content into one line of text for the logs, writing null for an unset optional
 * and just the chunk count and delay for the printer bytes.
 */
#include "services/print/model/print_full_content.h"

namespace {

QString orNull(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

QString orNull(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

} // namespace

QString PrintFullContent::toString() const
{
    const QString commands = printCommands ? QStringLiteral("PrintCommands(%1 chunks, %2 ms)")
                                                 .arg(printCommands->chunks.size())
                                                 .arg(printCommands->delayMs)
                                           : QStringLiteral("null");
    // The first arg call fills %1 to %9 in a single pass; %10 stays in the pattern for the
    // commands text in the second call.
    return QStringLiteral("PrintFullContent{id: %1, name: %2, model: %3, port: %4, settings: %5, "
                          "instructionSet: %6, templateIdentityCode: %7, printCount: %8, paperWidth: %9, "
                          "printCommands: %10}")
        .arg(id, name, model, orNull(port), settings, orNull(instructionSet), templateIdentityCode,
             orNull(printCount), orNull(paperWidth))
        .arg(commands);
}
