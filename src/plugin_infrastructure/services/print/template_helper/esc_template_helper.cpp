/*
 * Turns a JSON print template and a data document into chunks of ESC/POS bytes. buildCommands
 * first reads the template's settings, then walks the commands in one synchronous pass, where
 * loops call back into the command builder, and last loads the pictures and joins the pieces in
 * order. A picture met on the walk leaves only an index, which is replaced by bytes once it has
 * been loaded. Format and picture-loading errors are logged and the ticket goes on, while a
 * malformed template ends the build with an exception.
 */
#include "services/print/template_helper/esc_template_helper.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "services/print/escpos/code_pictures.h"
#include "services/print/template_helper/print_template_parser.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>

#include <cmath>

namespace {

const std::string kType = "type";

// An absent key and a null are treated alike: empty text, or an error when the key is required. A
// value of another type is refused, not converted.
QString textKey(const Json &object, const char *key, bool required = false)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        if (required)
            throw PosError(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return {};
    }
    if (!found->is_string())
        throw PosError(QStringLiteral("\"%1\" must be a text, not a %2")
                           .arg(QLatin1String(key), PosJson::kindName(*found)));
    return QString::fromStdString(found->get_ref<const std::string &>());
}

bool truthKey(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return false;
    if (!found->is_boolean())
        throw PosError(QStringLiteral("\"%1\" must be a truth value, not a %2")
                           .arg(QLatin1String(key), PosJson::kindName(*found)));
    return found->get<bool>();
}

// Tests presence alone, so a key holding null or false still counts as there.
bool hasKey(const Json &object, const char *key)
{
    return object.contains(key);
}

// "image" sizes: an integer as it is, a text parsed (300 when it does not
// parse), absent 300; anything else fails the command.
int imageDimension(const Json &command, const char *key)
{
    const auto found = command.find(key);
    if (found == command.end() || found->is_null())
        return 300;
    // Zero and negative sizes pass here; the picture step of buildCommands refuses them.
    if (found->is_number_integer() || found->is_number_unsigned())
        return int(found->get<qint64>());
    if (found->is_string()) {
        bool ok = false;
        // " 200 " gives 200, while "200px" does not parse and gives 300.
        const int value = QString::fromStdString(found->get<std::string>()).trimmed().toInt(&ok);
        return ok ? value : 300;
    }
    throw PosError(QStringLiteral("\"%1\" of an image must be an integer or a text")
                       .arg(QLatin1String(key)));
}

// Thrown by the two helpers below and by _applyFormat, which also catches it. The kind tells a bad
// format text from a bad value and picks the log message.
struct FormatFailure {
    enum Kind { spec, data } kind;
    QString text;
};

int formatDigits(const QString &digits)
{
    bool ok = false;
    const int places = digits.trimmed().toInt(&ok);
    // "2" gives 2; "-1", "21" and "two" are refused, so the formatter gets a count from 0 to 20.
    if (!ok || places < 0 || places > 20)
        throw FormatFailure{FormatFailure::spec, QStringLiteral("%1 is no number of decimals").arg(digits)};
    return places;
}

double formatNumber(const QString &value)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw FormatFailure{FormatFailure::data, QStringLiteral("%1 is no number").arg(value)};
    return number;
}

} // namespace

// Either finished bytes or a reference to a picture still to be loaded. When the index is 0 or
// more, the bytes are not used.
struct EscTemplateHelper::Output {
    QByteArray bytes;
    // Index into the walk's pending pictures, or -1.
    int picture = -1;
};

// A picture noted during the walk, with its resolved path and the size it will be scaled to,
// whatever its own proportions.
struct EscTemplateHelper::PendingImage {
    QString path;
    int width = 300;
    int height = 300;
};

// The state handed down through nested commands and loops. The outputs are emptied for each
// top-level command, while the pictures pile up over the whole walk so that their indexes stay
// valid.
struct EscTemplateHelper::Walk {
    const EscPosGenerator &generator;
    // Outputs of the command being built.
    QList<Output> outputs;
    QList<PendingImage> pictures;
};

