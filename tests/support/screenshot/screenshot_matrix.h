#pragma once

#include "support/screenshot/screenshot_tool.h"

#include <QLatin1String>
#include <QString>

#include <vector>

// Every screen at every size, screen by screen, each picture named
// "<folder>/<name>_<suffix>". An entry of screens has .screen and .name; a
// size has .size, .suffix, .theme, .language and .ratio. Shot is the
// program's parameter: a ScreenshotShot and the screen.
template<typename Shot, typename Screens, typename Sizes>
std::vector<Shot> screenshotMatrix(const QString &folder, const Screens &screens, const Sizes &sizes)
{
    std::vector<Shot> all;
    for (const auto &screen : screens)
        for (const auto &size : sizes)
            all.push_back({{QStringLiteral("%1/%2_%3").arg(folder, QLatin1String(screen.name), QLatin1String(size.suffix)),
                            size.size, QString::fromLatin1(size.theme), QString::fromLatin1(size.language),
                            size.ratio},
                           screen.screen});
    return all;
}
