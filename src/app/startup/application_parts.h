#pragma once

#include "startup/app_startup.h"

// The application's own pieces of start-up, for main.
StartupParts applicationStartupParts();
