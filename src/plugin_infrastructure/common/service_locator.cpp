/*
 * Keeps the process's services in one map from type to entry, guarded by one mutex. An entry holds
 * an instance or a factory that has not yet delivered; lookup() runs the factory without the lock
 * and keeps the result only while the entry's token is unchanged. Storing, erasing and resetting
 * raise the generation, but making a lazy instance does not.
 */
#include "service_locator.h"

#include <QMutex>
#include <QMutexLocker>

#include <unordered_map>
#include <utility>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

struct LocatorEntry {
    std::shared_ptr<void> instance;
    // Set while a lazy entry has not been made.
    std::function<std::shared_ptr<void>()> factory;
    // Names this one registration. Tokens count up from 1, so 0 can stand for no entry.
    quint64 token = 0;
};

struct Registry {
    QMutex mutex;
    std::unordered_map<std::type_index, LocatorEntry> services;
    quint64 generation = 0;
    quint64 nextToken = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Answers the replaced entry, for the caller to end outside the lock.
[[nodiscard]] LocatorEntry storeEntry(Registry &r, std::type_index type, LocatorEntry entry)
{
    entry.token = r.nextToken++;
    // The index operator makes an empty entry for a new type, so the replaced one is then empty
    // too.
    LocatorEntry replaced = std::exchange(r.services[type], std::move(entry));
    ++r.generation;
    return replaced;
}

} // namespace

void ServiceLocator::store(std::type_index type, std::shared_ptr<void> service)
{
    Registry &r = registry();
    // Declared before the lock so that it is destroyed after the unlock. The old service's
    // destructor may call the locator, and the mutex is not recursive, so ending it under the lock
    // could deadlock.
    LocatorEntry replaced;
    const QMutexLocker lock(&r.mutex);
    replaced = storeEntry(r, type, {.instance = std::move(service), .factory = {}});
}

void ServiceLocator::storeLazy(std::type_index type, std::function<std::shared_ptr<void>()> factory)
{
    Registry &r = registry();
    LocatorEntry replaced;
    const QMutexLocker lock(&r.mutex);
    replaced = storeEntry(r, type, {.instance = {}, .factory = std::move(factory)});
}

std::shared_ptr<void> ServiceLocator::storeIfAbsent(std::type_index type, std::shared_ptr<void> service)
{
    {
        Registry &r = registry();
        const QMutexLocker lock(&r.mutex);
        if (r.services.find(type) == r.services.end()) {
            (void)storeEntry(r, type, {.instance = service, .factory = {}});
            return service;
        }
    }
    // Runs after the block has released the mutex, since lookup() takes it again and may run a
    // lazy factory.
    return lookup(type);
}

std::shared_ptr<void> ServiceLocator::lookup(std::type_index type)
{
    Registry &r = registry();
    std::function<std::shared_ptr<void>()> factory;
    quint64 token = 0;
    {
        const QMutexLocker lock(&r.mutex);
        const auto it = r.services.find(type);
        if (it == r.services.end())
            return nullptr;
        // An entry stored with a null instance and no factory answers nullptr, just like an absent
        // one.
        if (it->second.instance || !it->second.factory)
            return it->second.instance;
        // Copied, not moved, so the entry stays lazy if the factory throws and the next lookup
        // tries again.
        factory = it->second.factory;
        token = it->second.token;
    }
    // Two threads can get here together and both run the factory; the first to lock again has its
    // instance kept.
    std::shared_ptr<void> made = factory();
    const QMutexLocker lock(&r.mutex);
    // The map may have changed while unlocked, so the earlier iterator cannot be reused. If the
    // token read was 5 and a put meanwhile stored token 6, this caller gets its own instance and
    // the entry of token 6 stays untouched.
    const auto it = r.services.find(type);
    // Replaced or removed while the factory ran: the newer entry holds.
    if (it == r.services.end() || it->second.token != token)
        return made;
    // The slower of two threads finds an instance here and answers that one, so both share it; its
    // own is dropped after the unlock. A factory that gave nullptr is cleared as well and not run
    // again.
    if (!it->second.instance) {
        it->second.instance = std::move(made);
        it->second.factory = {};
    }
    return it->second.instance;
}

void ServiceLocator::erase(std::type_index type)
{
    Registry &r = registry();
    // Outlives the lock, as in store(), so the removed service ends unlocked.
    LocatorEntry ending;
    const QMutexLocker lock(&r.mutex);
    if (const auto it = r.services.find(type); it != r.services.end()) {
        ending = std::move(it->second);
        r.services.erase(it);
    }
    // Rises even when nothing was registered, which at worst makes holders look their service up
    // again.
    ++r.generation;
}

quint64 ServiceLocator::entryToken(std::type_index type)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    const auto it = r.services.find(type);
    return it == r.services.end() ? 0 : it->second.token;
}

std::shared_ptr<void> ServiceLocator::removeEntry(std::type_index type, quint64 token, bool *removed)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    const auto it = r.services.find(type);
    if (removed)
        *removed = false;
    // A newer registration of the same type has another token and is left alone; token 0 matches
    // no entry.
    if (it == r.services.end() || it->second.token != token)
        return nullptr;
    // Handed to the caller, so that the service does not end under the lock. For a lazy entry not
    // yet made it is null although the entry is removed; only the removed flag tells that from a
    // token that no longer matches.
    std::shared_ptr<void> instance = std::move(it->second.instance);
    r.services.erase(it);
    ++r.generation;
    if (removed)
        *removed = true;
    return instance;
}

void ServiceLocator::reset()
{
    Registry &r = registry();
    // The services end outside the lock: a destructor may use the locator.
    std::unordered_map<std::type_index, LocatorEntry> ending;
    const QMutexLocker lock(&r.mutex);
    // Leaves the registry empty in one step, so services that use the locator while ending find
    // none of the old entries.
    ending.swap(r.services);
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
    // Without a demangler, or when it fails, the name is the raw one from type_info.
    return QString::fromLatin1(type.name());
}

void ServiceLocator::failMissing(const std::type_info &type)
{
    throw PosError(
        QStringLiteral("No %1 is registered in the service locator.").arg(typeName(type)));
}
