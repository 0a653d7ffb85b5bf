/*
 * Wraps a NumberPad for the plain numeric keyboard. The type name picks the two labels of the last
 * row, the scale comes from the window around the parent, and the pad then fills the whole widget
 * on each resize.
 */
#include "qiv_number_keyboard.h"

#include "custom_keyboard.h"
#include "number_pad.h"

QivNumberKeyboard::QivNumberKeyboard(KeyboardController *controller, const QString &type,
                                     QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    setObjectName(type);
    KeyboardLook::fillStrip(this);
    const bool doubleZero = type == QLatin1String(plain);
    NumberPad::LastRow last;
    // The first label becomes the double-width key: "00" for the plain type, "0" for the other
    // two, which offer "." beside it. No switch label is set, so both keys type their text.
    last.labels = doubleZero ? QStringList{QStringLiteral("00"), QStringLiteral("0")}
                             : QStringList{QStringLiteral("0"), QStringLiteral(".")};
    last.wideFirst = true;
    const qreal s = KeyboardMetrics::scale(KeyboardMetrics::windowSize(parent ? parent : this));
    m_pad = new NumberPad(controller, s, last, this);
}

void QivNumberKeyboard::registerKeyboards()
{
    CustomKeyboards::registerEach<QivNumberKeyboard>({plain, withOption, cashWithOption},
                                        &QivNumberKeyboard::getHeight);
}

qreal QivNumberKeyboard::getHeight(const QWidget *context)
{
    return KeyboardMetrics::height(KeyboardMetrics::windowSize(context));
}

void QivNumberKeyboard::resizeEvent(QResizeEvent *event)
{
    m_pad->setGeometry(rect());
    QWidget::resizeEvent(event);
}
