/*
 * Counts wrong codes in a row for each key and imposes a wait that grows with further failures.
 * Entries are loaded from storage on first use, kept in memory, and written back as a whole after
 * a change. These methods only report and record: the caller has to ask for the wait before
 * checking a code and report the outcome afterwards.
 */
#include "pin_attempt_limiter.h"

#include "common/clock.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "config/storage.h"
#include "utils/text_tables.h"

#include <algorithm>

namespace {

const QString storageKey = QStringLiteral("brannix_pin_attempts");

} // namespace

PinAttemptLimiter &PinAttemptLimiter::instance()
{
    static PinAttemptLimiter limiter;
    return limiter;
}

// The prefix keeps a user and a person with the same code apart; trimming makes " 12 " and "12"
// share one count.
QString PinAttemptLimiter::userKey(const QString &userCode)
{
    return QStringLiteral("user:") + userCode.trimmed();
}

QString PinAttemptLimiter::personKey(const QString &personCode)
{
    return QStringLiteral("person:") + personCode.trimmed();
}

void PinAttemptLimiter::resetForTests()
{
    instance().m_loaded = false;
    instance().m_entries.clear();
}

qint64 PinAttemptLimiter::_remainingMs(const Entry &entry) const
{
    // With a 30000 ms wait and the clock set back an hour, the difference is 3630000 ms but 30000
    // is returned. A wait already over gives 0.
    const qint64 left = entry.waitUntilMs - Clock::instance().nowMsecsSinceEpoch();
    // A clock set back must not lengthen the wait beyond its own length.
    return std::clamp<qint64>(left, 0, entry.waitMs);
}

QCoro::Task<> PinAttemptLimiter::_load()
{
    if (m_loaded)
        co_return;
    const std::optional<QString> text = co_await Storage::instance().getString(storageKey);
    // Checked again because another call may have finished loading during the await; inserting the
    // stored entries now would undo failures counted since.
    if (m_loaded)
        co_return;
    // Set before the text is examined, so missing or unreadable data means starting with no
    // entries, not reading again.
    m_loaded = true;
    if (!text)
        co_return;
    // With exceptions off, broken text gives a discarded value, which fails the object test below.
    const Json stored = Json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_object())
        co_return;
    for (const auto &[key, value] : stored.items()) {
        if (!value.is_object())
            continue;
        Entry entry;
        entry.failures = value.value("failures", 0);
        entry.waitUntilMs = value.value("waitUntil", qint64(0));
        entry.waitMs = value.value("waitMs", qint64(0));
        m_entries.insert(QString::fromStdString(key), entry);
    }
}

QCoro::Task<> PinAttemptLimiter::_save()
{
    Json stored = Json::object();
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        stored[it.key().toStdString()] = {
            {"failures", it->failures}, {"waitUntil", it->waitUntilMs}, {"waitMs", it->waitMs}};
    co_await Storage::instance().setString(storageKey, QString::fromStdString(stored.dump()));
}

QCoro::Task<qint64> PinAttemptLimiter::remainingWait(QString key)
{
    co_await _load();
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        co_return 0;
    // Rounds up to whole seconds: 1 ms left still reports 1, so refusal lets a key through only
    // once its wait is fully over.
    co_return (_remainingMs(*it) + 999) / 1000;
}

QCoro::Task<std::optional<QString>> PinAttemptLimiter::refusal(QString key)
{
    const qint64 seconds = co_await remainingWait(key);
    if (seconds <= 0)
        co_return std::nullopt;
    co_return Texts::lookupPositional(QStringLiteral("pin_attempts_wait"),
                                      {QString::number(seconds)});
}

QCoro::Task<> PinAttemptLimiter::recordFailure(QString key)
{
    co_await _load();
    // This reference must not be used after the co_await below, when another call may change the
    // map.
    Entry &entry = m_entries[key];
    ++entry.failures;
    if (entry.failures >= freeFailures) {
        // The failure that reaches freeFailures waits firstWaitMs, the next twice that, then four
        // times, up to longestWaitMs. Capping the doublings at 10 keeps the shift bounded however
        // long the run of failures gets.
        const int doublings = std::min(entry.failures - freeFailures, 10);
        entry.waitMs = std::min(firstWaitMs << doublings, longestWaitMs);
        entry.waitUntilMs = Clock::instance().nowMsecsSinceEpoch() + entry.waitMs;
    }
    logI(QStringLiteral("Wrong code for %1: %2 failure(s) in a row").arg(key).arg(entry.failures));
    co_await _save();
}

QCoro::Task<> PinAttemptLimiter::recordSuccess(QString key)
{
    co_await _load();
    // A key without failures needs no write to storage.
    if (m_entries.remove(key) == 0)
        co_return;
    co_await _save();
}
