#include "drawn_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon drawnIcon(int size, qreal grid, const std::function<void(QPainter &)> &draw)
{
    const int side = size * 2;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / grid, side / grid);
    draw(painter);
    painter.end();
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}
