#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The dark modules of a QR code (8-bit mode, level H, the smallest version
// that holds the text), drawn without anti-aliasing or quiet zone.
class QrCustomPainter {
public:
    QrCustomPainter(const QString &text, int size);

    int moduleCount() const { return m_modules; }
    // Rounded down so the code stays inside the square, at least 1 pixel.
    int moduleSize() const;
    // The side of the drawn code: modules times module size.
    int codeSide() const { return m_modules * moduleSize(); }
    bool isDark(int row, int column) const;
    QImage paint() const;

private:
    int m_size;
    int m_modules = 0;
    QByteArray m_dark;
};

class ScanCodeWidget : public QWidget {
    Q_OBJECT
public:
    ScanCodeWidget(int size, const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setCodeSize(int size);
    const QString &text() const { return m_text; }
    const QrCustomPainter &code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QString m_text;
    QrCustomPainter m_code;
    QImage m_picture;
};
