#pragma once

#include "core/screen_controller_base.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class BindingScope;

// The web-link page's rules: which addresses it may show.
class WeblinkController : public ScreenControllerBase {
    Q_OBJECT
public:
    // The configured cloud's origin (scheme, host and port).
    static QUrl allowedOrigin();
    // The cloud's origin and the deployment's further web-link origins:
    // what a page may show when its caller names none.
    static QStringList defaultAllowedOrigins();
    // https, or http to a loopback address, on one of the origins.
    static bool allows(const QUrl &target, const QStringList &allowedOrigins);
    // Why the address cannot be shown, or empty when it can.
    static QString refusal(const QUrl &target, const QStringList &allowedOrigins);
};

namespace WeblinkBinding {
void dependencies(BindingScope &scope);
} // namespace WeblinkBinding
