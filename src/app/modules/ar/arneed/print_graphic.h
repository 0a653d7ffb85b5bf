#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class EscPosGenerator;

// Graphic mode: an HTML ticket rendered to a picture and sent as a bit
// image as wide as the paper's dots (characters per line x 12), so a wide
// rendering never runs off 80 mm paper.
namespace PrintGraphic {

// The generator's bit image of the HTML; a PosError when nothing renders.
[[nodiscard]] QCoro::Task<QByteArray> ticketPicture(QString html, const EscPosGenerator &generator);

} // namespace PrintGraphic
