#include "root_look.h"

#include "core/screen_units.h"
#include "core/theme/app_theme.h"
#include "global_widgets/loading/app_loading.h"

#include <QWidget>

namespace RootLook {

void applyTheme(QWidget *window, const QString &themeName, bool customerDisplay)
{
    // The named sizes are fixed at their first use: the units come first.
    ScreenUnits::instance()->attach(window, customerDisplay
                                                ? ScreenUnits::WindowKind::customerDisplay
                                                : ScreenUnits::WindowKind::cashier);
    AppTheme::apply(themeName);
    AppLoading::changeStyle(themeName);
}

} // namespace RootLook
