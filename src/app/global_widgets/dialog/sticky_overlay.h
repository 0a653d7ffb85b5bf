#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <any>

class OverlayEntry;
class QWidget;

// A full-window modal entry that the back action cannot close: a back step
// that finishes the topmost entry finds the content on a fresh one. Only
// close() ends it.
class StickyOverlay : public QObject {
    Q_OBJECT
public:
    // Takes content over; it fills the entry.
    StickyOverlay(QWidget *content, const QString &objectName, QWidget *window);
    ~StickyOverlay() override;

    QWidget *content() const { return m_content; }
    OverlayEntry *entry() const { return m_entry; }
    void close();
    // For awaitFinished.
    bool isFinished() const { return m_closed; }
    std::any result() const { return {}; }

signals:
    void finished(const std::any &result);

private:
    void open();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_content;
    QPointer<OverlayEntry> m_entry;
    QString m_name;
    bool m_closed = false;
};
