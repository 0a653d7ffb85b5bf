#pragma once

#include "services/print/escpos/esc_text_encoder.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

enum class EscAlign { left, center, right };

struct EscTextStyle {
    EscAlign align = EscAlign::left;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    // Magnification, 1 to 8 each.
    int height = 1;
    int width = 1;
};

// One column of a row on the 12-unit grid.
struct EscColumn {
    QString text;
    int width = 12;
    EscTextStyle style;
};

// Paper sizes 1 to 6 with their characters per line and the dots of the
// column grid.
struct EscPaper {
    int size = 6;
    int charsPerLine = 48;
    int gridDots = 558;

    static EscPaper ofSize(int size);
    // A template's "pageWidth": exact names, anything else is 80 mm.
    static int sizeOfPageWidth(const QString &pageWidth);
};

// ESC/POS bytes for the operations the ticket templates rely on. Each
// operation answers its bytes and sets every style it needs, so any
// operation's output decodes on its own after a reset.
class EscPosGenerator {
public:
    explicit EscPosGenerator(int paperSize = 6);

    void setPaperSize(int paperSize) { m_paper = EscPaper::ofSize(paperSize); }
    const EscPaper &paper() const { return m_paper; }

    QByteArray reset() const;
    QByteArray text(const QString &text, const EscTextStyle &style = {}) const;
    // Widths must total 12; the text of a column that does not fit wraps
    // into continuation lines of the same column.
    QByteArray row(const QList<EscColumn> &columns) const;
    QByteArray divider() const;
    QByteArray emptyLines(int count) const;
    // Paper fed by n lines (1B 64 n).
    QByteArray feed(int lines) const;
    QByteArray cut(bool full) const;
    QByteArray qrCode(const QByteArray &latin1Content, int moduleSize) const;
    // Black where the picture is darker than half, transparent counting as white.
    QByteArray image(const QImage &picture) const;
    static QByteArray openDrawer();

    // Characters of magnification `widthScale` a column of `units` holds.
    int columnCapacity(int units, int widthScale) const;

    static QByteArray sizeByte(int height, int width);

private:
    QByteArray styleBytes(const EscTextStyle &style) const;

    EscPaper m_paper;
    EscTextEncoder m_encoder;
};
