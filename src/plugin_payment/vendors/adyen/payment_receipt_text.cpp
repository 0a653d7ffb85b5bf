/*
 * Builds a receipt's plain text from its list of output texts. Each output text is a query-style
 * string, which readLine splits into key, name and value. generateFormattedReceipt picks a layout
 * by which of these are present and joins the results in order.
 */
#include "utils/string_helper.h"
#include "vendors/adyen/nexo_messages.h"

namespace payment::adyen {

namespace {
namespace payment_receipt_text {

struct ReceiptLine {
    QString key;
    QString name;
    QString value;
};

ReceiptLine readLine(const QString &text)
{
    // One character above 0x7f makes the whole receipt throw, since the caller does not catch it.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            throw PosError(QStringLiteral("A receipt line that is not ASCII: ") + text);
    }
    ReceiptLine line;
    for (const QString &pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first '=' separates, so "value=a=b" gives "a=b"; decoding follows the split, so
        // an escaped separator cannot cut a value. A repeated name keeps its last value.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? pair : pair.left(equals);
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        if (name == QLatin1String("key"))
            line.key = value;
        else if (name == QLatin1String("name"))
            line.name = StringHelper::strictFormDecode(value);
        else if (name == QLatin1String("value"))
            line.value = StringHelper::strictFormDecode(value);
    }
    return line;
}

} // namespace payment_receipt_text
} // namespace

QString PaymentReceipt::generateFormattedReceipt() const
{
    QString text;
    for (const OutputText &output : outputContent.outputText) {
        const payment_receipt_text::ReceiptLine line = payment_receipt_text::readLine(output.text);
        if (line.key == QLatin1String("filler"))
            text += QString(StringHelper::lineWidth, QLatin1Char('-'));
        else if (!line.name.isEmpty() && !line.value.isEmpty())
            text += StringHelper::formatLine(line.name, line.value);
        else if (!line.value.isEmpty())
            text += StringHelper::centerLine(line.value);
        else if (!line.name.isEmpty())
            text += StringHelper::centerLine(line.name);
        // An entry with neither name nor value still yields a blank line here.
        if (output.endOfLineFlag)
            text += QLatin1Char('\n');
    }
    if (requiredSignatureFlag)
        text += StringHelper::centerLine(QStringLiteral("*** Signature Required ***"));
    return text;
}

} // namespace payment::adyen