// buildCommands sets the currency and the delay anew, so the values given here hold until the
// first build; the paper size holds until a template names a page width.
EscTemplateHelper::EscTemplateHelper(Json templateDocument, Json data, QString currency, int pageDelay,
                                     int paperSize)
    : m_template(std::move(templateDocument))
    , m_data(std::move(data))
    , m_currency(std::move(currency))
    , m_pageDelay(pageDelay)
    , m_paperSize(paperSize)
    , m_imageLoader(SafePrintImageLoader::standard())
{
}

// The generator is taken as a shared pointer so that it stays alive while the build waits for
// pictures. The members written here are per build, so two builds on one helper must not overlap.
QCoro::Task<PrintCommands> EscTemplateHelper::buildCommands(std::shared_ptr<EscPosGenerator> generator)
{
    if (!m_template.is_object())
        throw PosError(QStringLiteral("A print template must be an object"));
    // Set back first, so that a currency from an earlier build does not carry over to a template
    // without one.
    m_currency = QStringLiteral("$");
    if (m_template.contains("currency"))
        m_currency = textKey(m_template, "currency");
    m_pageDelay = PrintCommands::defaultDelayMs;
    if (const auto delay = m_template.find("pageDelay"); delay != m_template.end()) {
        // A fraction is refused instead of being cut, and so is a number written as text.
        if (!delay->is_number_integer() && !delay->is_number_unsigned())
            throw PosError(QStringLiteral("\"pageDelay\" must be an integer, not a %1")
                               .arg(PosJson::kindName(*delay)));
        m_pageDelay = int(delay->get<qint64>());
    }
    if (m_template.contains("pageWidth")) {
        m_paperSize = EscPaper::sizeOfPageWidth(textKey(m_template, "pageWidth"));
        // This must come before the walk, because rows, dividers and texts are built by the
        // generator during it.
        generator->setPaperSize(m_paperSize);
    }
    const auto commands = m_template.find("commands");
    if (commands == m_template.end() || !commands->is_array())
        throw PosError(QStringLiteral("\"commands\" must be a list"));

    // The whole walk runs at once; only pictures wait, and they are loaded
    // after it and put back in their places.
    struct Piece {
        // The outputs of one top-level command; a loop puts the outputs of its whole body and of
        // its passes in here.
        QList<Output> outputs;
        bool image = false;
    };
    QList<Piece> pieces;
    Walk walk{*generator, {}, {}};
    for (const Json &command : *commands) {
        // The list was moved from in the previous round, and clearing gives it a known empty state
        // again.
        walk.outputs.clear();
        buildCommand(command, nullptr, walk);
        // The string test comes first because get_ref throws on another type. An image inside a
        // loop does not set this mark, as the top-level command is then the loop, and its bytes
        // are joined with the neighbouring outputs.
        const bool image = command.is_object() && command.value(kType, Json()).is_string()
                           && command[kType].get_ref<const std::string &>() == "image";
        // A skipped top-level image adds no chunk.
        if (!walk.outputs.isEmpty())
            pieces.append({std::move(walk.outputs), image});
    }

    QList<QByteArray> pictureBytes;
    pictureBytes.reserve(walk.pictures.size());
    for (const PendingImage &picture : std::as_const(walk.pictures)) {
        QByteArray bytes;
        try {
            // Pictures are loaded one after another. One that cannot be read, decoded or scaled is
            // logged and left empty, and the rest of the ticket still prints.
            const QByteArray source = co_await m_imageLoader->load(picture.path);
            if (!source.isEmpty()) {
                QImage image = QImage::fromData(source);
                if (image.isNull())
                    throw PosError(QStringLiteral("%1 is no picture").arg(picture.path));
                if (picture.width <= 0 || picture.height <= 0)
                    throw PosError(QStringLiteral("size %1 x %2 is empty").arg(picture.width).arg(picture.height));
                image = image.scaled(picture.width, picture.height, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation);
                bytes = generator->image(image);
            }
        } catch (const std::exception &e) {
            logE(QStringLiteral("_buildImage error: ") + exceptionText(e));
        }
        // Appended even when empty: position n here must match picture n of the walk, which is
        // what the outputs' indexes refer to.
        pictureBytes.append(bytes);
    }

    QList<QByteArray> chunks;
    QByteArray current;
    int counter = 0;
    for (Piece &piece : pieces) {
        if (piece.image) {
            // What has gathered so far is sent off first to keep the order. For two texts, an
            // image and a text, with room for more than two outputs in a chunk, this gives three
            // chunks: both texts, the image, the last text.
            if (!current.isEmpty()) {
                chunks.append(std::move(current));
                current = QByteArray();
                counter = 0;
            }
            QByteArray own;
            for (const Output &output : std::as_const(piece.outputs))
                own += output.picture >= 0 ? pictureBytes[output.picture] : output.bytes;
            chunks.append(std::move(own));
            continue;
        }
        for (const Output &output : std::as_const(piece.outputs)) {
            current += output.picture >= 0 ? pictureBytes[output.picture] : output.bytes;
            // The limit counts outputs, not bytes, so an output without bytes also uses up a
            // place.
            if (++counter == outputsPerChunk) {
                chunks.append(std::move(current));
                current = QByteArray();
                counter = 0;
            }
        }
    }
    // The last, partly filled chunk; it is left out when its outputs held no bytes.
    if (!current.isEmpty())
        chunks.append(std::move(current));
    co_return PrintCommands(std::move(chunks), m_pageDelay);
}

