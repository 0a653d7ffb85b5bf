/*
 * Stacks entries over a host widget and keeps input from whatever lies beneath the topmost modal
 * one. open() adopts and places an entry; finishing it emits the signal that takes it off the
 * list, hides it and may give the focus back. The list is in opening order with the newest last,
 * which the searches for the topmost entry rely on. One event filter, on both the host and the
 * application, refits entries on resize and swallows blocked input.
 */
#include "overlay_layer.h"

#include <QApplication>
#include <QEvent>

OverlayEntry::OverlayEntry(bool modal, QWidget *parent) : QWidget(parent), m_modal(modal)
{
    if (modal) {
        // The scrim paints and takes the presses that miss the content.
        setAttribute(Qt::WA_StyledBackground);
        // Lets open() put the focus on the entry itself and so take it from the field beneath.
        setFocusPolicy(Qt::StrongFocus);
    }
}

OverlayEntry::~OverlayEntry()
{
    // An awaiter must never wait on an entry that was destroyed unfinished.
    m_destroying = true;
    // Does nothing for an entry already finished. m_destroying is set first so that the handler in
    // open() stops before it touches the dying widget.
    finish({});
}

void OverlayEntry::finish(std::any result)
{
    if (m_finished)
        return;
    // Set before the signal, so a handler that finishes the entry again returns at once and the
    // first result stands.
    m_finished = true;
    m_result = std::move(result);
    emit finished(m_result);
}

OverlayLayer::OverlayLayer(QWidget *host) : QObject(host), m_host(host)
{
    host->installEventFilter(this);
    // Input reaches a widget beneath a modal entry by focus or shortcut as
    // well as by position, so it is held back where every event passes.
    qApp->installEventFilter(this);
}

OverlayLayer::~OverlayLayer()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QPointer<OverlayEntry> OverlayLayer::open(OverlayEntry *entry)
{
    entry->setParent(m_host);
    m_entries.append(entry);
    // A modal entry takes the focus; the field that had it gets it back, so
    // that typing goes on where it was.
    const QPointer<QWidget> focused = entry->isModal() ? QApplication::focusWidget() : nullptr;
    connect(entry, &OverlayEntry::finished, this, [this, entry, focused] {
        forget(entry);
        if (entry->isBeingDestroyed())
            return;
        // Asked before hide(), which would move the focus away from the entry.
        const bool hadFocus = entry->isAncestorOf(QApplication::focusWidget()) || entry->hasFocus();
        entry->hide();
        entry->deleteLater();
        // The focus goes back only if this entry held it, and not to a field that another modal
        // entry still covers.
        if (hadFocus && focused && focused->isVisible() && focused->isEnabled() && !blocked(focused))
            focused->setFocus(Qt::PopupFocusReason);
    });
    connect(entry, &QObject::destroyed, this, [this, entry] { forget(entry); });
    place(entry);
    entry->show();
    entry->raise();
    if (entry->isModal())
        entry->setFocus(Qt::PopupFocusReason);
    return entry;
}

bool OverlayLayer::closeTopmost(std::any result)
{
    OverlayEntry *top = topmost();
    if (!top)
        return false;
    top->finish(std::move(result));
    return true;
}

void OverlayLayer::closeAll()
{
    // topmost() skips finished entries, so each pass reaches the next one down. Entries opened by
    // a finish handler are closed as well.
    while (closeTopmost()) {
    }
}

OverlayEntry *OverlayLayer::topmost() const
{
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (*it && !(*it)->isFinished())
            return *it;
    }
    return nullptr;
}

bool OverlayLayer::hasModal() const
{
    for (const QPointer<OverlayEntry> &entry : m_entries) {
        if (entry && !entry->isFinished() && entry->isModal())
            return true;
    }
    return false;
}

void OverlayLayer::forget(QObject *entry)
{
    // Also sweeps out pointers whose entry has been destroyed.
    m_entries.removeIf([entry](const QPointer<OverlayEntry> &held) {
        return !held || static_cast<QObject *>(held.data()) == entry;
    });
}

void OverlayLayer::place(OverlayEntry *entry) const
{
    const QRect area = m_host->rect();
    if (entry->isModal()) {
        entry->setGeometry(area);
        return;
    }
    entry->adjustSize();
    // In a host of 800 by 600, an entry of 200 by 40 gets x 300 and y 560. bottom() is 599, the
    // last row inside, hence the + 1.
    const QSize size = entry->size().boundedTo(area.size());
    // Toasts and snack bars sit at the bottom centre.
    entry->setGeometry(QRect(QPoint(area.x() + (area.width() - size.width()) / 2,
                                    area.bottom() - size.height() + 1),
                             size));
}

bool OverlayLayer::blocked(QWidget *widget) const
{
    // Widgets outside the host, such as those of another window, are never held back.
    if (!m_host || !(widget == m_host || m_host->isAncestorOf(widget)))
        return false;
    qsizetype modal = -1;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const QPointer<OverlayEntry> &entry = m_entries.at(i);
        if (entry && !entry->isFinished() && entry->isModal()) {
            modal = i;
            break;
        }
    }
    if (modal < 0)
        return false;
    // Entries opened after the modal one stay usable. With modal A, modal B and a toast, A is
    // blocked while B and the toast are not.
    for (qsizetype i = modal; i < m_entries.size(); ++i) {
        const QPointer<OverlayEntry> &entry = m_entries.at(i);
        if (entry && (widget == entry || entry->isAncestorOf(widget)))
            return false;
    }
    return true;
}

bool OverlayLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        for (const QPointer<OverlayEntry> &entry : std::as_const(m_entries)) {
            if (entry)
                place(entry);
        }
        // The host must still handle its own resize. The event passes here twice, once for each
        // installation of the filter, and placing again gives the same geometry.
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // True swallows the event before the widget sees it.
        if (!m_entries.isEmpty() && watched->isWidgetType())
            return blocked(static_cast<QWidget *>(watched));
        return false;
    case QEvent::Shortcut:
        // A shortcut is delivered to its own object, beneath the widget it is on.
        if (!m_entries.isEmpty() && watched->parent() && watched->parent()->isWidgetType())
            return blocked(static_cast<QWidget *>(watched->parent()));
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        if (watched->isWidgetType() && !m_entries.isEmpty())
            return blocked(static_cast<QWidget *>(watched));
        return false;
    default:
        return false;
    }
}
