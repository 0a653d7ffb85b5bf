#include "update_manager.h"

#include "common/service_locator.h"

QCoro::Task<bool> UpdateManager::hasNewAppVersion()
{
    co_return false;
}

QCoro::Task<> UpdateManager::checkUpdateVersion(bool force)
{
    Q_UNUSED(force);
    co_return;
}

UpdateManager &UpdateManager::instance()
{
    if (auto found = ServiceLocator::find<UpdateManager>())
        return *found;
    return *ServiceLocator::putIfAbsent<UpdateManager>(std::make_shared<UpdateManager>());
}
