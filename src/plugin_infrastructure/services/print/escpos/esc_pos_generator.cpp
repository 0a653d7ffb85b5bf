/*
 * Builds ESC/POS byte strings for a ticket and hands them back; nothing is sent from here. A paper
 * size gives the characters per line and the dot grid, and the column arithmetic, the divider and
 * the row layout all work from those numbers. Text goes through the encoder, which returns to the
 * standard character mode at the end of each call, and style bytes go in front of it. The
 * generator keeps no print state besides the paper, so callers simply join the results in print
 * order, starting with the reset.
 */
#include "services/print/escpos/esc_pos_generator.h"

#include "common/pos_error.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Dots taken off a column's span before its capacity and alignment are worked out. The column's
// start position does not include it.
constexpr int kColumnMargin = 5;

char alignByte(EscAlign align)
{
    switch (align) {
    case EscAlign::center:
        return 1;
    case EscAlign::right:
        return 2;
    case EscAlign::left:
        break;
    }
    return 0;
}

// Only the low eight bits of each value survive the cast, so callers split larger numbers into a
// low and a high byte themselves.
void appendCommand(QByteArray &bytes, std::initializer_list<int> values)
{
    for (const int value : values)
        bytes.append(char(value));
}

} // namespace

// Sizes outside 1 to 5, including 0 and negatives, end up as size 6, so a paper always has nonzero
// metrics to divide by.
EscPaper EscPaper::ofSize(int size)
{
    switch (size) {
    case 1:
        return {1, 28, 360};
    case 2:
        return {2, 32, 380};
    case 3:
        return {3, 35, 410};
    case 4:
        return {4, 40, 512};
    case 5:
        return {5, 48, 558};
    default:
        return {6, 48, 558};
    }
}

int EscPaper::sizeOfPageWidth(const QString &pageWidth)
{
    if (pageWidth == u"mm58_360dot")
        return 1;
    if (pageWidth == u"mm58_384dot")
        return 2;
    if (pageWidth == u"mm58_416dot")
        return 3;
    if (pageWidth == u"80mm512dot" || pageWidth == u"mm80_512dot")
        return 4;
    if (pageWidth == u"mm80_576dot")
        return 5;
    return 6;
}

EscPosGenerator::EscPosGenerator(int paperSize)
    : m_paper(EscPaper::ofSize(paperSize))
{
}

QByteArray EscPosGenerator::reset() const
{
    // Code table 16 is WPC1252 in the standard numbering; font A.
    return QByteArrayLiteral("\x1b\x40\x1b\x74\x10\x1b\x4d\x00");
}

// The printer takes both magnifications in one byte, each stored as the factor minus one: width in
// the high four bits, height in the low four. Height 2 and width 3 give 0x21. Factors outside 1 to
// 8 are clamped so they cannot spill into the other half.
QByteArray EscPosGenerator::sizeByte(int height, int width)
{
    const int h = std::clamp(height, 1, 8) - 1;
    const int w = std::clamp(width, 1, 8) - 1;
    QByteArray bytes;
    appendCommand(bytes, {0x1d, 0x21, (w << 4) | h});
    return bytes;
}

// Writes the off values as well as the on values, so bold, underline or reverse from an earlier
// operation does not leak into this one. Alignment is left to the caller, because row places its
// text by dots instead.
QByteArray EscPosGenerator::styleBytes(const EscTextStyle &style) const
{
    QByteArray bytes;
    appendCommand(bytes, {0x1b, 0x45, style.bold ? 1 : 0, 0x1b, 0x2d, style.underline ? 1 : 0,
                          0x1d, 0x42, style.reverse ? 1 : 0});
    bytes.append(sizeByte(style.height, style.width));
    return bytes;
}

QByteArray EscPosGenerator::text(const QString &text, const EscTextStyle &style) const
{
    QByteArray bytes;
    appendCommand(bytes, {0x1b, 0x61, alignByte(style.align)});
    bytes.append(styleBytes(style));
    bytes.append(m_encoder.encode(text));
    bytes.append('\n');
    return bytes;
}

