/*
 * Decides which addresses a web-link page may show. The configured cloud address and the
 * deployment's further entries make up the default origins. The match against a list is left to
 * WebPageView, so the refusal text rests on the view's own rule.
 */
#include "weblink_controller.h"

#include "modules/framework/weblink/web_page_view.h"

#include "config/config_x_service.h"
#include "config/deployment_config.h"
#include "core/binding_scope.h"

#include "utils/text_tables.h"

QUrl WeblinkController::allowedOrigin()
{
    return QUrl(configXService().cloudServerAddress.trimmed());
}

QStringList WeblinkController::defaultAllowedOrigins()
{
    QStringList origins;
    // A blank or malformed cloud address adds no entry, so the list may hold the deployment's
    // origins alone.
    if (const QUrl cloud = allowedOrigin(); cloud.isValid() && !cloud.isEmpty())
        origins << cloud.toString();
    origins << DeploymentConfig::read().weblinkAllowedOrigins.value_or(QStringList());
    return origins;
}

bool WeblinkController::allows(const QUrl &target, const QStringList &allowedOrigins)
{
    return WebPageView::allows(target, allowedOrigins);
}

QString WeblinkController::refusal(const QUrl &target, const QStringList &allowedOrigins)
{
    if (allows(target, allowedOrigins))
        return {};
    return Texts::lookup(QStringLiteral("weblink_address_refused"));
}

void WeblinkBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<WeblinkController>([] { return std::make_shared<WeblinkController>(); });
}
