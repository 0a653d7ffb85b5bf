#include "event_filter.h"

#include "common/clock.h"

#include <map>
#include <memory>

namespace {

// Plain timer ids, not ClockTimer objects: this map lives until process exit,
// after the clocks it would otherwise have to call back into.
std::map<QString, Clock::TimerId> &wrappers()
{
    static std::map<QString, Clock::TimerId> s_wrappers;
    return s_wrappers;
}

void cancelWrapper(const QString &key)
{
    auto &map = wrappers();
    const auto it = map.find(key);
    if (it == map.end())
        return;
    Clock::instance().cancelTimer(it->second);
    map.erase(it);
}

} // namespace

std::function<void()> EventFilter::debounce(std::function<void()> action, QString key,
                                            qint64 periodMs)
{
    return [action = std::move(action), key = std::move(key), periodMs] {
        execute(action, key, periodMs);
    };
}

void EventFilter::execute(std::function<void()> action, const QString &key, qint64 periodMs)
{
    cancelWrapper(key);
    initWrappers(std::move(action), key, periodMs);
}

void EventFilter::initWrappers(std::function<void()> action, const QString &key, qint64 periodMs)
{
    // A timer left under the key would later remove the new one's entry.
    cancelWrapper(key);
    auto ownId = std::make_shared<Clock::TimerId>(0);
    const Clock::TimerId id =
        Clock::instance().startTimer(periodMs, [key, ownId, action = std::move(action)] {
            auto &map = wrappers();
            const auto it = map.find(key);
            if (it != map.end() && it->second == *ownId)
                map.erase(it);
            // The key is free before the action runs, so the action may debounce again.
            action();
        });
    *ownId = id;
    wrappers()[key] = id;
}
