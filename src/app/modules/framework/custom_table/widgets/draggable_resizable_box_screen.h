#pragma once

#include "modules/framework/custom_table/box_edge.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class CustomTableController;

// The editing grid: the shown page's buttons on their cells, turning taps
// and drags into the controller's gestures. Gesture points are in grid
// coordinates, the widget's less the side gap.
class DraggableResizableBoxScreen : public QWidget {
    Q_OBJECT
public:
    explicit DraggableResizableBoxScreen(CustomTableController *controller, QWidget *parent = nullptr);

    // The gap left and right of the grid.
    int sideGap() const;
    QPointF toGrid(QPointF widgetPoint) const;
    // The corner handle under a grid point, of the topmost button there.
    std::optional<BoxEdge> handleAt(QPointF gridPoint) const;
    // The topmost button under a grid point, -1 for none.
    int buttonAt(QPointF gridPoint) const;

    static constexpr int handleSize = 35;
    static constexpr int dragThreshold = 6;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool takesGestures() const;

    enum class Gesture { none, pressed, resizing, moving, range };
    CustomTableController *m_controller;
    Gesture m_gesture = Gesture::none;
    QPointF m_pressPoint;
    int m_pressButton = -1;
    std::optional<BoxEdge> m_pressHandle;
};
