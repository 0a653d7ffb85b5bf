#pragma once

#include <QFont>
#include <QStringList>

namespace TextLines {

// The text wrapped at width into at most maxLines lines, the last one cut
// short with dots when the text goes on.
QStringList cut(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace TextLines
