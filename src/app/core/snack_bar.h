#pragma once

#include "core/overlay_layer.h"

#include "common/clock.h"

#include <QPointer>

// A short notice with a title at the bottom of the window. It takes no
// input and closes itself after its time.
class SnackBar : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr qint64 defaultDurationMs = 3000;

    SnackBar(const QString &title, const QString &message, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }

    // Opens one on overlays; nothing without a layer.
    static QPointer<SnackBar> show(OverlayLayer *overlays, const QString &title,
                                   const QString &message, qint64 durationMs = defaultDurationMs);

private:
    QString m_title;
    QString m_message;
    ClockTimer m_closeTimer;
};
