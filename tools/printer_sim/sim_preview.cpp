/*
 * Draws a decoded print job as one grayscale picture of the paper strip. SimJob::preview() first
 * adds up eventHeight() over the events to size the image, then walks them again, giving each one
 * to PreviewPainter::paint() at the running top and moving down by the same eventHeight(). Height
 * and drawing are worked out in separate places, so a change to how tall an event is drawn has to
 * be made in both, or later events overlap or leave gaps. Measures are printer dots, one to a
 * pixel.
 */
#include "esc_pos_decoder.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

// 576 dots of paper hold 576 / 12 = 48 of these columns.
constexpr int kCell = 12;      // Font A: 12 dots a column
constexpr int kLine = 24;      // and 24 dots high
// A plain line therefore takes 24 + 6 = 30 dots.
constexpr int kSpacing = 6;    // the default line spacing adds a little
// Strip for text that is not a printed line: cut and drawer notes, captions under symbols, label
// headers.
constexpr int kMarkerHeight = 28;
// A monospace glyph of this pixel size is about one cell wide.
constexpr int kGlyphPixels = 20;

// Characters beyond Latin-1 count as double width, so a CJK character fills two columns.
int columnsOf(QChar ch)
{
    return ch.unicode() > 0xff ? 2 : 1;
}

// Two plain letters at width factor 2 take 2 * 12 * 2 = 48 dots.
int runWidth(const SimRun &run)
{
    int columns = 0;
    for (const QChar ch : run.text)
        columns += columnsOf(ch);
    return columns * kCell * run.style.width;
}

int lineHeight(const SimEvent &event)
{
    // Starts at 1, so a line without runs still feeds the paper by 30 dots; one double-height run
    // makes it 2 * 24 + 6 = 54.
    int height = 1;
    for (const SimRun &run : event.runs)
        height = std::max(height, run.style.height);
    return height * kLine + kSpacing;
}

// A text at y = 40 ends at 64, and two marker strips make 120: one above the texts for the header,
// one left free below them.
int labelHeight(const SimEvent &event)
{
    int bottom = 0;
    for (const SimLabelText &text : event.labelTexts)
        bottom = std::max(bottom, text.y + kLine);
    return bottom + 2 * kMarkerHeight;
}

// Has to agree with what paint() draws for the same kind. Kinds without a case of their own are
// drawn as a marker, which is what the default returns.
int eventHeight(const SimEvent &event)
{
    switch (event.kind) {
    case SimEvent::line:
        return lineHeight(event);
    case SimEvent::image:
        return event.picture.height();
    case SimEvent::qrCode:
        // The code is taken as 25 modules a side, with modules of at least 6 dots to stay visible:
        // size 3 gives 6 * 25 + 28 = 178, caption included.
        return std::max(6, event.moduleSize) * 25 + kMarkerHeight;
    case SimEvent::barcode:
        return 80 + kMarkerHeight;
    case SimEvent::label:
        return labelHeight(event);
    default:
        return kMarkerHeight;
    }
}

// Keeps one QPainter open on the caller's image, which must outlive this object. The painter
// remembers font and pen between events, so the drawing methods set both before they write text.
class PreviewPainter {
public:
    PreviewPainter(QImage &image, int dotWidth)
        : m_painter(&image)
        , m_width(dotWidth)
    {
        m_font.setStyleHint(QFont::Monospace);
        m_font.setFamily(QStringLiteral("monospace"));
    }

    void paint(const SimEvent &event, int top)
    {
        switch (event.kind) {
        case SimEvent::line:
            line(event, top);
            break;
        case SimEvent::image: {
            const int x = offsetFor(event.align, event.picture.width());
            m_painter.drawImage(x, top, event.picture);
            break;
        }
        case SimEvent::cut:
            marker(top, event.full ? QStringLiteral("- - - cut (full) - - -") : QStringLiteral("- - - cut (partial) - - -"),
                   Qt::gray, true);
            break;
        case SimEvent::drawer:
            marker(top, QStringLiteral("[drawer kick pin %1]").arg(event.pin), Qt::darkGray, false);
            break;
        case SimEvent::qrCode:
            // Width and height repeat the side computed in eventHeight(), without the caption
            // strip that symbol() adds beneath.
            symbol(top, std::max(6, event.moduleSize) * 25, std::max(6, event.moduleSize) * 25,
                   QStringLiteral("QR %1").arg(QString::fromLatin1(event.content)));
            break;
        case SimEvent::barcode:
            symbol(top, std::min(m_width, 400), 80, QStringLiteral("Code 128 %1").arg(QString::fromLatin1(event.content)));
            break;
        case SimEvent::label:
            label(event, top);
            break;
        case SimEvent::unknown:
        case SimEvent::truncated:
            marker(top, QStringLiteral("[%1 %2]")
                            .arg(event.kind == SimEvent::unknown ? QStringLiteral("unknown") : QStringLiteral("cut off"),
                                 QString::fromLatin1(event.bytes.left(8).toHex(' '))),
                   Qt::red, false);
            break;
        }
    }

private:
    // Left edge for content of the given width: 200 dots centred on 576 start at 188. Content
    // wider than the paper starts at 0 and loses its right end, not its left.
    int offsetFor(int align, int width) const
    {
        if (align == 1)
            return std::max(0, (m_width - width) / 2);
        if (align == 2)
            return std::max(0, m_width - width);
        return 0;
    }

