#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QAbstractScrollArea;
class QWidget;

// Drag and pull-down-to-reload for any scroll area: touch and the mouse
// drag the content (it overshoots even when it fits, so an empty list can
// still be pulled), and a pull past the threshold at the top runs the
// reload, with an indicator over the area until the awaited reload ends.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    PullToRefresh(QAbstractScrollArea *area, Reload reload, qreal strokeWidth = 2.5);
    ~PullToRefresh() override;

    // How far past the top the content must be pulled.
    static constexpr qreal threshold = 64;

    bool isRefreshing() const { return m_refreshing; }
    QWidget *indicator() const;
    // What a pull past the threshold runs; a second one while the first is
    // still loading is dropped.
    QCoro::Task<> refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAbstractScrollArea> m_area;
    Reload m_reload;
    QWidget *m_indicator;
    bool m_refreshing = false;
    bool m_armed = true;
};
