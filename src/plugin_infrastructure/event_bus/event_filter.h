#pragma once

#include <QString>

#include <functional>

// Debounce for button handlers: a burst of calls runs the action once, a quiet
// period after the last call. Timers run on the process clock.
class EventFilter {
public:
    static inline const QString defaultKey = QStringLiteral("customer_unpaid_invoices");
    static constexpr qint64 defaultPeriodMs = 380;

    static std::function<void()> debounce(std::function<void()> action, QString key = defaultKey,
                                          qint64 periodMs = defaultPeriodMs);
    static void execute(std::function<void()> action, const QString &key = defaultKey,
                        qint64 periodMs = defaultPeriodMs);
    static void initWrappers(std::function<void()> action, const QString &key = defaultKey,
                             qint64 periodMs = defaultPeriodMs);
};
