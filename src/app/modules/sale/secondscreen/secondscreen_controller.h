#pragma once

#include "core/screen_controller_base.h"

// The customer display's controller; the messages it acts on come with the
// display's transport.
class SecondscreenController : public ScreenControllerBase {
    Q_OBJECT
public:
    using ScreenControllerBase::ScreenControllerBase;
};
