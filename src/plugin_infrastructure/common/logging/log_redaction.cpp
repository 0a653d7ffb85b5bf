/*
 * Masks secrets in JSON, free text and headers before they are logged. Text that parses as a JSON
 * object or array is walked member by member, including JSON held inside its strings; other text
 * is searched for key and value pairs with one regular expression. Secret keys lose their whole
 * value, while tail keys keep the last four characters. The secret keys live in one mutex-guarded
 * list that can grow at run time, and the lookup set and the pattern are rebuilt from it after
 * each change.
 */
#include "log_redaction.h"

#include <QMutex>
#include <QRegularExpression>

namespace LogRedaction {
namespace {

QStringList builtInKeys()
{
    return {QStringLiteral("auth_token"),
            QStringLiteral("refresh_token"),
            QStringLiteral("refresh_hash"),
            QStringLiteral("refreshToken"),
            QStringLiteral("refreshHash"),
            QStringLiteral("token"),
            QStringLiteral("password"),
            QStringLiteral("passcode"),
            QStringLiteral("pinPassWord"),
            QStringLiteral("attendancePwd"),
            QStringLiteral("qivBranchToken"),
            QStringLiteral("Authorization"),
            // A payment terminal's result: who paid, and the receipts that
            // print the card.
            QStringLiteral("cardHolder"),
            QStringLiteral("customerReceipt"),
            QStringLiteral("merchantReceipt"),
            // The recognition engine's application token.
            QStringLiteral("appAuth"),
            // The cloud payment terminal's API key header.
            QStringLiteral("x-API-key"),
            // The QR gateway HuePay's credentials.
            QStringLiteral("X-SecretKey"),
            QStringLiteral("X-AccessCode"),
            // The card cloud's merchant token in its transaction answers.
            QStringLiteral("merchantAccessToken"),
            // A member search's text: a name, a mobile or a member code.
            QStringLiteral("searchKey"),
            QString::fromLatin1(nodeCredentialHeaderName)};
}

// Kept apart from the secret keys and never changed after the first call, so reading them needs no
// lock.
const QStringList &builtInTailKeys()
{
    static const QStringList keys{QStringLiteral("memberCode"), QStringLiteral("hardwareCode"),
                                  QStringLiteral("cardCode")};
    return keys;
}

// The set and the pattern are both derived from keys; whoever changes keys must call rebuild()
// before letting go of the mutex, or JSON and plain text would be masked by different lists.
struct KeyList {
    QMutex mutex;
    QStringList keys = builtInKeys();
    // Lower-case copies for matching.
    QSet<QString> folded;
    QRegularExpression pairPattern;

    // Member initialisers run before this body, so rebuild() already finds the built-in keys.
    KeyList() { rebuild(); }

    // Takes no lock itself: the callers hold the mutex, which is not recursive, and the
    // constructor runs before anyone else can reach the list.
    void rebuild()
    {
        folded.clear();
        QStringList alternatives;
        for (const QString &key : std::as_const(keys)) {
            folded.insert(key.toLower());
            alternatives.append(QRegularExpression::escape(key));
        }
        // Tail keys share the pattern, so one pass finds both kinds; redactPairs() then tells them
        // apart by the captured key.
        for (const QString &key : builtInTailKeys())
            alternatives.append(QRegularExpression::escape(key));

        // key, optionally quoted (also as escaped JSON inside a text), then = or
        // :, then a quoted value or the rest up to a separator. The key must not
        // be the tail of a longer name.
        pairPattern =
            QRegularExpression(QStringLiteral(R"((?<![A-Za-z0-9_])(\\?["']?)(%1)\1(\s*[:=]\s*))"
                                              R"((\\"(?:[^\\]|\\(?!"))*(?:\\")?|"(?:[^"\\]|\\.)*"?)"
                                              R"(|'(?:[^'\\]|\\.)*'?|[^&,;"'}\]\r\n]*))")
                                   .arg(alternatives.join(QLatin1Char('|'))),
                               QRegularExpression::CaseInsensitiveOption);
    }
};

KeyList &keyList()
{
    static KeyList list;
    return list;
}

// Declared ahead because it and redactEmbedded() call each other.
Json redactValue(const Json &value, int depth);

// The depth counts texts nested in texts, not objects or lists: it rises only when a string is
// opened as JSON, and redactValue() hands it on unchanged to members and elements.
Json redactEmbedded(const Json &value, int depth)
{
    if (!value.is_string() || depth > 16)
        return value;
    const auto &text = value.get_ref<const std::string &>();
    // A look at the first character that is not white space spares ordinary strings the cost of a
    // parse.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (text[first] != '{' && text[first] != '['))
        return value;
    const std::optional<Json> inner =
        PosJson::tryParse(QByteArray(text.data(), qsizetype(text.size())));
    if (!inner)
        return value;
    // Dumped back to text, so the member stays a string as it was; its inner white space is not
    // kept.
    return redactValue(*inner, depth + 1).dump();
}

Json maskTailValue(const Json &value)
{
    if (value.is_string())
        return maskTail(QString::fromStdString(value.get<std::string>()));
    // A number has to become text to be masked: 12345678 turns into the string of the mask
    // followed by 5678.
    if (value.is_number())
        return maskTail(QString::fromStdString(value.dump()));
    return value;
}

Json redactValue(const Json &value, int depth)
{
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            // Asked first, so a key on both lists is hidden whole. The value is replaced whatever
            // its kind, be it an object, a list or null.
            if (isSecretKey(key))
                out[it.key()] = mask;
            else if (isTailKey(key))
                out[it.key()] = maskTailValue(it.value());
            else
                out[it.key()] = redactValue(it.value(), depth);
        }
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json &element : value)
            out.push_back(redactValue(element, depth));
        return out;
    }
    return redactEmbedded(value, depth);
}

