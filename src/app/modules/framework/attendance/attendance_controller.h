#pragma once

#include "core/screen_controller_base.h"

// "/attendance": the PIN grid of the login controller does the work.
class AttendanceController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ScreenControllerBase::ScreenControllerBase;
};
