#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct UConverter;

// Text to printer bytes: WPC1252 in the printer's standard mode, GBK inside
// its Chinese mode (FS & ... FS .). A character WPC1252 lacks goes in the
// Chinese mode; one neither has becomes "?". Every text ends outside the
// Chinese mode, so each line stands on its own for any reader.
class EscTextEncoder {
public:
    EscTextEncoder();
    ~EscTextEncoder();
    EscTextEncoder(const EscTextEncoder &) = delete;
    EscTextEncoder &operator=(const EscTextEncoder &) = delete;

    QByteArray encode(const QString &text) const;
    // The whole text in GBK, "?" for what it lacks (label printers).
    QByteArray encodeGbk(const QString &text) const;

    // Column width of a text: a character above U+00FF counts as two.
    static int displayWidth(QStringView text);
    static int displayWidth(char32_t ch) { return ch > 0xFF ? 2 : 1; }

private:
    struct ConverterClose {
        void operator()(UConverter *converter) const;
    };
    using ConverterHandle = std::unique_ptr<UConverter, ConverterClose>;

    // Bytes of one character in the converter's charset, empty when it has none.
    static QByteArray encodeOne(UConverter *converter, char32_t ch);

    ConverterHandle m_latin;
    ConverterHandle m_gbk;
};
