#pragma once

#include <QColor>

#include <qcoro/qcorotask.h>

#include <optional>

// The configuration screen's colour dialog and the font-weight mapping other
// screens read.
class PickerColorWidget {
public:
    // A stored weight setting as a font weight: 1 is 600, any other 900.
    static int fromWeightInt(int weight);
    // "Pick a color!" over the picker, started at the colour; "ok" answers
    // the picked colour, a tap outside nothing.
    static QCoro::Task<std::optional<QColor>> showPicker(QColor start);
};
