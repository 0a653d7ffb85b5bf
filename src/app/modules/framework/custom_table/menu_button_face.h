#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// What differs between the sales screen's product buttons and the layout
// editor's: each keeps its own look.
struct MenuButtonFaceStyle {
    qreal inset = 4;
    qreal radius = 10;
    qreal borderWidth = 2;
    // A pressed button's fill darkens.
    bool pressed = false;
};

// One product button's face: an image with its caption, or the title on the
// fill in its colours. A hidden face keeps its fill and border only.
struct MenuButtonFace {
    QString title;
    QString helpName;
    // Shown in place of an image that did not load.
    QString imageFallback;
    bool imageFace = false;
    QImage image;
    QColor background;
    QColor border;
    QColor text;
    qreal fontSize = 18;
    bool hidden = false;
};

void paintMenuButtonFace(QPainter &painter, const QRectF &box, const MenuButtonFace &face,
                         const MenuButtonFaceStyle &style);
