/*
 * Builds label commands as text lines in two printer languages, CPCL and TSPL. Each call appends
 * to the helper's buffer, so the order of calls is the order the printer sees; a CPCL label starts
 * with setPageArea and ends with goToNextLabel.
 */
#include "services/print/label/label_commands.h"

namespace {

void appendLine(QByteArray &bytes, const QByteArray &line)
{
    bytes.append(line);
    bytes.append("\r\n");
}

QByteArray quoted(const QByteArray &text)
{
    // A quote inside a TSPL string is written as \["].
    QByteArray escaped = text;
    // Works on the encoded bytes, which is possible because a quote's byte value does not occur
    // inside a two-byte GBK character. 5" becomes "5\["]".
    escaped.replace("\"", "\\[\"]");
    return '"' + escaped + '"';
}

} // namespace

void CPCLPrinterHelper::setPageArea(int offset, int horizontal, int vertical, int height, int qty)
{
    appendLine(m_bytes, QStringLiteral("! %1 %2 %3 %4 %5").arg(offset).arg(horizontal).arg(vertical).arg(height).arg(qty).toLatin1());
}

void CPCLPrinterHelper::printText(const QString &text, int font, int x, int y)
{
    QString flat = text;
    // A line break in the text would end the command early and the rest would be read as a new
    // one, so breaks become blanks.
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    appendLine(m_bytes, QStringLiteral("TEXT %1 0 %2 %3 ").arg(font).arg(x).arg(y).toLatin1() + m_encoder.encodeGbk(flat));
}

void CPCLPrinterHelper::goToNextLabel()
{
    appendLine(m_bytes, "FORM");
    appendLine(m_bytes, "PRINT");
}

void TSPLPrinterHelper::cls()
{
    appendLine(m_bytes, "CLS");
}

void TSPLPrinterHelper::size(int width, int height)
{
    appendLine(m_bytes, QStringLiteral("SIZE %1 mm,%2 mm").arg(width).arg(height).toLatin1());
}

void TSPLPrinterHelper::text(const QString &content, int x, int y, int xMulti, int yMulti, int rotation)
{
    QString flat = content;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    // The command puts rotation before the multipliers, unlike the parameters of this method.
    appendLine(m_bytes, QStringLiteral("TEXT %1,%2,\"TSS24.BF2\",%3,%4,%5,").arg(x).arg(y).arg(rotation).arg(xMulti).arg(yMulti).toLatin1()
                            + quoted(m_encoder.encodeGbk(flat)));
}

void TSPLPrinterHelper::print(int copies)
{
    appendLine(m_bytes, QStringLiteral("PRINT %1").arg(copies).toLatin1());
}
