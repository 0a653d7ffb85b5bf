/*
 * Delivers a text to the focused object as posted key events, which are handled later by the event
 * loop; true therefore means posted, not processed.
 */
#include "key_injector.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// Both a and A give Key_A; a character without a mapping here still arrives through the event's
// text.
int keyOf(QChar c)
{
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    if (c.isLetter() && c.unicode() < 0x80)
        return Qt::Key_A + (c.toUpper().unicode() - 'A');
    return Qt::Key_unknown;
}

void postKey(QObject *target, int key, const QString &text)
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace

bool FocusKeyInjector::typeText(const QString &text)
{
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        return false;
    for (const QChar c : text)
        postKey(target, keyOf(c), QString(c));
    postKey(target, Qt::Key_Return, QStringLiteral("\r"));
    return true;
}
