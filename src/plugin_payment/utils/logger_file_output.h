#pragma once

#include "common/clock.h"
#include "common/logging/log_record.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <optional>

namespace payment {

// Batches the plug-in's log lines into the file of the day on which logging
// started, <documents>/qiv_plugin_payment/yyyy-MM-dd.log: every 500 ms on the
// process clock, or at once when more than 20 lines wait.
class LoggerFileOutput final : public LogOutput {
public:
    static constexpr qint64 flushIntervalMs = 500;
    static constexpr int flushAtLines = 20;
    // While no file can be written the oldest lines beyond this go.
    static constexpr int maxPendingLines = 5000;

    LoggerFileOutput() = default;
    ~LoggerFileOutput() override;

    void init() override;
    void output(const LogOutputEvent &event) override;

    // Writes the waiting lines; on a failure they wait for the next flush.
    void flush();
    // Every line written as it comes and no timer started: for a logger made
    // once the application has quit. Set before init.
    void setWriteThrough(bool on) { m_writeThrough = on; }
    int pendingCount() const { return int(m_pending.size()); }
    QStringList pendingForTests() const { return m_pending; }
    // Written as one "n lines dropped" line ahead of the next flush.
    qint64 droppedCount() const { return m_dropped; }
    std::optional<QString> day() const { return m_day; }

    static QString stampOf(const QDateTime &local);

private:
    void openFile();
    void armTimer();

    std::unique_ptr<QFile> m_file;
    std::optional<QString> m_day;
    QStringList m_pending;
    qint64 m_dropped = 0;
    bool m_writeThrough = false;
    ClockTimer m_timer;
};

} // namespace payment