// Works in dots, then rounds to the nearest whole character. On size 6, six units span 6 * 558 /
// 12 - 5 = 274 dots and a character takes 558 / 48 = 11.625, so 23.57 becomes 24; at double width
// it is 12. The result is at least 1, which keeps the wrapping in row moving.
int EscPosGenerator::columnCapacity(int units, int widthScale) const
{
    const double span = units * m_paper.gridDots / 12.0 - kColumnMargin;
    const double charDots = double(m_paper.gridDots) / m_paper.charsPerLine * std::max(1, widthScale);
    return std::max(1, int(std::lround(span / charDots)));
}

// Lays the columns out line by line: each pass takes one piece from every column that still has
// text, places it by absolute position and ends with one line feed. Columns that run out are
// skipped while longer ones continue. If all texts are empty, a single blank line results.
QByteArray EscPosGenerator::row(const QList<EscColumn> &columns) const
{
    int total = 0;
    for (const EscColumn &column : columns)
        total += column.width;
    if (total != 12)
        throw PosError(QStringLiteral("Total columns width must be equal to 12"));

    struct Pending {
        QList<uint> rest;
        int startDots;
        double spanDots;
        int capacity;
        double charDots;
    };
    QList<Pending> pending;
    int units = 0;
    for (const EscColumn &column : columns) {
        const int scale = std::max(1, column.style.width);
        // Start positions are computed from the units to the left, not from the previous column's
        // text, so continuation lines stay aligned. With two columns of six units on size 6, the
        // second starts at dot 279.
        pending.append(Pending{column.text.toUcs4(), units * m_paper.gridDots / 12,
                        column.width * m_paper.gridDots / 12.0 - kColumnMargin,
                        columnCapacity(column.width, scale),
                        double(m_paper.gridDots) / m_paper.charsPerLine * scale});
        units += column.width;
    }

    QByteArray bytes;
    // Left alignment is set because the dot positions below already contain each column's own
    // alignment.
    appendCommand(bytes, {0x1b, 0x61, 0});
    bool more = true;
    while (more) {
        more = false;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            Pending &column = pending[i];
            if (column.rest.isEmpty())
                continue;
            int width = 0;
            qsizetype taken = 0;
            while (taken < column.rest.size()) {
                const int charWidth = EscTextEncoder::displayWidth(column.rest[taken]);
                // The first character is taken even when it is wider than the column. Without
                // that, a double-width character in a column of capacity 1 would never be consumed
                // and the loop would not end.
                if (width + charWidth > column.capacity && taken > 0)
                    break;
                width += charWidth;
                ++taken;
                if (width >= column.capacity)
                    break;
            }
            // A line that would end inside a word ends at the blank before
            // it, when the line has one; the blank itself is not printed.
            qsizetype skipped = 0;
            // With capacity 8, "Hello big world" first takes "Hello bi"; the search goes back to
            // the blank at index 5, prints "Hello" and leaves "big world". A word with no usable
            // blank before it is split at the capacity.
            if (taken < column.rest.size() && column.rest[taken] != u' ') {
                qsizetype blank = taken - 1;
                while (blank > 0 && column.rest[blank] != u' ')
                    --blank;
                if (blank > 0) {
                    taken = blank;
                    skipped = 1;
                }
            } else if (taken < column.rest.size()) {
                skipped = 1;
            }
            QList<uint> piece = column.rest.first(taken);
            column.rest.remove(0, taken + skipped);
            // The piece may have been shortened to the blank, so its width is counted again;
            // centring and right alignment depend on the printed part.
            if (skipped > 0)
                for (width = 0; const uint code : piece)
                    width += EscTextEncoder::displayWidth(code);
            more = more || !column.rest.isEmpty();

            // Rounding in columnCapacity can let a full piece exceed the span slightly (24
            // characters are 279 dots against 274), hence the floor at zero.
            const double free = std::max(0.0, column.spanDots - width * column.charDots);
            double offset = 0;
            if (columns[i].style.align == EscAlign::center)
                offset = free / 2;
            else if (columns[i].style.align == EscAlign::right)
                offset = free;
            const int position = column.startDots + int(offset);
            // The position goes out low byte first. A right-aligned piece of 10 characters in the
            // second of two equal columns on size 6 has 157.75 dots free, so it starts at 279 +
            // 157 = 436, sent as B4 01.
            appendCommand(bytes, {0x1b, 0x24, position & 0xff, (position >> 8) & 0xff});
            bytes.append(styleBytes(columns[i].style));
            bytes.append(m_encoder.encode(QString::fromUcs4(reinterpret_cast<const char32_t *>(piece.constData()), piece.size())));
        }
        bytes.append('\n');
    }
    return bytes;
}

