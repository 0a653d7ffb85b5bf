#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Drawings of codes for the tickets: our own SVG, rasterised. Content a
// code cannot hold fails with a PosError.
namespace CodePictures {

constexpr int qrSize = 200;
constexpr int barcodeWidth = 400;
constexpr int barcodeHeight = 160;

// A QR code (level L, 8-bit mode) filling a 200-unit square with a quiet zone.
QByteArray qrSvg(const QString &content);
// Code 128 with its human-readable line, on 400 x 160.
QByteArray barcodeSvg(const QString &content);
// The drawing at exactly width x height pixels on white; null when it does not render.
QImage rasterise(const QByteArray &svg, int width, int height);

} // namespace CodePictures
