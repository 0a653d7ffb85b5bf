#include "service_locator.h"

#include <QMutex>
#include <QMutexLocker>

#include <unordered_map>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

struct Registry {
    QMutex mutex;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services;
    quint64 generation = 0;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void ServiceLocator::store(std::type_index type, std::shared_ptr<void> service)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    r.services[type] = std::move(service);
    ++r.generation;
}

std::shared_ptr<void> ServiceLocator::lookup(std::type_index type)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    const auto it = r.services.find(type);
    return it == r.services.end() ? nullptr : it->second;
}

void ServiceLocator::erase(std::type_index type)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    r.services.erase(type);
    ++r.generation;
}

void ServiceLocator::reset()
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    r.services.clear();
    ++r.generation;
}

quint64 ServiceLocator::generation()
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.generation;
}

QString ServiceLocator::typeName(const std::type_info &type)
{
#if defined(__GNUG__)
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && demangled)
        return QString::fromLatin1(demangled.get());
#endif
    return QString::fromLatin1(type.name());
}

void ServiceLocator::failMissing(const std::type_info &type)
{
    throw PosError(
        QStringLiteral("No %1 is registered in the service locator.").arg(typeName(type)));
}
