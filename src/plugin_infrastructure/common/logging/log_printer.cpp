/*
 * Turns log records into text lines, either as a drawn box or as a single labelled line, and maps
 * levels to colour codes and labels. The box is built from top to bottom in one list, with the
 * error and stack parts left out when they have nothing to show. The printers add no colour
 * themselves; levelColour() is there for whoever writes the lines out.
 */
#include "log_printer.h"

namespace {

// The corner takes one place of the width, so the fill is one shorter and the whole comes to
// lineLength.
QString rule(QChar corner, QChar fill)
{
    return QString(corner) + QString(PrettyLogPrinter::lineLength - 1, fill);
}

// Hours are not padded and do not wrap into days: 3,723,004 ms becomes 1:02:03.004.
QString elapsedText(qint64 ms)
{
    // A record's time can lie before the start time, for instance after the clock was set back; it
    // then shows as zero.
    if (ms < 0)
        ms = 0;
    const qint64 hours = ms / 3'600'000;
    const qint64 minutes = ms / 60'000 % 60;
    const qint64 seconds = ms / 1000 % 60;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

QString levelColour(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return QStringLiteral("\033[38;5;244m");
    case LogLevel::debug:
        // Empty means the terminal's own colour stays.
        return QString();
    case LogLevel::info:
        return QStringLiteral("\033[38;5;12m");
    case LogLevel::warning:
        return QStringLiteral("\033[38;5;208m");
    case LogLevel::error:
        return QStringLiteral("\033[38;5;196m");
    case LogLevel::fatal:
        return QStringLiteral("\033[38;5;199m");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new level is not handled.
    return QString();
}

QString levelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return QStringLiteral("[V]");
    case LogLevel::debug:
        return QStringLiteral("[D]");
    case LogLevel::info:
        return QStringLiteral("[I]");
    case LogLevel::warning:
        return QStringLiteral("[W]");
    case LogLevel::error:
        return QStringLiteral("[E]");
    case LogLevel::fatal:
        return QStringLiteral("[WTF]");
    }
    return QString();
}

PrettyLogPrinter::PrettyLogPrinter(QDateTime startTime)
    : m_startTime(std::move(startTime))
{
}

QStringList PrettyLogPrinter::log(const LogRecord &record) const
{
    const QString divider = rule(QChar(0x251C), QChar(0x2504));
    QStringList lines;
    const auto addContent = [&](const QString &text) { lines.append(QStringLiteral("\u2502 ") + text); };

    lines.append(rule(QChar(0x250C), QChar(0x2500)));

    const bool hasError = record.error.has_value();
    if (hasError) {
        // An error with empty text still gives one empty content line, since split() then answers
        // a list of one.
        for (const QString &line : record.error->split(QLatin1Char('\n')))
            addContent(line);
        lines.append(divider);
    }

    // With an error only its own trace counts: if that is empty, the call stack does not step in
    // and the part is dropped. mid() answers fewer frames when there are not enough.
    const QStringList frames = hasError ? record.stackTrace.mid(0, errorMethodCount)
                                        : record.callStack.mid(0, methodCount);
    if (!frames.isEmpty()) {
        for (const QString &frame : frames)
            addContent(frame);
        lines.append(divider);
    }

    addContent(record.time.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" (+") +
               elapsedText(m_startTime.msecsTo(record.time)) + QLatin1Char(')'));
    lines.append(divider);

    for (const QString &line : record.message.split(QLatin1Char('\n')))
        addContent(line);

    lines.append(rule(QChar(0x2514), QChar(0x2500)));
    return lines;
}

QStringList SimpleLogPrinter::log(const LogRecord &record)
{
    // Line breaks in the message stay inside this one list element.
    QString line = levelLabel(record.level) + QStringLiteral("  ") + record.message;
    if (record.error)
        line += QStringLiteral("  ERROR: ") + *record.error;
    return {line};
}
