#include "weblink_controller.h"

#include "config/config_x_service.h"
#include "core/binding_scope.h"

#include "utils/text_tables.h"

namespace {

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

QUrl WeblinkController::allowedOrigin()
{
    return QUrl(configXService().cloudServerAddress.trimmed());
}

bool WeblinkController::allows(const QUrl &target, const QUrl &origin)
{
    if (!target.isValid() || !origin.isValid())
        return false;
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // A user name or password in the address hides where it leads.
    if (!target.userInfo().isEmpty())
        return false;
    return scheme == origin.scheme().toLower() && !target.host().isEmpty() &&
           target.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
           portOf(target) == portOf(origin);
}

QString WeblinkController::refusal(const QUrl &target, const QUrl &origin)
{
    if (allows(target, origin))
        return {};
    return Texts::lookup(QStringLiteral("weblink_address_refused"));
}

void WeblinkBinding::dependencies(BindingScope &scope)
{
    scope.putLazy<WeblinkController>([] { return std::make_shared<WeblinkController>(); });
}
