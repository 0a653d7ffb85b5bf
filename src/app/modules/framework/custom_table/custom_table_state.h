#pragma once

#include "data/model/custom_table/desktop_model.h"
#include "modules/framework/custom_table/box_edge.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// The layout editor's state. A button's `rect` is its rectangle on the
// editing grid in pixels, `originRect` its last accepted one, to which a
// refused move returns.
struct CustomTableState {
    QList<DesktopModel> desktops;
    int desktopListScroll = 0;
    // The working copy of desktops[curDesktopIndex]; none exactly when the
    // index is -1.
    std::optional<DesktopModel> curDesktopModel;
    int curDesktopIndex = -1;
    bool isDirty = false;
    int curPageIndex = -1;

    double areaWidth = 0;
    double areaHeight = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    qint64 rows = 1;
    qint64 columns = 1;

    // The selected button: its index in the shown page's buttons, -1 for none.
    int curSelIndex = -1;
    QColor pickerColor = Qt::white;
    QString productText;
    QString fontSizeText;
    bool isInputting = false;
    bool isScanning = false;
    bool isMoving = false;
    bool isResizing = false;
    std::optional<QPointF> lastDragPosition;
    std::optional<BoxEdge> resizeEdge;
    std::optional<QPointF> rangeStart;
    std::optional<QRectF> rangeRect;

    bool loading = false;
    // Without a department the editor can neither load nor search.
    bool configMissing = false;
};
