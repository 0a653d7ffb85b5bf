#pragma once

#include "common/clock.h"

#include <QWidget>

// An arc that turns while started, alone or on a round white badge: the
// pull-down indicator, and the mark of a list still loading its next page.
class SpinningArc : public QWidget {
public:
    SpinningArc(qreal stroke, int diameter, bool badge, QWidget *parent = nullptr);

    void start();
    void stop();
    bool isTurning() const { return m_turning; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void turn();

    qreal m_stroke;
    bool m_badge;
    bool m_turning = false;
    int m_angle = 0;
    ClockTimer m_turn;
};
