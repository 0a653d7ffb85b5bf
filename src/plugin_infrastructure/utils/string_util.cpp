#include "string_util.h"

#include <QUrl>

bool isEmptyStr(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

namespace StringUtil {
std::optional<QString> noneWhenEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

bool isNotEmptyString(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace StringUtil

QString getSubStr(const std::optional<QString> &text)
{
    return text ? text->left(10) : QString();
}

std::optional<QString> simplifyDecimal(const std::optional<QString> &text, int places)
{
    if (!text)
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char('.'));
    if (parts.size() < 2 || places < 1 || parts.at(1).size() <= places)
        return text;
    return text->left(parts.at(0).size() + 1 + places);
}

namespace StringExtensions {
bool equalsField(const std::optional<QString> &self, const std::optional<QString> &other)
{
    if (isEmptyStr(self) && isEmptyStr(other))
        return true;
    if (!self || !other)
        return false;
    return self->trimmed() == other->trimmed();
}
} // namespace StringExtensions

QString encodePathSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

bool isPathSegmentId(const QString &id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..");
}

QString format(const QStringList &args)
{
    QString path = QStringLiteral("customfile-relation/tag/{0}/images");
    for (qsizetype i = 0; i < args.size(); ++i)
        path.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), args.at(i));
    return path;
}
