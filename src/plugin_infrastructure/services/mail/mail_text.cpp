#include "mail_text.h"

#include <QRegularExpression>

namespace MailText {

namespace {

// Longer ASCII texts are written as folded encoded words too.
constexpr qsizetype s_longestPlainText = 200;

// RFC 5322 atext.
bool isAtext(QChar ch)
{
    if (ch.unicode() >= 0x80)
        return false;
    const char c = static_cast<char>(ch.unicode());
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-/=?^_`{|}~").contains(c);
}

bool isDotAtom(QStringView text)
{
    if (text.isEmpty() || text.front() == QLatin1Char('.') || text.back() == QLatin1Char('.'))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('.')) {
            if (text[i - 1] == QLatin1Char('.'))
                return false;
        } else if (!isAtext(text[i])) {
            return false;
        }
    }
    return true;
}

bool isAscii(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

QByteArray quoted(const QString &asciiText)
{
    QByteArray out = "\"";
    for (const QChar ch : asciiText) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            out += '\\';
        out += static_cast<char>(ch.unicode());
    }
    return out + '"';
}

} // namespace

bool isAddrSpec(const QString &address)
{
    // The SMTP limits: 64 octets of local part, 254 of path.
    if (address.size() > 254)
        return false;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at > 64)
        return false;
    return isDotAtom(QStringView(address).left(at)) && isDotAtom(QStringView(address).mid(at + 1));
}

std::optional<QString> headerTextFault(const QString &what, const QString &text)
{
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            return QStringLiteral("The %1 holds a line break.").arg(what);
        if ((ch.unicode() < 0x20 && ch != QLatin1Char('\t')) || ch.unicode() == 0x7f)
            return QStringLiteral("The %1 holds a control character.").arg(what);
    }
    return std::nullopt;
}

QByteArray encodeWords(const QString &text)
{
    if (isAscii(text) && text.size() <= s_longestPlainText)
        return text.toLatin1();
    // Each encoded word stays within 75 characters and never splits a
    // character: 45 bytes of UTF-8 give 60 of base64.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Folded, so no header line comes near the SMTP line limit.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += length - 1;
    }
    flush();
    return out;
}

QByteArray mailbox(const QString &displayName, const QString &address)
{
    const QByteArray name = isAscii(displayName) && displayName.size() <= s_longestPlainText
                                ? quoted(displayName)
                                : encodeWords(displayName);
    return name + " <" + address.toLatin1() + '>';
}

QByteArray attachmentDisposition(const QString &fileName)
{
    QString fallback;
    for (const QChar ch : fileName)
        fallback += ch.unicode() < 0x80 ? ch : QLatin1Char('_');
    if (fallback == fileName)
        return "attachment; filename=" + quoted(fileName);
    // RFC 2231: charset, empty language, then percent-encoded octets of all
    // but attribute-char. It comes first, as readers take the first name they
    // understand; the ASCII name is for those that know no RFC 2231.
    return "attachment; filename*=UTF-8''" + fileName.toUtf8().toPercentEncoding("!#$&+^`|") +
           "; filename=" + quoted(fallback);
}

bool isMediaType(const QString &mediaType)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*)"
        R"((\s*;\s*[A-Za-z0-9!#$&^_.+-]+=("[^"\\\x00-\x1f\x7f]*"|[A-Za-z0-9!#$&^_.+-]+))*$)"));
    return pattern.match(mediaType).hasMatch();
}

} // namespace MailText
