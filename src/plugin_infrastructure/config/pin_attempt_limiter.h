#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Slows down PIN guessing. After five wrong codes in a row for one key, every
// attempt waits 30 s, and each further failure doubles the wait up to 15
// minutes. An attempt made while a wait runs is refused unchecked and not
// counted; a right code resets the key. Counts survive a restart (they are in
// Storage: they name no secret), and the wait is measured on the process clock.
class PinAttemptLimiter {
public:
    static constexpr int freeFailures = 5;
    static constexpr qint64 firstWaitMs = 30 * 1000;
    static constexpr qint64 longestWaitMs = 15 * 60 * 1000;

    static PinAttemptLimiter &instance();

    // Keys of the two kinds of code, so a user and a person of the same code
    // count apart.
    static QString userKey(const QString &userCode);
    static QString personKey(const QString &personCode);

    // Whole seconds left of the key's wait, rounded up; 0 when it may try.
    [[nodiscard]] QCoro::Task<qint64> remainingWait(QString key);
    // The refusal text when a wait runs, else nothing: the check may go ahead.
    [[nodiscard]] QCoro::Task<std::optional<QString>> refusal(QString key);
    [[nodiscard]] QCoro::Task<> recordFailure(QString key);
    [[nodiscard]] QCoro::Task<> recordSuccess(QString key);

    // Forgets what was loaded, so the next call reads Storage as a new process.
    static void resetForTests();

private:
    struct Entry {
        int failures = 0;
        qint64 waitUntilMs = 0;
        qint64 waitMs = 0;
    };

    PinAttemptLimiter() = default;
    QCoro::Task<> _load();
    QCoro::Task<> _save();
    qint64 _remainingMs(const Entry &entry) const;

    bool m_loaded = false;
    QHash<QString, Entry> m_entries;
};
