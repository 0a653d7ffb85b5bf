#pragma once

#include "common/clock.h"

#include <QColor>
#include <QWidget>

// Three dots in a row that stretch in turn, for the waiting dialogs.
class StretchingDots : public QWidget {
public:
    StretchingDots(QColor colour, qreal size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    QColor m_colour;
    int m_step = 0;
    ClockTimer m_timer;
};
