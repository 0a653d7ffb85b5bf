#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Text on the custom menu's tiles and buttons: centred lines, each cut short
// with dots when it does not fit, the last one too when lines run out.
namespace TileText {

void drawCentred(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines);
// The height of the lines the text takes in width, at most maxLines of them.
qreal height(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace TileText
