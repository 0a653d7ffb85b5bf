#pragma once

#include "core/screen_controller_base.h"

#include <QString>
#include <QUrl>

class BindingScope;

// The web-link page's rules: which addresses it may show.
class WeblinkController : public ScreenControllerBase {
    Q_OBJECT
public:
    // Pages may be shown only on the origin of the configured cloud (scheme,
    // host and port); without a cloud address, nothing is shown.
    static QUrl allowedOrigin();
    // http or https on the allowed origin's scheme, host and port.
    static bool allows(const QUrl &target, const QUrl &origin);
    // Why the address cannot be shown, or empty when it can.
    static QString refusal(const QUrl &target, const QUrl &origin);
};

namespace WeblinkBinding {
void dependencies(BindingScope &scope);
} // namespace WeblinkBinding
