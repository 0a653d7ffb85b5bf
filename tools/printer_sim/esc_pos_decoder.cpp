/*
 * Turns the raw bytes of one print job into a SimJob, a list of events in the order they took
 * place. EscPosDecoder::decode looks at how the bytes start and gives them to LabelDecoder, which
 * reads line by line, or to Decoder, which reads a stream of text and commands. Decoder keeps
 * text, the runs of the current line and a growing picture open between steps; cuts, drawer
 * pulses, barcodes and QR codes go through addEvent, which closes these first. LabelDecoder fills
 * one label and records a copy at each print command. Input that stops inside a command ends in a
 * truncated event.
 */
#include "esc_pos_decoder.h"

#include <unicode/ucnv.h>

#include <memory>

namespace {

struct ConverterClose {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// ucnv_open gives null when it fails, so the result may be empty; decodeWith answers that with an
// empty string.
Converter openConverter(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    return Converter(ucnv_open(name, &status));
}

// ucnv_toUChars resets the converter first, so no state passes from one call to the next. Each
// call must therefore get whole characters, never half of a two-byte one.
QString decodeWith(UConverter *converter, const QByteArray &bytes)
{
    if (bytes.isEmpty() || !converter)
        return {};
    // Two UTF-16 units a byte plus four to spare: 10 bytes get room for 24 units.
    std::u16string out(size_t(bytes.size()) * 2 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, out.data(), int32_t(out.size()), bytes.constData(),
                                         int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString(bytes.size(), u'?');
    return QString::fromUtf16(out.data(), length);
}

// m_at stands on the first byte of the command being read and moves only once the whole command is
// known to be there. A false from step therefore leaves it on the cut-off command. An instance
// holds the state of one job and is meant for one run.
class Decoder {
public:
    explicit Decoder(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_latin(openConverter("windows-1252"))
        , m_gbk(openConverter("GBK"))
    {
    }

    SimJob run()
    {
        while (m_at < m_bytes.size()) {
            if (!step()) {
                // m_at still points at the start of the cut-off command, so the event takes
                // everything from there to the end of the input.
                SimEvent event;
                event.kind = SimEvent::truncated;
                event.offset = m_at;
                event.bytes = m_bytes.mid(m_at);
                endImage();
                m_job.events.append(event);
                break;
            }
        }
        // A job may end without a line feed or with a picture still open; both become events here.
        flushLine(false);
        endImage();
        return m_job;
    }

private:
    // Counts from m_at and includes the command bytes themselves: ESC a n needs has(3).
    bool has(qsizetype count) const { return m_at + count <= m_bytes.size(); }
    // The cast to quint8 comes first because char may be signed, and 0x9d would then turn
    // negative. Callers check has() before they read.
    int byteAt(qsizetype offset) const { return quint8(m_bytes[m_at + offset]); }

    // Records count bytes and steps over them. The open line is left open, so garbage in the
    // middle does not split it, and this event comes before that line's own.
    void unknown(qsizetype count)
    {
        SimEvent event;
        event.kind = SimEvent::unknown;
        event.offset = m_at;
        event.bytes = m_bytes.mid(m_at, count);
        m_job.events.append(event);
        m_at += count;
    }

    // Gives the run that new text belongs to. A run starts with the first text of a line, after a
    // style change or after a new position; the position is used up by the run that takes it.
    SimRun &currentRun()
    {
        if (m_runs.isEmpty() || m_runs.last().style != m_style || m_newRunPosition >= 0) {
            SimRun run;
            run.position = m_newRunPosition;
            run.style = m_style;
            m_runs.append(run);
            m_newRunPosition = -1;
        }
        return m_runs.last();
    }

    // Decodes the pending bytes with the code page and style in force now, so it has to run before
    // either of them or the position changes. "AB", ESC E 1, "C" gives a plain run "AB" and a bold
    // run "C" only because ESC E flushes first.
    void flushText()
    {
        if (m_pending.isEmpty())
            return;
        SimRun &run = currentRun();
        run.text += decodeWith(m_chinese ? m_gbk.get() : m_latin.get(), m_pending);
        m_pending.clear();
    }

    // Closes the open line and picture first, so that the new event follows what was printed
    // before it.
    void addEvent(SimEvent event)
    {
        flushLine(false);
        endImage();
        m_job.events.append(std::move(event));
    }

    // With a line feed an empty line still counts and gives an event without runs; without one,
    // nothing is added when there is no text.
    void flushLine(bool lineFeed)
    {
        flushText();
        if (m_runs.isEmpty() && !lineFeed)
            return;
        SimEvent event;
        event.kind = SimEvent::line;
        // The alignment in force when the line ends holds for the whole line.
        event.align = m_align;
        event.runs = m_runs;
        m_runs.clear();
        m_newRunPosition = -1;
        m_job.events.append(event);
    }

    void endImage()
    {
        if (m_image.isNull())
            return;
        SimEvent event;
        event.kind = SimEvent::image;
        event.align = m_align;
        event.picture = m_image;
        m_image = QImage();
        m_job.events.append(event);
    }

    // Adds one ESC * band below the open picture. The data runs column by column, the top dot in
    // the highest bit. In mode 33 a column has 3 bytes, so dot x 5, y 10 is in data[5 * 3 + 1]
    // under the mask 0x80 >> 2. A band of width 0 makes a null image: it ends the picture before
    // it and adds none.
    void band(int mode, int width, const QByteArray &data)
    {
        flushLine(false);
        // Has to agree with the size escape() works out: 3 bytes a column from mode 32 up, 1
        // below.
        const int rows = mode >= 32 ? 24 : 8;
        const int perColumn = rows / 8;
        QImage bandImage(width, rows, QImage::Format_Grayscale8);
        bandImage.fill(255);
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < rows; ++y) {
                if (quint8(data[x * perColumn + y / 8]) & (0x80 >> (y % 8)))
                    bandImage.scanLine(y)[x] = 0;
            }
        }
        // Bands of different widths cannot be joined, so the picture so far ends and a new one
        // starts.
        if (!m_image.isNull() && m_image.width() != width)
            endImage();
        if (m_image.isNull()) {
            m_image = bandImage;
        } else {
            // Rows are copied one at a time because QImage pads its scan lines to 4 bytes; only
            // the first width bytes are dots.
            QImage joined(width, m_image.height() + rows, QImage::Format_Grayscale8);
            for (int y = 0; y < m_image.height(); ++y)
                memcpy(joined.scanLine(y), m_image.constScanLine(y), size_t(width));
            for (int y = 0; y < rows; ++y)
                memcpy(joined.scanLine(m_image.height() + y), bandImage.constScanLine(y), size_t(width));
            m_image = joined;
        }
        m_afterBand = true;
    }

    // One command or text byte; false when a command is cut off.
    bool step()
    {
        const int b = byteAt(0);
        if (b == 0x0a) {
            // The first line feed after a band belongs to the picture: two 24-dot bands of one
            // width, each with its line feed, join into 48 rows. A second line feed in a row ends
            // the picture and gives an empty line.
            if (m_afterBand) {
                m_afterBand = false;
                ++m_at;
                return true;
            }
            endImage();
            flushLine(true);
            ++m_at;
            return true;
        }
        if (b >= 0x20 || (m_chinese && b >= 0x20)) {
            if (!m_image.isNull())
                endImage();
            m_afterBand = false;
            // A lead byte takes the next byte with it, whatever its value, so the second half is
            // never read as a command or as a character of its own. Adding both at once also keeps
            // a flush from splitting them.
            if (m_chinese && b >= 0x81 && b <= 0xfe) {
                if (!has(2))
                    return false;
                m_pending.append(m_bytes.mid(m_at, 2));
                m_at += 2;
                return true;
            }
            m_pending.append(char(b));
            ++m_at;
            return true;
        }
        if (b == 0x1b)
            return escape();
        if (b == 0x1d)
            return groupSeparator();
        if (b == 0x1c) {
            if (!has(2))
                return false;
            const int c = byteAt(1);
            // FS & turns Chinese text on and FS . turns it off. The text so far is flushed first,
            // as it was sent in the old encoding.
            if (c == 0x26 || c == 0x2e) {
                flushText();
                m_chinese = c == 0x26;
                m_at += 2;
                return true;
            }
            unknown(2);
            return true;
        }
        // Other control bytes are recorded one by one; a carriage return ends up here too.
        unknown(1);
        return true;
    }

    bool escape()
    {
        if (!has(2))
            return false;
        const int c = byteAt(1);
        auto arg = [this](qsizetype i) { return byteAt(i); };
        switch (c) {
        // The flushes come before the reset, so what was sent earlier keeps its style, alignment
        // and encoding.
        case 0x40:
            flushLine(false);
            endImage();
            m_style = {};
            m_align = 0;
            m_chinese = false;
            m_at += 2;
            return true;
        // ESC 2 closes an open picture, while ESC 3 n in the group below leaves it open, so the
        // line spacing can be set between bands.
        case 0x32:
            endImage();
            m_at += 2;
            return true;
        // Commands with one parameter byte. ESC t, ESC M and ESC 3 are only stepped over; the
        // others flush the text that was sent under the old setting.
        case 0x74: case 0x4d: case 0x61: case 0x45: case 0x2d: case 0x33: case 0x64: {
            if (!has(3))
                return false;
            const int n = arg(2);
            if (c == 0x61 || c == 0x45 || c == 0x2d || c == 0x64)
                flushText();
            // Takes the number or its ASCII digit: 1 and 49 ("1") both centre, as 49 % 48 is 1.
            // Values that leave more than 2 fall back to left.
            if (c == 0x61)
                m_align = n % 48 > 2 ? 0 : n % 48;
            else if (c == 0x45)
                m_style.bold = n & 1;
            else if (c == 0x2d)
                m_style.underline = n % 48 != 0;
            m_at += 3;
            // The first feed closes the open line and the rest add empty ones: n of 3 after "AB"
            // gives "AB" and two empty lines.
            if (c == 0x64) {
                flushLine(true);
                for (int i = 1; i < n; ++i)
                    flushLine(true);
            }
            return true;
        }
        case 0x24: {
            if (!has(4))
                return false;
            flushText();
            // Low byte first: 2C 01 is 44 + 256 = 300 dots. The position waits for the next text
            // to start a run.
            m_newRunPosition = arg(2) | (arg(3) << 8);
            m_at += 4;
            return true;
        }
        case 0x2a: {
            if (!has(5))
                return false;
            const int mode = arg(2);
            const int width = arg(3) | (arg(4) << 8);
            // The dots may hold any byte value, so their size has to be known before stepping over
            // them: mode 33 with width 300 has 900 bytes.
            const qsizetype size = qsizetype(width) * (mode >= 32 ? 3 : 1);
            if (!has(5 + size))
                return false;
            const QByteArray data = m_bytes.mid(m_at + 5, size);
            m_at += 5 + size;
            band(mode, width, data);
            return true;
        }
        case 0x70: {
            if (!has(5))
                return false;
            SimEvent event;
            event.kind = SimEvent::drawer;
            // 0 and "0" (48) mean pin 2, other parameters mostly pin 5. The two times are kept as
            // the raw parameter bytes.
            event.pin = arg(2) % 48 == 0 ? 2 : 5;
            event.onTime = arg(3);
            event.offTime = arg(4);
            m_at += 5;
            addEvent(event);
            return true;
        }
        default:
            unknown(2);
            return true;
        }
    }

    bool groupSeparator()
    {
        if (!has(2))
            return false;
        const int c = byteAt(1);
        switch (c) {
        case 0x42: case 0x21: case 0x48: case 0x77: case 0x68: {
            if (!has(3))
                return false;
            const int n = byteAt(2);
            flushText();
            if (c == 0x42) {
                m_style.reverse = n & 1;
            } else if (c == 0x21) {
                // Bits 4 to 6 hold the width and bits 0 to 2 the height, each less one: 0x11 is
                // double both ways, 0x30 is width 4 and height 1.
                m_style.width = ((n >> 4) & 7) + 1;
                m_style.height = (n & 7) + 1;
            }
            m_at += 3;
            return true;
        }
        case 0x56: {
            if (!has(3))
                return false;
            const int m = byteAt(2);
            SimEvent event;
            event.kind = SimEvent::cut;
            event.full = m == 0 || m == 0x30 || m == 0x41;
            // The forms 0x41 and 0x42 carry one more byte, which must be stepped over or it would
            // be read as text or a command.
            const qsizetype length = (m == 0x41 || m == 0x42) ? 4 : 3;
            if (!has(length))
                return false;
            m_at += length;
            addEvent(event);
            return true;
        }
        case 0x6b: {
            if (!has(3))
                return false;
            const int m = byteAt(2);
            SimEvent event;
            event.kind = SimEvent::barcode;
            // From 65 up a length byte comes before the data; below that the data runs to a zero
            // byte, and without one the command counts as cut off.
            if (m >= 65) {
                if (!has(4))
                    return false;
                const int n = byteAt(3);
                if (!has(4 + n))
                    return false;
                QByteArray data = m_bytes.mid(m_at + 4, n);
                // Code 128 starts with its code set; "{{" stands for "{".
                if (m == 73 && data.startsWith("{B"))
                    data = data.mid(2).replace("{{", "{");
                event.content = data;
                m_at += 4 + n;
            } else {
                const qsizetype end = m_bytes.indexOf('\0', m_at + 3);
                if (end < 0)
                    return false;
                event.content = m_bytes.mid(m_at + 3, end - m_at - 3);
                m_at = end + 1;
            }
            addEvent(event);
            return true;
        }
        case 0x28: {
            if (!has(5))
                return false;
            // The length is low byte first and counts what follows it. Since it is known, a
            // command that is not understood can be skipped whole.
            const int length = byteAt(3) | (byteAt(4) << 8);
            if (!has(5 + length))
                return false;
            if (byteAt(2) != 0x6b || length < 2) {
                unknown(5 + length);
                return true;
            }
            // The length covers the two bytes before the parameters, hence length - 2. 1D 28 6B 03
            // 00 31 43 06 has length 3, function 0x43 and the single parameter 6, the module size.
            const int fn = byteAt(6);
            const QByteArray params = m_bytes.mid(m_at + 7, length - 2);
            // Settings and data are only stored here, until function 0x51 prints them. For the
            // level, 48 to 51 pick L, M, Q and H, and the & 3 keeps the index in range for other
            // bytes.
            if (fn == 0x43 && !params.isEmpty())
                m_qrModule = quint8(params[0]);
            else if (fn == 0x45 && !params.isEmpty())
                m_qrLevel = "LMQH"[(quint8(params[0]) - 48) & 3];
            else if (fn == 0x50 && !params.isEmpty())
                m_qrData = params.mid(1);
            else if (fn == 0x51) {
                // The stored data is not cleared, so a second print command repeats the same code.
                SimEvent event;
                event.kind = SimEvent::qrCode;
                event.content = m_qrData;
                event.moduleSize = m_qrModule;
                event.level = m_qrLevel;
                addEvent(event);
            }
            m_at += 5 + length;
            return true;
        }
        default:
            unknown(2);
            return true;
        }
    }

    // A reference, not a copy: the caller's bytes must outlive the decoder.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    Converter m_latin;
    Converter m_gbk;
    SimJob m_job;
    SimStyle m_style;
    int m_align = 0;
    bool m_chinese = false;
    // Text bytes not yet decoded, all in the encoding m_chinese names.
    QByteArray m_pending;
    QList<SimRun> m_runs;
    int m_newRunPosition = -1;
    // Never open together with text: a band closes the line first, and text closes the picture.
    QImage m_image;
    bool m_afterBand = false;
    int m_qrModule = 3;
    char m_qrLevel = 'L';
    QByteArray m_qrData;
};


// CPCL and TSPL jobs are lines of text commands ending in CRLF; only the
// commands the terminal composes are understood, the rest is recorded.
class LabelDecoder {
public:
    explicit LabelDecoder(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_gbk(openConverter("GBK"))
    {
    }

    // Only the first bytes count. CLS has to be followed by its line end, so that a receipt text
    // that merely starts with these letters is not taken for a label.
    static bool isLabel(const QByteArray &bytes)
    {
        if (bytes.startsWith("! "))
            return true;
        static const char *const starts[] = {"SIZE ", "CLS\r", "CLS\n", "GAP ", "DIRECTION "};
        for (const char *start : starts) {
            if (bytes.startsWith(start))
                return true;
        }
        return false;
    }

    // The language is settled once, by the first line, for the whole job. Texts that no print
    // command follows leave no event.
    SimJob run()
    {
        const bool cpcl = m_bytes.startsWith("! ");
        m_label.kind = SimEvent::label;
        m_label.language = cpcl ? QStringLiteral("CPCL") : QStringLiteral("TSPL");
        qsizetype at = 0;
        while (at < m_bytes.size()) {
            qsizetype end = m_bytes.indexOf('\n', at);
            const bool complete = end >= 0;
            if (!complete)
                end = m_bytes.size();
            QByteArray line = m_bytes.mid(at, end - at);
            if (line.endsWith('\r'))
                line.chop(1);
            // A last line without its newline counts as cut off even if it reads as a whole
            // command: a final "PRINT 1" prints nothing.
            if (!complete) {
                SimEvent event;
                event.kind = SimEvent::truncated;
                event.offset = at;
                event.bytes = m_bytes.mid(at);
                m_job.events.append(event);
                break;
            }
            if (!(cpcl ? cpclLine(line) : tsplLine(line))) {
                SimEvent event;
                event.kind = SimEvent::unknown;
                event.offset = at;
                event.bytes = line;
                m_job.events.append(event);
            }
            at = end + 1;
        }
        return m_job;
    }

private:
    QString text(const QByteArray &bytes) const { return decodeWith(m_gbk.get(), bytes); }

    // Records a copy of the label and drops its texts; language and size stay for the next one.
    void printLabel(int copies)
    {
        SimEvent done = m_label;
        done.copies = copies;
        m_job.events.append(done);
        m_label.labelTexts.clear();
    }

    // "! offset hres vres height qty", "TEXT font size x y text", "FORM", "PRINT".
    bool cpclLine(const QByteArray &line)
    {
        if (line.startsWith("! ")) {
            // "! 0 200 200 400 2" gives the size "height 400" and 2 copies, which wait in m_copies
            // for PRINT.
            const QList<QByteArray> fields = line.mid(2).split(' ');
            if (fields.size() != 5)
                return false;
            m_label.labelSize = QStringLiteral("height %1").arg(QString::fromLatin1(fields[3]));
            m_copies = fields[4].toInt();
            m_label.labelTexts.clear();
            return true;
        }
        if (line.startsWith("TEXT ")) {
            // Only the first four spaces separate fields; the rest is text with its own spaces.
            // "TEXT 4 0 30 40 Hello World" puts "Hello World" at 30,40.
            qsizetype at = 5;
            QList<QByteArray> fields;
            for (int i = 0; i < 4; ++i) {
                const qsizetype space = line.indexOf(' ', at);
                if (space < 0)
                    return false;
                fields.append(line.mid(at, space - at));
                at = space + 1;
            }
            m_label.labelTexts.append({fields[2].toInt(), fields[3].toInt(), text(line.mid(at))});
            return true;
        }
        if (line == "FORM")
            return true;
        if (line == "PRINT") {
            printLabel(m_copies);
            return true;
        }
        return false;
    }

    // "SIZE w mm,h mm", "CLS", "TEXT x,y,"font",rotation,xm,ym,"content"", "PRINT n".
    bool tsplLine(const QByteArray &line)
    {
        if (line.startsWith("SIZE ")) {
            m_label.labelSize = QString::fromLatin1(line.mid(5));
            return true;
        }
        if (line == "CLS") {
            m_label.labelTexts.clear();
            return true;
        }
        if (line.startsWith("GAP ") || line.startsWith("DIRECTION "))
            return true;
        if (line.startsWith("TEXT ")) {
            const QList<QByteArray> head = line.mid(5).split(',');
            // The first two quotes enclose the font, the third opens the content. Commas in the
            // content add to head, so it has 7 fields or more: TEXT 10,20,"0",0,1,1,"A,B" gives 8.
            // Only x and y are taken from there.
            const qsizetype open = line.indexOf('"', line.indexOf('"', line.indexOf('"') + 1) + 1);
            if (head.size() < 7 || open < 0 || !line.endsWith('"') || open + 1 > line.size() - 1)
                return false;
            QByteArray content = line.mid(open + 1, line.size() - open - 2);
            // Inside the content a quote is written as \["].
            content.replace("\\[\"]", "\"");
            m_label.labelTexts.append({head[0].trimmed().toInt(), head[1].trimmed().toInt(), text(content)});
            return true;
        }
        if (line.startsWith("PRINT")) {
            bool ok = true;
            // Only the number before a comma counts, and a bare PRINT means one copy. Text that is
            // no number makes the line unknown.
            const QByteArray count = line.mid(5).trimmed().split(',').first();
            const int copies = count.isEmpty() ? 1 : count.toInt(&ok);
            if (!ok)
                return false;
            printLabel(copies);
            return true;
        }
        return false;
    }

    const QByteArray &m_bytes;
    Converter m_gbk;
    SimJob m_job;
    SimEvent m_label;
    int m_copies = 1;
};

} // namespace

// Joins the runs without regard to their positions: "Total" and a run "9.50" at dot 300 give
// "Total9.50".
QString SimEvent::text() const
{
    QString text;
    for (const SimRun &run : runs)
        text += run.text;
    return text;
}

// The pointers hold only as long as events is not changed; an append may move its elements.
QList<const SimEvent *> SimJob::ofKind(SimEvent::Kind kind) const &
{
    QList<const SimEvent *> found;
    for (const SimEvent &event : events) {
        if (event.kind == kind)
            found.append(&event);
    }
    return found;
}

QStringList SimJob::lines() const
{
    QStringList lines;
    for (const SimEvent &event : events) {
        if (event.kind == SimEvent::line)
            lines.append(event.text());
        // Needs no check of the kind, as the decoders fill labelTexts for labels only.
        for (const SimLabelText &text : event.labelTexts)
            lines.append(text.text);
    }
    return lines;
}

QString SimJob::transcript() const
{
    QStringList out;
    for (const SimEvent &event : events) {
        switch (event.kind) {
        case SimEvent::line:
            out.append(event.text());
            break;
        case SimEvent::cut:
            out.append(event.full ? QStringLiteral("[CUT full]") : QStringLiteral("[CUT partial]"));
            break;
        case SimEvent::drawer:
            out.append(QStringLiteral("[DRAWER pin%1 %2/%3]").arg(event.pin).arg(event.onTime).arg(event.offTime));
            break;
        case SimEvent::qrCode:
            out.append(QStringLiteral("[QR M%1 %2] %3")
                           .arg(event.moduleSize)
                           .arg(QLatin1Char(event.level))
                           .arg(QString::fromLatin1(event.content)));
            break;
        case SimEvent::barcode:
            out.append(QStringLiteral("[CODE128] ") + QString::fromLatin1(event.content));
            break;
        case SimEvent::image:
            out.append(QStringLiteral("[IMAGE %1x%2]").arg(event.picture.width()).arg(event.picture.height()));
            break;
        case SimEvent::label:
            out.append(QStringLiteral("[LABEL %1 %2 x%3]").arg(event.language, event.labelSize).arg(event.copies));
            for (const SimLabelText &text : event.labelTexts)
                out.append(QStringLiteral("  @%1,%2 %3").arg(text.x).arg(text.y).arg(text.text));
            break;
        case SimEvent::unknown:
            out.append(QStringLiteral("[UNKNOWN %1 at %2]").arg(QString::fromLatin1(event.bytes.toHex(' '))).arg(event.offset));
            break;
        case SimEvent::truncated:
            out.append(QStringLiteral("[TRUNCATED %1 at %2]").arg(QString::fromLatin1(event.bytes.toHex(' '))).arg(event.offset));
            break;
        }
    }
    // The text ends in a newline even when the job has no events.
    return out.join(u'\n') + u'\n';
}

// The decoder lives only within the return statement, so its reference to bytes stays valid. Bad
// input shows up as unknown or truncated events, not as an error.
SimJob EscPosDecoder::decode(const QByteArray &bytes)
{
    if (LabelDecoder::isLabel(bytes))
        return LabelDecoder(bytes).run();
    return Decoder(bytes).run();
}
