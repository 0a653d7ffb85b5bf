#pragma once

// The configuration screen's font and colour pickers; for now the one
// mapping other screens read.
class PickerColorWidget {
public:
    // A stored weight setting as a font weight: 1 is 600, any other 900.
    static int fromWeightInt(int weight);
};