QByteArray EscPosGenerator::divider() const
{
    return text(QString(m_paper.charsPerLine, u'-'));
}

QByteArray EscPosGenerator::emptyLines(int count) const
{
    return QByteArray(std::max(0, count), '\n');
}

QByteArray EscPosGenerator::feed(int lines) const
{
    QByteArray bytes;
    appendCommand(bytes, {0x1b, 0x64, std::clamp(lines, 0, 255)});
    return bytes;
}

QByteArray EscPosGenerator::cut(bool full) const
{
    // The line feeds come first so that the last printed lines have moved past the cutter before
    // it acts.
    QByteArray bytes(5, '\n');
    appendCommand(bytes, {0x1d, 0x56, full ? 0x30 : 0x31});
    return bytes;
}

QByteArray EscPosGenerator::qrCode(const QByteArray &latin1Content, int moduleSize) const
{
    QByteArray bytes;
    appendCommand(bytes, {0x1b, 0x61, 1});
    // Model 2, module size, error correction L, store, print.
    appendCommand(bytes, {0x1d, 0x28, 0x6b, 4, 0, 0x31, 0x41, 0x32, 0});
    appendCommand(bytes, {0x1d, 0x28, 0x6b, 3, 0, 0x31, 0x43, std::clamp(moduleSize, 1, 16)});
    appendCommand(bytes, {0x1d, 0x28, 0x6b, 3, 0, 0x31, 0x45, 0x30});
    // Content beyond this many bytes is dropped. The length field also counts the three parameter
    // bytes in front of the data, so 300 bytes are announced as 303, sent as 2F 01; a wrong count
    // would make the printer read commands as content or the reverse.
    const qsizetype stored = std::min<qsizetype>(latin1Content.size(), 7089);
    const int length = int(stored) + 3;
    appendCommand(bytes, {0x1d, 0x28, 0x6b, length & 0xff, (length >> 8) & 0xff, 0x31, 0x50, 0x30});
    bytes.append(latin1Content.first(stored));
    appendCommand(bytes, {0x1d, 0x28, 0x6b, 3, 0, 0x31, 0x51, 0x30});
    return bytes;
}

QByteArray EscPosGenerator::image(const QImage &picture) const
{
    if (picture.isNull())
        return {};
    // Painting over white gives transparent pixels a defined colour before the conversion to gray.
    // The inner block ends the painter before the image is read.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    const int width = std::min(gray.width(), 0xffff);
    const int height = gray.height();

    QByteArray bytes;
    appendCommand(bytes, {0x1b, 0x61, 1, 0x1b, 0x33, 0x10});
    // The picture goes out in bands of 24 rows, three bytes per pixel column with the topmost dot
    // in the highest bit. A height of 50 gives bands at 0, 24 and 48; the last has two real rows
    // and the y check leaves the rest white.
    for (int top = 0; top < height; top += 24) {
        appendCommand(bytes, {0x1b, 0x2a, 0x21, width & 0xff, (width >> 8) & 0xff});
        for (int x = 0; x < width; ++x) {
            for (int group = 0; group < 3; ++group) {
                int byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int y = top + group * 8 + bit;
                    if (y < height && gray.constScanLine(y)[x] < 128)
                        byte |= 0x80 >> bit;
                }
                bytes.append(char(byte));
            }
        }
        bytes.append('\n');
    }
    // Puts back the default line spacing, which was changed for the bands; otherwise the text that
    // follows would keep the changed spacing.
    appendCommand(bytes, {0x1b, 0x32});
    return bytes;
}

QByteArray EscPosGenerator::openDrawer()
{
    return QByteArrayLiteral("\x1b\x70\x30\x33\x30");
}
