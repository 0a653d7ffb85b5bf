/*
 * Lays out the keys at fixed positions inside a block whose size follows the scale, without a
 * layout manager. The constructor makes the digits, the wide function column and then the caller's
 * last row, and connects each key directly to the controller or to the switch callback. The
 * controller is held only as a plain pointer in those connections, so it must outlive the keys.
 * Resizing moves the block but leaves the keys in it alone.
 */
#include "number_pad.h"

#include "custom_keyboard.h"
#include "keyboard_key.h"

#include "core/theme/app_styles.h"

#include "utils/text_tables.h"

#include <QPalette>

namespace KeyboardLook {
void fillStrip(QWidget *strip)
{
    // A plain child widget does not fill its own background unless asked to; the fill then uses
    // the palette's Window colour set below.
    strip->setAutoFillBackground(true);
    QPalette colours = strip->palette();
    colours.setColor(QPalette::Window, AppColorStyle::backgroundHighlight());
    strip->setPalette(colours);
}
QString deleteImage()
{
    return QStringLiteral(":/assets/images/keyboard_del.png");
}
QString closeImage()
{
    return QStringLiteral(":/assets/images/keyboard_close.png");
}
} // namespace KeyboardLook

NumberPad::NumberPad(KeyboardController *controller, qreal s, LastRow lastRow, QWidget *parent)
    : QWidget(parent)
    , m_block(new QWidget(this))
{
    m_block->setObjectName(QStringLiteral("keyBlock"));
    const qreal keyWidth = 110 * s;
    const qreal keyHeight = 75 * s;
    // The fourth column stands 20 px further off than the others. At s = 1 the columns start at 0,
    // 130, 260 and 410, and the 180 px wide keys of the last one end at 590, the block's width.
    const auto columnX = [&](int c) { return c < 3 ? c * (keyWidth + 20) : 3 * (keyWidth + 20) + 20; };
    // Measured from 5 px below the block's top edge.
    const auto rowY = [&](int r) { return 5 + 10 + r * (keyHeight + 10); };
    m_block->setFixedSize(qRound(590 * s), qRound(360 * s));

    const auto place = [](KeyboardKey *key, qreal x, qreal y, qreal w, qreal h) {
        key->setGeometry(QRectF(x, y, w, h).toRect());
    };
    const auto typing = [this, controller](const QString &label) {
        auto *key = new KeyboardKey(label, KeyboardKey::Face::normal, m_block);
        connect(key, &QAbstractButton::clicked, key,
                [controller, label] { controller->insertText(label); });
        return key;
    };
    const QString digits = QStringLiteral("123456789");
    // Index 4, for example, is the digit "5" in column 1, row 1, which at s = 1 lies at x = 130, y
    // = 100.
    for (int i = 0; i < 9; ++i)
        place(typing(digits.mid(i, 1)), columnX(i % 3), rowY(i / 3), keyWidth, keyHeight);

    auto *del = new KeyboardKey(QStringLiteral("delete"), KeyboardLook::deleteImage(),
                                KeyboardKey::Face::normal, m_block);
    connect(del, &QAbstractButton::clicked, del, [controller] { controller->clearOrDelete(); });
    place(del, columnX(3), rowY(0), 180 * s, keyHeight);
    auto *done = new KeyboardKey(Texts::lookup(QStringLiteral("done")), KeyboardKey::Face::normal,
                                 m_block);
    // The label comes from the text tables and can change with the language, so the key gets a
    // fixed name to be found by.
    done->setObjectName(QStringLiteral("done"));
    connect(done, &QAbstractButton::clicked, done,
            [controller, done] { KeyboardController::done(controller, done); });
    // Done covers rows 1 and 2 and the 10 px gap between them: at s = 1 it runs from y = 100 to
    // 260, and Close follows at 270.
    place(done, columnX(3), rowY(1), 180 * s, 2 * keyHeight + 10);
    auto *close = new KeyboardKey(QStringLiteral("close"), KeyboardLook::closeImage(),
                                  KeyboardKey::Face::normal, m_block);
    connect(close, &QAbstractButton::clicked, close,
            [controller, close] { KeyboardController::close(controller, close); });
    place(close, columnX(3), rowY(3), 180 * s, keyHeight);

    for (int i = 0; i < lastRow.labels.size(); ++i) {
        const QString &label = lastRow.labels.at(i);
        KeyboardKey *key;
        // A key that matches switchLabel runs onSwitch, so a caller that sets the label must set
        // the callback too. With switchLabel left empty, a non-empty label types itself.
        if (label == lastRow.switchLabel) {
            key = new KeyboardKey(label, KeyboardKey::Face::function, m_block);
            connect(key, &QAbstractButton::clicked, key, lastRow.onSwitch);
        } else {
            key = typing(label);
        }
        if (lastRow.wideFirst && i == 0) {
            key->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The wide key takes two columns and their gap, 240 px at s = 1, so later labels move
            // one column on: the second label lands in column 2.
            place(key, columnX(0), rowY(3), 2 * keyWidth + 20, keyHeight);
        } else {
            place(key, columnX(lastRow.wideFirst ? i + 1 : i), rowY(3), keyWidth, keyHeight);
        }
    }
}

QList<KeyboardKey *> NumberPad::keys() const
{
    return m_block->findChildren<KeyboardKey *>();
}

void NumberPad::resizeEvent(QResizeEvent *event)
{
    m_block->move((width() - m_block->width()) / 2, 0);
    QWidget::resizeEvent(event);
}
