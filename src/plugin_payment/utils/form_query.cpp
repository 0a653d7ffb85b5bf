/*
 * Encodes and decodes form-style query text, the two directions mirroring each other. sorted()
 * only orders the entries and leaves the writing to join(), which encodes each name and value
 * separately.
 */
#include "utils/form_query.h"

#include <QUrl>

#include <algorithm>

namespace payment {

QString FormQuery::encode(const QString &text)
{
    // toPercentEncoding keeps exactly the unreserved set and writes upper-case
    // escapes; only the blank differs from a path's encoding.
    QByteArray bytes = QUrl::toPercentEncoding(text);
    // A "+" in the input is already "%2B" here, so a "+" in the result stands for a blank alone.
    bytes.replace("%20", "+");
    return QString::fromLatin1(bytes);
}

QString FormQuery::decode(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Before the unescaping, or a "%2B" would end up as a blank.
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QString FormQuery::join(const QList<Entry> &entries)
{
    QStringList parts;
    parts.reserve(entries.size());
    for (const auto &[name, value] : entries)
        parts.append(value.isEmpty() ? encode(name)
                                     : encode(name) + QLatin1Char('=') + encode(value));
    return parts.join(QLatin1Char('&'));
}

QString FormQuery::sorted(QList<Entry> entries)
{
    // Stable, so entries that share a name keep the caller's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.first < b.first; });
    return join(entries);
}

} // namespace payment
