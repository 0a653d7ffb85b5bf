/*
 * Shows a row of boxes for a short code while a nearly invisible line edit does the typing. The
 * line edit holds the text and the focus; the field paints one box per character from that text's
 * length alone and repaints on each text or focus change. When typing fills the last place,
 * completed hands out the text.
 */
#include "pin_field.h"

#include "core/theme/app_styles.h"
#include "core/theme/app_theme.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/keyboard/custom_keyboard.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int boxSize = 48;
constexpr int smallestBox = 28;
constexpr int boxGap = 10;
} // namespace

PinField::PinField(int length, QWidget *parent)
    : QWidget(parent)
    , m_length(length)
    , m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("pinField"));
    setFocusPolicy(Qt::StrongFocus);
    // Giving focus to the field puts it on the line edit.
    setFocusProxy(m_edit);
    // Narrower than the full boxes on a phone: the boxes shrink.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // For five characters this is 5 * 28 + 4 * 10 / 2 = 160 pixels.
    setMinimumWidth(length * smallestBox + (length - 1) * boxGap / 2);
    m_edit->setObjectName(QStringLiteral("pinInput"));
    m_edit->setMaxLength(length);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                                Qt::ImhSensitiveData);
    CustomKeyboards::setInputType(m_edit, QString::fromLatin1(AppInputField::numberKeyboard));
    // Kept shown (a hidden widget takes no keys) but one pixel small and
    // clear; the boxes are painted by the field itself.
    m_edit->setGeometry(0, 0, 1, 1);
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("background: transparent; color: transparent; border: none;"));
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    // textEdited fires only for the user's own edits, so setText and clear repaint through
    // textChanged but do not emit completed.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.size() == m_length)
            emit completed(text);
    });
}

QString PinField::text() const
{
    return m_edit->text();
}

void PinField::setText(const QString &text)
{
    m_edit->setText(text.left(m_length));
}

void PinField::clear()
{
    m_edit->clear();
}

QSize PinField::sizeHint() const
{
    return {m_length * boxSize + (m_length - 1) * boxGap + 2, boxSize + 2};
}

// Shrinks box and gap by one factor and centres the row, never growing past full size. Five boxes
// need 280 pixels: at a width of 212 the scale is 210 / 280 = 0.75, so the side is 36, the gap
// 7.5, and box 1 starts at 1 + 43.5 = 44.5.
QRectF PinField::boxRect(int index) const
{
    const qreal full = m_length * boxSize + (m_length - 1) * boxGap;
    const qreal scale = std::min<qreal>(1.0, (width() - 2) / full);
    const qreal side = boxSize * scale;
    const qreal gap = boxGap * scale;
    const qreal left = (width() - full * scale) / 2;
    return {left + index * (side + gap), (height() - side) / 2.0, side, side};
}

void PinField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int filled = int(m_edit->text().size());
    const bool focused = m_edit->hasFocus();
    QFont font = AppTextStyle::h2().font();
    painter.setFont(font);
    // Once all places are filled no index equals filled, so no box is marked.
    for (int i = 0; i < m_length; ++i) {
        const QRectF box = boxRect(i);
        // The box the next character goes into is marked while typing.
        const bool next = focused && i == filled;
        painter.setPen(QPen(next ? AppColorStyle::primary() : AppColorStyle::line(), next ? 2 : 1));
        painter.setBrush(AppTheme::current().scaffoldBackground);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        if (i < filled) {
            painter.setPen(AppColorStyle::highlight());
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("*"));
        }
    }
}

void PinField::mousePressEvent(QMouseEvent *event)
{
    m_edit->setFocus(Qt::MouseFocusReason);
    // Typing goes on at the end, which is where the marked box is.
    m_edit->setCursorPosition(int(m_edit->text().size()));
    event->accept();
}

bool PinField::eventFilter(QObject *watched, QEvent *event)
{
    // The next box is marked only while the input has the focus.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The filter only watches; the event still reaches the line edit.
    return QWidget::eventFilter(watched, event);
}
