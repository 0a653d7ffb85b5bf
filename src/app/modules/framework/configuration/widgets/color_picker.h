#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A colour chooser without alpha: a saturation-value square over a hue
// strip, with the colour's RGB, HSV and HSL read-outs. 300 pixels wide.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QColor start, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(QColor color);

    // Where the square and the strip lie, for taps.
    QRect squareRect() const;
    QRect hueRect() const;
    QString readout() const;

signals:
    void colorChanged(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pick(QPoint position);
    void changed();

    QColor m_color;
    // Kept apart from the colour, so that grey keeps the hue chosen.
    int m_hue = 0;
    enum class Drag { none, square, hue } m_drag = Drag::none;
    QLabel *m_readout;
};
