#pragma once

#include <QString>

// The side or corner of the selected button that a resize drags.
enum class BoxEdge { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };

// "BoxEdge." and the value's name.
QString boxEdgeText(BoxEdge edge);
