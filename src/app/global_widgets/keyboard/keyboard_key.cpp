/*
 * Builds and paints one rounded key. The short constructor hands an empty image path to the long
 * one, and that emptiness is what later sends painting to the text. Painting works out the face
 * colour afresh and reads the pressed, checked and text state as it stands at that moment.
 */
#include "keyboard_key.h"

#include "core/theme/app_styles.h"

#include <QPainter>
#include <QPixmap>

KeyboardKey::KeyboardKey(const QString &label, Face face, QWidget *parent)
    : KeyboardKey(label, QString(), face, parent)
{
}

KeyboardKey::KeyboardKey(const QString &label, const QString &imagePath, Face face,
                         QWidget *parent)
    : QAbstractButton(parent)
    , m_face(face)
    , m_image(imagePath)
{
    setText(label);
    setObjectName(label);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);
}

QColor KeyboardKey::faceColor() const
{
    return m_face == Face::function ? QColor::fromRgba(0xFFB9BEC3)
                                    : AppColorStyle::backgroundNormal();
}

void KeyboardKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor face = faceColor();
    // Checked wins over pressed when both hold, so a locked key keeps its shade while it is held
    // down.
    if (isDown() || isChecked())
        face = face.darker(isChecked() ? 125 : 115);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    if (!m_image.isEmpty()) {
        const QPixmap image(m_image);
        // An image that fails to load gives a null pixmap; painting then goes on to the label.
        if (!image.isNull()) {
            // The image is fitted into at most 48 by 48 px, less on a smaller key: 96 by 48
            // becomes 48 by 24.
            const QSize fitted = image.size().scaled(qMin(width(), 48), qMin(height(), 48),
                                                     Qt::KeepAspectRatio);
            const QRect box(rect().center() - QPoint(fitted.width() / 2, fitted.height() / 2),
                            fitted);
            painter.drawPixmap(box, image);
            return;
        }
    }
    const TextStyle style{AppFontSize::h1(), 400, AppColorStyle::onBackground(), {}};
    painter.setFont(style.font());
    painter.setPen(style.color);
    const int inset = m_alignment & Qt::AlignLeft ? 20 : 0;
    painter.drawText(rect().adjusted(inset, 0, 0, 0), int(m_alignment) | Qt::TextSingleLine,
                     text());
}
