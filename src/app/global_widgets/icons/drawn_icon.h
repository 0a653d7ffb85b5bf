#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// An icon drawn by code: draw paints on a square of `grid` units, antialiased
// and scaled to `size` pixels at twice the density, so it stays sharp.
QIcon drawnIcon(int size, qreal grid, const std::function<void(QPainter &)> &draw);
