#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <any>

// One dialog, toast, snack bar, pop-up, PIN pad or keyboard strip above the
// pages. A modal entry covers the whole window (its own background is the
// scrim) and takes the input; a non-modal one keeps its own size.
class OverlayEntry : public QWidget {
    Q_OBJECT
public:
    explicit OverlayEntry(bool modal, QWidget *parent = nullptr);
    ~OverlayEntry() override;

    bool isModal() const { return m_modal; }
    bool isFinished() const { return m_finished; }
    const std::any &result() const { return m_result; }
    bool isBeingDestroyed() const { return m_destroying; }

    // Ends the entry with its result; the layer then removes it.
    void finish(std::any result = {});

signals:
    void finished(const std::any &result);

private:
    std::any m_result;
    bool m_modal;
    bool m_finished = false;
    bool m_destroying = false;
};

// The entries over one window, in z-order (last is topmost).
class OverlayLayer : public QObject {
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget *host);
    ~OverlayLayer() override;

    // Takes the entry over, shows it above every other and answers it, for
    // awaiting its result.
    QPointer<OverlayEntry> open(OverlayEntry *entry);
    // False when no entry is open.
    bool closeTopmost(std::any result = {});
    void closeAll();

    int count() const { return int(m_entries.size()); }
    OverlayEntry *topmost() const;
    bool hasModal() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(OverlayEntry *entry) const;
    void forget(QObject *entry);
    // Whether input to widget must be held back by a modal entry above it.
    bool blocked(QWidget *widget) const;

    QPointer<QWidget> m_host;
    QList<QPointer<OverlayEntry>> m_entries;
};
