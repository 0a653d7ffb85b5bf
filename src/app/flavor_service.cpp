#include "flavor_service.h"

#include "config/storage.h"

namespace {
QString &currentFlavor()
{
    static QString flavor = QString::fromLatin1(FlavorService::defaultFlavor);
    return flavor;
}
} // namespace

QString FlavorService::flavor()
{
    return currentFlavor();
}

void FlavorService::setFlavor(const QString &flavor)
{
    currentFlavor() = flavor;
}

QCoro::Task<> FlavorService::initFlavor()
{
    setFlavor(QString::fromLatin1(defaultFlavor));
    co_await Storage::instance().setString(QString::fromLatin1(storageKey), flavor());
}

QCoro::Task<> FlavorService::loadLocalFlavor()
{
    const std::optional<QString> stored =
        co_await Storage::instance().getString(QString::fromLatin1(storageKey));
    setFlavor(stored && !stored->isEmpty() ? *stored : QString::fromLatin1(defaultFlavor));
}

QString FlavorService::getAppTitle()
{
    return flavor() == QLatin1String("Corvessa") ? QStringLiteral("CvPOS Retail ")
                                                 : QStringLiteral("QivPOS Retail ");
}
