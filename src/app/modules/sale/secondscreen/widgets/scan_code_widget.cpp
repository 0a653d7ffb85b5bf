/*
 * Encodes a text as a QR code and paints it as black squares on a transparent image. The painter
 * class encodes once in its constructor and keeps one byte per module. The widget renders that
 * into a picture on the first paint and reuses it until the text or size changes.
 */
#include "scan_code_widget.h"

#include <QPainter>

#include <qrencode.h>

QrCustomPainter::QrCustomPainter(const QString &text, int size)
    : m_size(size)
{
    const QByteArray data = text.toUtf8();
    // Version 0 lets the library pick the version. It returns null on failure, empty text
    // included; the module count then stays 0 and nothing is drawn.
    QRcode *code = QRcode_encodeData(int(data.size()),
                                     reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                     QR_ECLEVEL_H);
    if (!code)
        return;
    m_modules = code->width;
    m_dark.resize(qsizetype(m_modules) * m_modules);
    // libqrencode keeps the colour in the lowest bit of each byte; the other bits describe the
    // module's role.
    for (int i = 0; i < m_modules * m_modules; ++i)
        m_dark[i] = char(code->data[i] & 1);
    QRcode_free(code);
}

int QrCustomPainter::moduleSize() const
{
    if (m_modules == 0)
        return 0;
    // A size of 200 with 29 modules gives 6 pixels each, so the code covers 174.
    return std::max(1, m_size / m_modules);
}

bool QrCustomPainter::isDark(int row, int column) const
{
    return m_dark.at(qsizetype(row) * m_modules + column) != 0;
}

QImage QrCustomPainter::paint() const
{
    QImage image(std::max(m_size, 1), std::max(m_size, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int unit = moduleSize();
    for (int row = 0; row < m_modules; ++row) {
        for (int column = 0; column < m_modules; ++column) {
            if (isDark(row, column))
                painter.fillRect(column * unit, row * unit, unit, unit, Qt::black);
        }
    }
    return image;
}

ScanCodeWidget::ScanCodeWidget(int size, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_text(text)
    , m_code(text, size)
{
    setFixedSize(size, size);
}

void ScanCodeWidget::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_code = QrCustomPainter(m_text, m_size);
    m_picture = QImage();
    update();
}

void ScanCodeWidget::setCodeSize(int size)
{
    if (size == m_size)
        return;
    m_size = size;
    setFixedSize(size, size);
    m_code = QrCustomPainter(m_text, m_size);
    m_picture = QImage();
    update();
}

void ScanCodeWidget::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        m_picture = m_code.paint();
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
