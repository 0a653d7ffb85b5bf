#pragma once

#include "core/screen_controller_base.h"

// "/switchuser": the PIN grid of the login controller does the work.
class SwitchuserController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ScreenControllerBase::ScreenControllerBase;
};
