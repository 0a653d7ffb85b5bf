/*
 * Keeps one content widget on screen as a full-window overlay entry until its owner closes it. The
 * entry swallows Escape and the back key itself; when something else finishes it, the finished
 * handler takes the content out and queues another open(). close() shares the m_closed flag with
 * that handler, which is how a wanted end is told from an unwanted one.
 */
#include "sticky_overlay.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Escape and the system back key stop at the entry.
class RefusingEntry : public OverlayEntry {
public:
    RefusingEntry()
        : OverlayEntry(true)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
            event->accept();
            return;
        }
        OverlayEntry::keyPressEvent(event);
    }
};

} // namespace

StickyOverlay::StickyOverlay(QWidget *content, const QString &objectName, QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_name(objectName)
{
    open();
}

StickyOverlay::~StickyOverlay()
{
    close();
}

void StickyOverlay::open()
{
    auto *main = qobject_cast<MainWindow *>(m_window.data());
    // Without a main window or content this counts as closed at once. From the constructor,
    // finished is then emitted before a caller can connect, so isFinished() has to be asked.
    if (!main || !m_content) {
        close();
        return;
    }
    auto *entry = new RefusingEntry;
    entry->setObjectName(m_name);
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_content);
    m_entry = entry;
    main->overlays()->open(entry);
    m_content->show();
    entry->setFocus();
    connect(entry, &OverlayEntry::finished, this, [this, entry] {
        if (m_closed || !m_content)
            return;
        // Kept out of the finished entry, which the layer deletes.
        m_content->setParent(nullptr);
        // Queued, so the fresh entry opens after the handlers of the old one have run; close() may
        // come in between, hence the second look at m_closed.
        QMetaObject::invokeMethod(
            this, [this] {
                if (!m_closed)
                    open();
            },
            Qt::QueuedConnection);
        Q_UNUSED(entry);
    });
}

void StickyOverlay::close()
{
    if (m_closed)
        return;
    // Set before finish(), whose signal would otherwise reopen the content.
    m_closed = true;
    if (m_entry && !m_entry->isFinished())
        m_entry->finish();
    // Between a back step and the fresh entry the content has no parent.
    if (m_content && !m_content->parent())
        m_content->deleteLater();
    emit finished({});
}
