#pragma once

#include "common/service_locator.h"

#include <memory>

class InfrastructureOptions;
class DataServiceManager;
class DbDataProvider;
class PrintXService;
class PrintJobXService;

namespace infra_global_detail {

// Looks T up on first read and keeps it; looks again once the locator has
// changed (tests replace services between cases). Reading before T is
// registered is the caller's error and throws PosError.
template<typename T> T &lazyService()
{
    struct Cache {
        std::shared_ptr<T> service;
        quint64 generation = 0;
    };
    static Cache s_cache;
    const quint64 generation = ServiceLocator::generation();
    if (!s_cache.service || s_cache.generation != generation) {
        s_cache.service = ServiceLocator::get<T>();
        s_cache.generation = generation;
    }
    return *s_cache.service;
}

} // namespace infra_global_detail

// The process-wide accessors of the data layer; all are used on the event
// loop's thread.
InfrastructureOptions &infraOptions();
DataServiceManager &dataServiceManager();
PrintXService &printXService();
PrintJobXService &printJobXService();
// The local SQLite provider, one per process.
DbDataProvider &dbDataProvider();
