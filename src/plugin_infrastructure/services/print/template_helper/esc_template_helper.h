#pragma once

#include "services/print/template_helper/print_template_parser.h"

#include "common/json.h"
#include "services/print/escpos/esc_pos_generator.h"
#include "services/print/model/print_commands.h"
#include "services/print/template_helper/print_image_loader.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// Turns a JSON print template and its data document into ESC/POS chunks.
// One helper serves one build.
class EscTemplateHelper {
public:
    static constexpr int outputsPerChunk = 30;

    EscTemplateHelper(Json templateDocument, Json data, QString currency = QStringLiteral("$"),
                      int pageDelay = PrintCommands::defaultDelayMs, int paperSize = 6);

    void setImageLoader(std::shared_ptr<PrintImageLoader> loader) { m_imageLoader = std::move(loader); }

    // The generator has been reset by the caller; those bytes are not part
    // of the result. Fails with a PosError carrying the failure's text.
    [[nodiscard]] QCoro::Task<PrintCommands> buildCommands(std::shared_ptr<EscPosGenerator> generator);

    // Bytes of one "text" command: a line or a row of up to four columns.
    QByteArray _buildText(const Json &command, const EscPosGenerator &generator) const;
    static QList<int> _calculateWidths(const Json &parts);
    QString _applyFormat(const QString &value, const QString &format) const;
    static EscTextStyle _getTextStyle(const Json &object, EscAlign align);

    // The drawings the print models carry: SVG texts of a Code 128 barcode
    // (400 x 160, empty for content it cannot hold) and of a QR code (200 x 200).
    static QString buildBarcode(const QString &content);
    static QString buildQrCode(const QString &content);
    // An SVG text rasterised at width x height as the generator's bit image;
    // empty when it does not render.
    static QByteArray tranOfSvgToByte(const QString &svg, int width, int height, const EscPosGenerator &generator);

    int pageDelay() const { return m_pageDelay; }
    int paperSize() const { return m_paperSize; }
    const QString &currency() const { return m_currency; }

private:
    struct Output;
    struct PendingImage;
    struct Walk;

    // A loop context replaces the command's own "data".
    // Inside a loop, commands read the data document with the loop's variables.
    void buildCommand(const Json &command, const PrintTemplateParser::LoopVariables *loop, Walk &walk) const;
    QByteArray buildText(const Json &command, const Json &data, const EscPosGenerator &generator,
                         const PrintTemplateParser::LoopVariables *loop = nullptr) const;
    void buildLoop(const Json &command, const Json &data, const PrintTemplateParser::LoopVariables *loop,
                   Walk &walk) const;
    void buildImage(const Json &command, Walk &walk) const;
    QByteArray buildCodePicture(const Json &command, bool qr, const EscPosGenerator &generator) const;
    QString finishText(const Json &object, const Json &data,
                       const PrintTemplateParser::LoopVariables *loop = nullptr) const;

    Json m_template;
    Json m_data;
    QString m_currency;
    int m_pageDelay;
    int m_paperSize;
    std::shared_ptr<PrintImageLoader> m_imageLoader;
};
