#pragma once

#include "global_widgets/loading/app_loading.h"

// The loading indicator up for the scope of one load or request.
class LoadingScope {
public:
    LoadingScope() { AppLoading::show(); }
    ~LoadingScope() { AppLoading::dismiss(); }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;
};
