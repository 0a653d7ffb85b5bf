#pragma once

#include "common/pos_error.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

// Long-lived services, registered once at start-up and found by type. Tests
// register fakes under the real type and reset between cases.
class ServiceLocator {
public:
    // Registers under T exactly (name T, as the type is not deduced), so a
    // fake registered as put<Base>(fake) is found by find<Base>(). A second
    // put of the same type replaces the first.
    template<typename T>
    static std::shared_ptr<T> put(std::type_identity_t<std::shared_ptr<T>> service)
    {
        store(typeid(T), service);
        return service;
    }

    // The factory runs at the first lookup of T, outside the locator's lock, so
    // it may look up other services; its instance is kept from then on.
    template<typename T>
    static void putLazy(std::function<std::shared_ptr<T>()> factory)
    {
        storeLazy(typeid(T), [factory = std::move(factory)]() -> std::shared_ptr<void> {
            return factory();
        });
    }

    // Keeps an instance already registered under T (made now if it was lazy)
    // and answers it; registers service only when T has none.
    template<typename T>
    static std::shared_ptr<T> putIfAbsent(std::type_identity_t<std::shared_ptr<T>> service)
    {
        return std::static_pointer_cast<T>(storeIfAbsent(typeid(T), std::move(service)));
    }

    // Nullptr when T is not registered.
    template<typename T> static std::shared_ptr<T> find()
    {
        return std::static_pointer_cast<T>(lookup(typeid(T)));
    }

    // Throws PosError naming T when it is not registered.
    template<typename T> static std::shared_ptr<T> get()
    {
        std::shared_ptr<T> service = find<T>();
        if (!service)
            failMissing(typeid(T));
        return service;
    }

    template<typename T> static void remove() { erase(typeid(T)); }

    // Forgets every service (tests).
    static void reset();

    // Changes with every put, remove and reset, so that holders of a cached
    // service can tell that it may have been replaced.
    static quint64 generation();

    static QString typeName(const std::type_info &type);

    // For holders that register and later remove only what they put: every
    // put stores a new entry, named by its token (0 when none is there).
    static quint64 entryToken(std::type_index type);
    // Removes the entry of type while it is still the one of token and answers
    // its instance, nullptr when it was never made (a lazy one) or is gone.
    static std::shared_ptr<void> removeEntry(std::type_index type, quint64 token, bool *removed);

private:
    static void store(std::type_index type, std::shared_ptr<void> service);
    static void storeLazy(std::type_index type, std::function<std::shared_ptr<void>()> factory);
    static std::shared_ptr<void> storeIfAbsent(std::type_index type, std::shared_ptr<void> service);
    static std::shared_ptr<void> lookup(std::type_index type);
    static void erase(std::type_index type);
    [[noreturn]] static void failMissing(const std::type_info &type);
};
