#pragma once

#include "core/screen_controller_base.h"

#include <QProperty>

class BindingScope;

// The settings demo: only the chosen menu entry changes; nothing is loaded or saved.
class SettingController : public ScreenControllerBase {
    Q_OBJECT
public:
    QProperty<int> selectedIndex{2};

    void changeList(int index) { selectedIndex = index; }
};

namespace SettingBinding {
void dependencies(BindingScope &scope);
} // namespace SettingBinding
