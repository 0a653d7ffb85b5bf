#pragma once

#include "services/print/escpos/esc_text_encoder.h"

#include <QByteArray>
#include <QString>

// CPCL label commands, collected in call order; CRLF line ends, text in GBK.
class CPCLPrinterHelper {
public:
    void setPageArea(int offset, int horizontal, int vertical, int height, int qty);
    void printText(const QString &text, int font, int x, int y);
    void goToNextLabel();
    QByteArray getCommand() const { return m_bytes; }

private:
    EscTextEncoder m_encoder;
    QByteArray m_bytes;
};

// TSPL label commands, collected in call order; CRLF line ends, text in GBK.
class TSPLPrinterHelper {
public:
    void cleanCommand() { m_bytes.clear(); }
    void cls();
    // Millimetres.
    void size(int width, int height);
    void text(const QString &content, int x, int y, int xMulti = 1, int yMulti = 1, int rotation = 0);
    void print(int copies = 1);
    QByteArray getCommand() const { return m_bytes; }

private:
    EscTextEncoder m_encoder;
    QByteArray m_bytes;
};
