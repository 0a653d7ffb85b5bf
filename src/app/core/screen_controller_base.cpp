#include "screen_controller_base.h"

// Out of line, so the class has one home for its vtable and meta object.
ScreenControllerBase::~ScreenControllerBase() = default;
