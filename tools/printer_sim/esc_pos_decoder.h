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

// One text of a label, at its dot position.
struct SimLabelText {
    int x = 0;
    int y = 0;
    QString text;
};

struct SimEvent {
    enum Kind { line, cut, drawer, qrCode, barcode, image, label, unknown, truncated };
    Kind kind = line;
    // line and image: alignment 0 left, 1 centre, 2 right.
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
    // label: "CPCL" or "TSPL", its size as the printer was told, copies and
    // texts.
    QString language;
    QString labelSize;
    int copies = 1;
    QList<SimLabelText> labelTexts;
    // unknown / truncated: the bytes and where they were.
    QByteArray bytes;
    qsizetype offset = 0;

    QString text() const;
};

struct SimJob {
    QList<SimEvent> events;

    // Points into this job, so never taken from a temporary one.
    QList<const SimEvent *> ofKind(SimEvent::Kind kind) const &;
    QList<const SimEvent *> ofKind(SimEvent::Kind kind) const && = delete;
    // The text of every line and label text, in order.
    QStringList lines() const;
    // A readable transcript: one line per text line, markers for the rest.
    QString transcript() const;
    // The whole ticket as the paper would show it, dotWidth dots wide (Font
    // A: 12 x 24 dots a character). Needs a QGuiApplication for its fonts.
    QImage preview(int dotWidth = 576) const;
};

class EscPosDecoder {
public:
    // ESC/POS, or a CPCL ("! ...") or TSPL label job, told apart by its start.
    static SimJob decode(const QByteArray &bytes);
};
