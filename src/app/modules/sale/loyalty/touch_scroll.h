#pragma once

class QScrollArea;
class QWidget;

namespace LoyaltyWidgets {

// A frameless vertical scroll area that the finger drags, over the parent's
// background.
QScrollArea *touchScrollArea(QWidget *parent);

} // namespace LoyaltyWidgets