// Answers the opening quote as written, which is two characters long for a quote escaped inside a
// text, or an empty string for a bare value. Callers rely on its length to cut the value.
QString quoteOf(const QString &value)
{
    for (const QString &quote :
         {QStringLiteral("\\\""), QStringLiteral("\""), QStringLiteral("'")}) {
        if (value.startsWith(quote))
            return quote;
    }
    return QString();
}

QString redactPairs(const QString &text)
{
    KeyList &list = keyList();
    QRegularExpression pattern;
    {
        // The pattern is copied and the lock dropped before the loop, because isSecretKey() takes
        // the same mutex there and would otherwise deadlock.
        QMutexLocker lock(&list.mutex);
        pattern = list.pairPattern;
    }
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString value = match.captured(4);
        // last stays where it is, so the skipped pair is copied unchanged with the next piece.
        if (value.isEmpty())
            continue;
        // Copies up to the value only, so the key, its quotes and the separator come out as they
        // were.
        out += QStringView(text).mid(last, match.capturedStart(4) - last);
        const QString quote = quoteOf(value);
        if (isSecretKey(match.captured(2))) {
            out += quote + mask + quote;
        } else {
            QString inner = value.mid(quote.size());
            // The pattern also accepts a value whose closing quote was cut off, so the end is
            // checked before it is chopped. The quotes come off first so that they do not count
            // among the four characters shown: "12345678" in quotes gives the mask and 5678, in
            // quotes again.
            if (!quote.isEmpty() && inner.endsWith(quote))
                inner.chop(quote.size());
            out += quote + maskTail(inner) + quote;
        }
        last = match.capturedEnd(4);
    }
    // Without a match, last is still 0 and this is the whole text.
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QStringList tailKeys()
{
    return builtInTailKeys();
}

bool isTailKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    for (const QString &tail : builtInTailKeys())
        if (trimmed.compare(tail, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString maskTail(const QString &value)
{
    // Four characters or fewer would be shown completely, so they are masked whole.
    if (value.size() <= 4)
        return mask;
    return mask + value.right(4);
}

QStringList secretKeys()
{
    KeyList &list = keyList();
    QMutexLocker lock(&list.mutex);
    return list.keys;
}

bool isSecretKey(const QString &key)
{
    KeyList &list = keyList();
    QMutexLocker lock(&list.mutex);
    // Trimmed and lower-cased like the set's entries, so " TOKEN " is found as token.
    return list.folded.contains(key.trimmed().toLower());
}

void addSecretKeys(const QStringList &keys)
{
    KeyList &list = keyList();
    QMutexLocker lock(&list.mutex);
    for (const QString &key : keys) {
        // An empty key would put an empty alternative into the pattern, which could then match at
        // a bare = or colon. Names already known in another letter case are skipped.
        if (!key.isEmpty() && !list.folded.contains(key.toLower()))
            list.keys.append(key);
    }
    // Once after the loop, as each rebuild compiles the whole pattern anew.
    list.rebuild();
}

// Drops the keys that addSecretKeys() brought in, so one test's additions do not reach the next.
void resetForTests()
{
    KeyList &list = keyList();
    QMutexLocker lock(&list.mutex);
    list.keys = builtInKeys();
    list.rebuild();
}

Json redact(const Json &value)
{
    return redactValue(value, 0);
}

QString redactText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A lone JSON string or number is left to the pair search, since it has no keys to walk. A
    // document that is walked comes back compact, without its original spacing.
    if (const auto json = PosJson::tryParse(bytes); json && (json->is_object() || json->is_array()))
        return PosJson::dump(redact(*json));
    return redactPairs(text);
}

QByteArray redactBody(const QByteArray &body)
{
    return redactText(QString::fromUtf8(body)).toUtf8();
}

QMap<QString, QString> redactHeaders(const QMap<QString, QString> &headers)
{
    QMap<QString, QString> out;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        out.insert(it.key(), isSecretKey(it.key()) ? mask : it.value());
    return out;
}

// Works on a list, so repeated header names and their order survive, which the map form cannot
// offer.
QList<std::pair<QByteArray, QByteArray>>
redactHeaders(const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    out.reserve(headers.size());
    for (const auto &[name, value] : headers)
        out.append({name, isSecretKey(QString::fromUtf8(name)) ? mask.toUtf8() : value});
    return out;
}

} // namespace LogRedaction
