#pragma once

#include <QAbstractButton>
#include <QColor>

// One key of an on-screen keyboard: it never takes the focus, so the field
// being edited keeps it. The label or the image sits on a rounded face.
class KeyboardKey : public QAbstractButton {
    Q_OBJECT
public:
    enum class Face { normal, function };

    KeyboardKey(const QString &label, Face face, QWidget *parent = nullptr);
    // An image key; the label names it for tests and accessibility.
    KeyboardKey(const QString &label, const QString &imagePath, Face face, QWidget *parent);

    void setLabelAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    QColor faceColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Face m_face;
    QString m_image;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};
