#pragma once

#include <QString>
#include <QStringList>

#include <optional>

bool isEmptyStr(const std::optional<QString> &text);

namespace StringUtil {
bool isNotEmptyString(const std::optional<QString> &text);
// Absent for an absent or empty text: a print model's field a ticket then leaves out.
std::optional<QString> noneWhenEmpty(const std::optional<QString> &text);
} // namespace StringUtil

// The first 10 characters; empty for an absent text.
QString getSubStr(const std::optional<QString> &text);

// Cuts a decimal text after `places` decimals without rounding ("12.3456", 2
// gives "12.34"); a text with no more decimals than that, or places below 1,
// stays as it is.
std::optional<QString> simplifyDecimal(const std::optional<QString> &text, int places);

namespace StringExtensions {
// Compares two record fields: absent and empty are alike, and surrounding
// white space does not count; letter case does.
bool equalsField(const std::optional<QString> &self, const std::optional<QString> &other);
} // namespace StringExtensions

// One path segment made from an id: every character but letters, digits and
// "-._~" percent-encoded, so "/", "?" or "#" in an id cannot change which
// resource a request names. Check the id with isPathSegmentId first.
QString encodePathSegment(const QString &segment);
// Whether an id can travel as one path segment: not empty, and not "." or
// "..", which the network layer folds away, encoded or not, so the request
// would name another resource. A caller refuses any other id without a request.
bool isPathSegmentId(const QString &id);

// The cloud resource of a tag's image list, "customfile-relation/tag/{0}/images",
// with "{i}" replaced by args[i].
QString format(const QStringList &args);
