#include "picker_color_widget.h"

int PickerColorWidget::fromWeightInt(int weight)
{
    return weight == 1 ? 600 : 900;
}
