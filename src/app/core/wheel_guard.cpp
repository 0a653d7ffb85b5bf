#include "wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

bool holdsAValue(const QObject *object)
{
    if (qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object))
        return true;
    // A scroll bar is the page's own wheel.
    return qobject_cast<const QAbstractSlider *>(object) && !qobject_cast<const QScrollBar *>(object);
}

bool onScrollingPage(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    return false;
}

class Guard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Qt focuses a wheel-focus widget before any filter sees the
            // wheel; without that step the focus test below means something.
            if (holdsAValue(watched)) {
                auto *widget = static_cast<QWidget *>(watched);
                if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                    widget->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (holdsAValue(watched)) {
                auto *widget = static_cast<QWidget *>(watched);
                if (!widget->hasFocus() && onScrollingPage(widget)) {
                    // Ignored and filtered: the application hands it on to
                    // the parents, up to the page's scroll area.
                    event->ignore();
                    return true;
                }
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void WheelGuard::install()
{
    static QPointer<Guard> guard;
    if (guard || !qApp)
        return;
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}