    void text(const SimRun &run, int x, int baselineTop, int height)
    {
        QFont font = m_font;
        font.setPixelSize(kGlyphPixels * run.style.height);
        font.setBold(run.style.bold);
        font.setUnderline(run.style.underline);
        m_painter.setFont(font);
        // Runs of different heights share their bottom edge: in a 48 dot line a single-height run
        // starts 24 dots down.
        const int top = baselineTop + height - kLine * run.style.height;
        if (run.style.reverse) {
            m_painter.fillRect(x, top, runWidth(run), kLine * run.style.height, Qt::black);
            m_painter.setPen(Qt::white);
        } else {
            m_painter.setPen(Qt::black);
        }
        // Character by character, so the columns sit where the printer puts them.
        for (const QChar ch : run.text) {
            const int width = columnsOf(ch) * kCell * run.style.width;
            m_painter.drawText(QRect(x, top, width, kLine * run.style.height), Qt::AlignCenter, QString(ch));
            x += width;
        }
    }

    void line(const SimEvent &event, int top)
    {
        const int height = lineHeight(event) - kSpacing;
        // One run with an explicit position turns alignment off for the whole line, since
        // positions count from the left edge. Runs without a position follow directly after the
        // one before.
        bool positioned = false;
        int total = 0;
        for (const SimRun &run : event.runs) {
            positioned = positioned || run.position >= 0;
            total += runWidth(run);
        }
        int x = positioned ? 0 : offsetFor(event.align, total);
        for (const SimRun &run : event.runs) {
            if (run.position >= 0)
                x = run.position;
            text(run, x, top, height);
            x += runWidth(run);
        }
    }

    void marker(int top, const QString &text, Qt::GlobalColor colour, bool rule)
    {
        QFont font = m_font;
        font.setPixelSize(16);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        if (rule)
            m_painter.drawLine(0, top + kMarkerHeight / 2, m_width, top + kMarkerHeight / 2);
        const QRect box(0, top, m_width, kMarkerHeight);
        // Clears the middle half of the rule, dots 144 to 432 on 576 dot paper, so the text drawn
        // next stands in a gap.
        if (rule)
            m_painter.fillRect(box.adjusted(m_width / 4, 4, -m_width / 4, -4), Qt::white);
        m_painter.drawText(box, Qt::AlignCenter, text);
    }

    // Draws a hatched box in place of the real code, centred whatever the event's alignment, and
    // puts the content beneath as text.
    void symbol(int top, int width, int height, const QString &caption)
    {
        const QRect box(offsetFor(1, width), top, width, height);
        m_painter.fillRect(box, QBrush(Qt::black, Qt::Dense5Pattern));
        m_painter.setPen(Qt::black);
        m_painter.drawRect(box.adjusted(0, 0, -1, -1));
        QFont font = m_font;
        font.setPixelSize(16);
        m_painter.setFont(font);
        m_painter.drawText(QRect(0, top + height, m_width, kMarkerHeight), Qt::AlignCenter | Qt::TextSingleLine,
                           caption);
    }

    void label(const SimEvent &event, int top)
    {
        const int height = labelHeight(event);
        m_painter.setPen(Qt::black);
        m_painter.drawRect(QRect(0, top, m_width - 1, height - 1));
        marker(top, QStringLiteral("%1 label %2 x%3").arg(event.language, event.labelSize).arg(event.copies),
               Qt::darkGray, false);
        for (const SimLabelText &text : event.labelTexts) {
            SimRun run;
            run.text = text.text;
            // The local variable hides the method of the same name, hence this->. Label
            // coordinates count from below the header strip.
            this->text(run, text.x, top + kMarkerHeight + text.y, kLine);
        }
    }

    QPainter m_painter;
    QFont m_font;
    int m_width;
};

} // namespace

QImage SimJob::preview(int dotWidth) const
{
    int height = 0;
    for (const SimEvent &event : events)
        height += eventHeight(event);
    // A QImage without height is a null image, so a job with no events gives a strip one dot high.
    // In this format the coloured markers come out as shades of gray.
    QImage image(dotWidth, std::max(1, height), QImage::Format_Grayscale8);
    image.fill(255);
    PreviewPainter painter(image, dotWidth);
    int top = 0;
    for (const SimEvent &event : events) {
        painter.paint(event, top);
        top += eventHeight(event);
    }
    return image;
}
