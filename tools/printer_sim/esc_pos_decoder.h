#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// What a receipt printer makes of the bytes it is sent, for the subset of
// ESC/POS the terminal uses. Garbage is recorded and decoding goes on.

struct SimStyle {
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    int height = 1;
    int width = 1;
    bool operator==(const SimStyle &) const = default;
};

// Text printed with one style from one position.
struct SimRun {
    // Absolute position in dots (1B 24), or -1 after the line's start.
    int position = -1;
    QString text;
    SimStyle style;
};

struct SimEvent {
    enum Kind { line, cut, drawer, qrCode, barcode, image, unknown, truncated };
    Kind kind = line;
    // line: alignment 0 left, 1 centre, 2 right.
    int align = 0;
    QList<SimRun> runs;
    // cut: true when full; drawer: pin and the two times.
    bool full = false;
    int pin = 0;
    int onTime = 0;
    int offTime = 0;
    // qrCode and barcode content; qrCode module size and level letter.
    QByteArray content;
    int moduleSize = 0;
    char level = 'L';
    // image: the decoded bit image, black on white.
    QImage picture;
    // unknown / truncated: the bytes and where they were.
    QByteArray bytes;
    qsizetype offset = 0;

    QString text() const;
};

struct SimJob {
    QList<SimEvent> events;

    QList<const SimEvent *> ofKind(SimEvent::Kind kind) const;
    // The text of every line, in order.
    QStringList lines() const;
    // A readable transcript: one line per text line, markers for the rest.
    QString transcript() const;
};

class EscPosDecoder {
public:
    static SimJob decode(const QByteArray &bytes);
};
