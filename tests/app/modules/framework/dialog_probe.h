#pragma once

#include "core/overlay_layer.h"
#include "support/event_loop_wait.h"

#include <QLabel>

// The screens' dialogs as a test waits for and reads them.
namespace DialogProbe {

// The topmost open entry once it is the named one; null when it never is.
inline OverlayEntry *awaitDialog(OverlayLayer *layer, const QString &name)
{
    const auto shown = [layer, &name] {
        OverlayEntry *top = layer->topmost();
        return top && !top->isFinished() && top->objectName() == name ? top : nullptr;
    };
    spinUntil([&] { return shown() != nullptr; });
    return shown();
}

// The message of a message or confirmation dialog.
inline QString messageOf(const OverlayEntry *dialog)
{
    auto *label = dialog ? dialog->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
    return label ? label->text() : QString();
}

} // namespace DialogProbe