// Builds one command into walk.outputs, none when its condition fails. The loop pointer is null
// for a top-level command and otherwise gives the variables of the innermost loop around it.
void EscTemplateHelper::buildCommand(const Json &command, const PrintTemplateParser::LoopVariables *loop,
                                     Walk &walk) const
{
    if (!command.is_object())
        throw PosError(QStringLiteral("A template command must be an object"));
    const Json *data = &m_data;
    // A command's own "data" replaces the document for its condition, text and loop path, but at
    // top level only; within a loop it is ignored.
    if (const auto own = command.find("data"); !loop && own != command.end()) {
        if (!own->is_object())
            throw PosError(QStringLiteral("\"data\" must be an object, not a %1").arg(PosJson::kindName(*own)));
        data = &*own;
    }
    QString condition = textKey(command, "condition");
    if (!condition.isEmpty()) {
        // The evaluator gets the bare expression: "{{total}} > 0" becomes "total > 0".
        condition.remove(QStringLiteral("{{"));
        condition.remove(QStringLiteral("}}"));
        if (!PrintTemplateParser::evaluateCondition(condition, *data, loop))
            return;
    }

    const auto typeValue = command.find(kType);
    // A type that is no text is turned into one so that the error at the end can show it; an
    // absent type gives an empty text and the same error.
    const QString type = typeValue != command.end() && typeValue->is_string()
                             ? QString::fromStdString(typeValue->get_ref<const std::string &>())
                             : (typeValue == command.end() ? QString() : PrintTemplateParser::textForm(*typeValue));
    const EscPosGenerator &generator = walk.generator;
    if (type == u"text") {
        walk.outputs.append({buildText(command, *data, generator, loop)});
    } else if (type == u"loop") {
        buildLoop(command, *data, loop, walk);
    } else if (type == u"emptyLine") {
        int lines = 1;
        if (const auto found = command.find("lines"); found != command.end()) {
            if (!found->is_number_integer() && !found->is_number_unsigned())
                throw PosError(QStringLiteral("\"lines\" must be an integer, not a %1")
                                   .arg(PosJson::kindName(*found)));
            // The clamp comes before the narrowing to int, so a huge number becomes 10000 instead
            // of wrapping round.
            lines = int(std::clamp<qint64>(found->get<qint64>(), -1, 10'000));
        }
        walk.outputs.append({generator.emptyLines(lines)});
    } else if (type == u"divider") {
        walk.outputs.append({generator.divider()});
    } else if (type == u"cutPaper") {
        const QString mode = command.contains("cutMode") ? textKey(command, "cutMode") : QString();
        // Just "full", in upper or lower case, asks for a full cut; a missing mode or another word
        // passes false.
        walk.outputs.append({generator.cut(mode.compare(u"full", Qt::CaseInsensitive) == 0)});
    } else if (type == u"reset") {
        walk.outputs.append({generator.reset()});
    } else if (type == u"fontSize") {
        const QString size = command.contains("size") ? textKey(command, "size") : QStringLiteral("small");
        // Sizes are matched exactly here, and a size that is not known keeps 0x00, the same as
        // "small".
        int n = 0x00;
        if (size == u"medium")
            n = 0x10;
        else if (size == u"large")
            n = 0x11;
        QByteArray bytes("\x1d\x21", 2);
        bytes.append(char(n));
        walk.outputs.append({bytes});
    } else if (type == u"image") {
        buildImage(command, walk);
    } else if (type == u"qrcode") {
        // The content is required, so a code without one fails the ticket.
        const QString content = PrintTemplateParser::resolveTemplate(textKey(command, "content", true), m_data);
        int size = 5;
        if (const auto found = command.find("size"); found != command.end()) {
            if (!found->is_number())
                throw PosError(QStringLiteral("\"size\" of a QR code must be a number, not a %1")
                                   .arg(PosJson::kindName(*found)));
            // A fraction is cut off: 6.9 gives 6.
            size = int(found->get<double>());
        }
        for (const QChar ch : content) {
            // toLatin1 cannot carry such a character, and the code would scan as something else.
            // Failing here stops the whole ticket.
            if (ch.unicode() > 0xff)
                throw PosError(QStringLiteral("The QR code content has a character outside Latin-1: %1").arg(ch));
        }
        walk.outputs.append({generator.qrCode(content.toLatin1(), size)});
    } else if (type == u"barcode") {
        const QString content = PrintTemplateParser::resolveTemplate(textKey(command, "content", true), m_data);
        // Code set B takes printable ASCII; "{" is its escape and goes doubled.
        QByteArray data;
        // Empty content counts as invalid, as does the first character outside the printable
        // range.
        bool valid = !content.isEmpty();
        for (const QChar ch : content) {
            if (ch.unicode() < 0x20 || ch.unicode() > 0x7e) {
                valid = false;
                break;
            }
            data.append(char(ch.unicode()));
            // "A{1" becomes "A{{1", so data can be longer than the content.
            if (ch == u'{')
                data.append('{');
        }
        // The limit applies after the doubling. The length byte below also counts the two code set
        // bytes, and 253 + 2 = 255 is the most that one byte holds.
        if (!valid || data.size() > 253) {
            logE(QStringLiteral("barcode left out: only printable ASCII up to 253 characters prints, not \"%1\"")
                     .arg(content));
            // The barcode is dropped and the ticket goes on; the empty output still counts towards
            // the chunk.
            walk.outputs.append({QByteArray()});
            return;
        }
        QByteArray bytes("\x1b\x40\x1b\x61\x01\x1d\x48\x02\x1d\x77\x02\x1d\x68\x64\x1d\x6b\x49", 17);
        // For "ABC" this byte is 3 + 2 = 5, followed by the two code set bytes and the three
        // letters. A wrong count would make the printer take later bytes for data, or data for
        // commands.
        bytes.append(char(data.size() + 2));
        bytes.append("\x7b\x42", 2);
        bytes.append(data);
        // The closing initialise command keeps the barcode's alignment and sizes from reaching the
        // next output.
        bytes.append("\n\x1b\x40", 3);
        walk.outputs.append({bytes});
    } else if (type == u"qrcode-image" || type == u"barcode-image") {
        // These codes are drawn on the spot, so their bytes are ready during the walk and they
        // share chunks with text.
        walk.outputs.append({buildCodePicture(command, type == u"qrcode-image", generator)});
    } else {
        // An unknown type fails the build instead of being passed over, so a mistyped command does
        // not go unnoticed.
        throw PosError(QStringLiteral("未知命令类型: ") + type);
    }
}

// Runs the body once for each element of the list, calling buildCommand, which comes back here for
// a nested loop. The path is looked up with the outer loop's variables, so an inner loop can run
// over a list inside the outer element.
void EscTemplateHelper::buildLoop(const Json &command, const Json &data,
                                  const PrintTemplateParser::LoopVariables *outer, Walk &walk) const
{
    const QString dataPath = textKey(command, "dataPath", true);
    const auto body = command.find("template");
    if (body == command.end() || !body->is_array())
        throw PosError(QStringLiteral("\"template\" of a loop must be a list"));
    // The list itself when the path reaches it; a copy only where the walk stops early.
    const Json *reached = PrintTemplateParser::findPath(data, dataPath, outer);
    // Kept as a named value because list may refer to it; it has to live until the passes below
    // are done.
    const Json stopped = reached ? Json() : PrintTemplateParser::getValueFromPath(data, dataPath, outer);
    const Json &list = reached ? *reached : stopped;
    // A path that leads to no list, or to an empty one, prints nothing and is no error.
    if (!list.is_array())
        return;
    // Each element sees the template's data document (not the outer loop's
    // variables) with its own.
    PrintTemplateParser::LoopVariables variables;
    variables.length = qint64(list.size());
    qint64 index = 0;
    for (const Json &element : list) {
        // Points into the list without copying the element, which is why the list must not change
        // during the walk. With three elements, index runs 0, 1, 2 and length stays 3.
        variables.item = &element;
        variables.index = index++;
        for (const Json &inner : *body) {
            if (!inner.is_object())
                throw PosError(QStringLiteral("A template command must be an object"));
            buildCommand(inner, &variables, walk);
        }
    }
}

// Notes a picture for later instead of loading it, as the walk cannot wait. Errors stay in here,
// so a bad image command does not fail the ticket.
void EscTemplateHelper::buildImage(const Json &command, Walk &walk) const
{
    try {
        const QString path = PrintTemplateParser::resolveTemplate(textKey(command, "path"), m_data);
        if (path.isEmpty()) {
            walk.outputs.append({QByteArray()});
            return;
        }
        // Both sizes are read before anything is appended, so one that throws leaves a single
        // empty output and no stray picture entry.
        const int width = imageDimension(command, "width");
        const int height = imageDimension(command, "height");
        // The index is taken before the picture is appended: with an empty list it is 0, the place
        // the picture then gets. Swapping the two lines would point one too far.
        walk.outputs.append({QByteArray(), int(walk.pictures.size())});
        walk.pictures.append({path, width, height});
    } catch (const std::exception &e) {
        logE(QStringLiteral("_buildImage error: ") + exceptionText(e));
        walk.outputs.append({QByteArray()});
    }
}

// Draws the code as SVG, turns it into pixels at a fixed size and then into printer bytes. It
// catches nothing, so content that cannot be coded fails the ticket.
QByteArray EscTemplateHelper::buildCodePicture(const Json &command, bool qr,
                                               const EscPosGenerator &generator) const
{
    const QString content = PrintTemplateParser::resolveTemplate(textKey(command, "content", true), m_data);
    const QImage picture =
        qr ? CodePictures::rasterise(CodePictures::qrSvg(content), CodePictures::qrSize, CodePictures::qrSize)
           : CodePictures::rasterise(CodePictures::barcodeSvg(content), CodePictures::barcodeWidth,
                                     CodePictures::barcodeHeight);
    return generator.image(picture);
}

// Gives the barcode as SVG text, or an empty text after logging the error; tranOfSvgToByte accepts
// that empty text and returns no bytes.
QString EscTemplateHelper::buildBarcode(const QString &content)
{
    try {
        return QString::fromUtf8(CodePictures::barcodeSvg(content));
    } catch (const std::exception &e) {
        logE(QStringLiteral("buildBarcode error: ") + exceptionText(e));
        return {};
    }
}

// The QR counterpart of buildBarcode, with the same empty text on failure.
QString EscTemplateHelper::buildQrCode(const QString &content)
{
    try {
        return QString::fromUtf8(CodePictures::qrSvg(content));
    } catch (const std::exception &e) {
        logE(QStringLiteral("buildQrCode error: ") + exceptionText(e));
        return {};
    }
}

// Takes SVG text to printer bytes at the given pixel size. Empty input, a null picture and an
// exception all give empty bytes, so the caller sees no error.
QByteArray EscTemplateHelper::tranOfSvgToByte(const QString &svg, int width, int height,
                                              const EscPosGenerator &generator)
{
    if (svg.isEmpty())
        return {};
    try {
        const QImage picture = CodePictures::rasterise(svg.toUtf8(), width, height);
        return picture.isNull() ? QByteArray() : generator.image(picture);
    } catch (const std::exception &e) {
        logE(QStringLiteral("tranOfSvgToByte error: ") + exceptionText(e));
        return {};
    }
}

// Applies the steps in a fixed order: placeholders, translation, letter case, format, then head
// and tail. With content "ab", deal "upper", head "x-" and tail "!" the result is "x-AB!"; head
// and tail are added last and so are not changed by the other steps.
QString EscTemplateHelper::finishText(const Json &object, const Json &data,
                                      const PrintTemplateParser::LoopVariables *loop) const
{
    QString text = PrintTemplateParser::resolveTemplate(textKey(object, "content", true), data, loop);
    // Stopping here means that a missing value prints no lone head or tail.
    if (text.isEmpty())
        return text;
    // The key's presence switches the lookup on; its value is not read.
    if (hasKey(object, "tr"))
        text = Texts::lookup(text);
    const QString deal = textKey(object, "deal");
    if (deal == u"upper")
        text = text.toUpper();
    else if (deal == u"lower")
        text = text.toLower();
    const QString format = textKey(object, "format");
    if (!format.isEmpty())
        text = _applyFormat(text, format);
    if (hasKey(object, "head"))
        text = textKey(object, "head") + text;
    if (hasKey(object, "tail"))
        text += textKey(object, "tail");
    return text;
}

// Medium is twice as wide at single height, large three times as wide and twice as high. A missing
// or unknown size keeps the style's defaults.
EscTextStyle EscTemplateHelper::_getTextStyle(const Json &object, EscAlign align)
{
    EscTextStyle style;
    style.align = align;
    style.bold = truthKey(object, "bold");
    style.underline = truthKey(object, "underline");
    style.reverse = truthKey(object, "reverse");
    const QString size = textKey(object, "size").toLower();
    if (size == u"medium") {
        style.height = 1;
        style.width = 2;
    } else if (size == u"large") {
        style.height = 2;
        style.width = 3;
    }
    return style;
}

namespace {

// A missing or unknown alignment means left; upper and lower case are both accepted.
EscAlign alignOf(const Json &object, const char *key)
{
    const QString align = textKey(object, key).toLower();
    if (align == u"center")
        return EscAlign::center;
    if (align == u"right")
        return EscAlign::right;
    return EscAlign::left;
}

} // namespace

// Builds a single text command outside a walk. A "data" that is no object falls back to the
// helper's document here, where buildCommand would throw.
QByteArray EscTemplateHelper::_buildText(const Json &command, const EscPosGenerator &generator) const
{
    const auto own = command.find("data");
    return buildText(command, own != command.end() && own->is_object() ? *own : m_data, generator);
}

// A text command is either a row of columns or one text. A list of parts that is not empty wins
// over "content"; with an empty or null list the content is printed.
QByteArray EscTemplateHelper::buildText(const Json &command, const Json &dataDocument,
                                        const EscPosGenerator &generator,
                                        const PrintTemplateParser::LoopVariables *loop) const
{
    const Json *data = &dataDocument;

    const auto parts = command.find("parts");
    if (parts != command.end() && !parts->is_null()) {
        if (!parts->is_array())
            throw PosError(QStringLiteral("\"parts\" must be a list, not a %1").arg(PosJson::kindName(*parts)));
        if (!parts->empty()) {
            const QList<int> widths = _calculateWidths(*parts);
            QList<EscColumn> columns;
            qsizetype partIndex = 0;
            for (const Json &part : *parts) {
                if (partIndex == 4)
                    break;
                // The index moves on for a dropped part too, so the widths stay in step with the
                // parts.
                const int width = widths.value(partIndex++, 0);
                if (width <= 0)
                    continue;
                if (!part.is_object())
                    throw PosError(QStringLiteral("A part of a row must be an object"));
                QString text = finishText(part, *data, loop);
                // The space keeps an empty column in the row, so its neighbours stay in their
                // places.
                if (text.isEmpty())
                    text = QStringLiteral(" ");
                columns.append({text, width, _getTextStyle(part, alignOf(part, "align"))});
            }
            return generator.row(columns);
        }
    }

    const QString text = finishText(command, *data, loop);
    if (text.isEmpty())
        return {};
    return generator.text(text, _getTextStyle(command, alignOf(command, "align")));
}

// Shares a row of 12 units among the parts. With widths 5, none, none, 7 units are left for two
// columns: each gets 3, and the odd unit goes to the last, giving 5, 3, 4.
QList<int> EscTemplateHelper::_calculateWidths(const Json &parts)
{
    // One width per used part (at most four); 0 drops a part. A mixed row
    // gives the automatic columns what the numeric ones leave.
    QList<std::optional<int>> given;
    for (const Json &part : parts) {
        if (given.size() == 4)
            break;
        const auto width = part.is_object() ? part.find("width") : part.end();
        // Fractions are cut and the result is held between 1 and 12, so 2.9 gives 2, 0 gives 1 and
        // 20 gives 12. A numeric width therefore does not drop its part.
        if (part.is_object() && width != part.end() && width->is_number())
            given.append(std::clamp(int(std::trunc(width->get<double>())), 1, 12));
        else
            given.append(std::nullopt);
    }
    int fixed = 0;
    int automatic = 0;
    for (const auto &width : std::as_const(given)) {
        if (width)
            fixed += *width;
        else
            ++automatic;
    }
    // When the numeric widths use up all 12 units, nothing is left, the automatic columns get 0
    // and buildText leaves them out.
    const int free = std::max(0, 12 - fixed);
    QList<int> widths;
    int autoIndex = 0;
    for (const auto &width : std::as_const(given)) {
        if (width) {
            widths.append(*width);
            continue;
        }
        // This is reached for an automatic column only, so the divisor is at least 1.
        int share = free / automatic;
        // The remainder goes to the last automatic columns, one unit each.
        if (autoIndex++ >= automatic - free % automatic)
            ++share;
        widths.append(share);
    }
    return widths;
}

// Reads the format as kind, colon, details. A format without a colon, an unknown kind and a failed
// conversion all return the value as it came, so the ticket shows the raw value instead of
// nothing.
QString EscTemplateHelper::_applyFormat(const QString &value, const QString &format) const
{
    // The first colon ends the kind, so a date pattern such as "date:HH:mm" keeps its own colon.
    const qsizetype colon = format.indexOf(u':');
    if (colon < 0)
        return value;
    const QString kind = format.left(colon);
    const QString spec = format.mid(colon + 1);
    try {
        if (kind == u"currency") {
            const qsizetype comma = spec.indexOf(u',');
            if (comma < 0)
                throw FormatFailure{FormatFailure::spec, QStringLiteral("no \",\" after the currency symbol")};
            const QString symbol = spec.left(comma);
            const QString rest = spec.mid(comma + 1);
            const qsizetype digitsAt = rest.lastIndexOf(u':');
            // The decimals stand after the last colon when there is one: "currency:$,2" and
            // "currency:$,x:2" both give 2. An empty symbol, as in "currency:,2", takes the
            // template's currency.
            const int places = formatDigits(digitsAt < 0 ? rest : rest.mid(digitsAt + 1));
            return (symbol.isEmpty() ? m_currency : symbol)
                   + NumberRules::standardFixed(formatNumber(value), places);
        }
        if (kind == u"number")
            return NumberRules::standardFixed(formatNumber(value), formatDigits(spec));
        if (kind == u"date") {
            QString iso = value.trimmed();
            // A space between date and time is replaced by "T", the ISO separator, at its fixed
            // place after the ten characters of the date.
            if (iso.size() > 10 && iso[10] == u' ')
                iso[10] = u'T';
            QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
            if (!when.isValid())
                when = QDateTime::fromString(iso, Qt::ISODate);
            if (!when.isValid())
                throw FormatFailure{FormatFailure::data, QStringLiteral("%1 is no date").arg(value)};
            // The C locale keeps month and day names the same whatever language the terminal is
            // set to.
            return QLocale::c().toString(when, spec);
        }
        return value;
    } catch (const FormatFailure &failure) {
        const QString prefix = failure.kind == FormatFailure::spec ? QStringLiteral("无效格式参数: ")
                                                                   : QStringLiteral("数据格式错误: ");
        logE(prefix + value + QStringLiteral(" format: ") + format + QStringLiteral(" : ") + failure.text);
    } catch (const std::exception &e) {
        logE(QStringLiteral("未知错误: ") + value + QStringLiteral(" format: ") + format + QStringLiteral(" : ")
             + exceptionText(e));
    }
    // Reached after a logged failure: the unformatted text is printed.
    return value;
}
