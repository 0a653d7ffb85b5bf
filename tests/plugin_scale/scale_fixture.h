#pragma once

#include "plugin_scale.h"
#include "scale_simulator.h"

#include "config/storage.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"

#include <memory>

// A plug-in and a simulated scale on a pty, both on the fake clock. settle()
// runs the loop until every byte either side wrote has been read.
class ScaleFixture : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
    }

    void TearDown() override
    {
        plugin.reset();
        simulator.reset();
        FakeClock::drainEvents();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    QString linkPath() const { return path(QStringLiteral("scale-link")); }

    // A connected plug-in of this type on a new simulator behind the link.
    void connectScale(qint64 type, const QString &port = {})
    {
        plugin.reset();
        simulator = std::make_unique<ScaleSimulator>(int(type), linkPath());
        makePlugin(port.isEmpty() ? linkPath() : port, type);
        ASSERT_TRUE(waitFor(plugin->connect()));
        settle();
    }

    void makePlugin(const QString &port, qint64 type)
    {
        receivedBefore = 0;
        sentBefore = 0;
        plugin = std::make_unique<PluginScale>();
        waitFor(plugin->settingsReady());
        waitFor(plugin->saveSettings(port, type));
    }

    void settle()
    {
        ASSERT_TRUE(spinUntil([this] {
            return !simulator->isPlugged()
                   || (simulator->outputPending() == 0
                       && plugin->receivedByteCount() + sentBefore == simulator->sentCount()
                       && simulator->received().size() + receivedBefore == plugin->writtenByteCount());
        }));
    }

    // Advances the clock step by step, settling after each.
    void advance(qint64 ms, qint64 stepMs = 10)
    {
        for (qint64 done = 0; done < ms; done += stepMs) {
            clock->advance(qMin(stepMs, ms - done));
            settle();
        }
    }

    template<typename T> static T waitFor(QCoro::Task<T> task)
    {
        TaskProbe<T> probe(std::move(task));
        spinUntil([&] { return probe.done(); });
        return probe.value();
    }
    static QCoro::Task<> markDone(QCoro::Task<> inner, bool *flag)
    {
        co_await std::move(inner);
        *flag = true;
    }
    static void waitFor(QCoro::Task<> task)
    {
        bool done = false;
        QCoro::Task<> kept = markDone(std::move(task), &done);
        spinUntil([&] { return done; });
    }

    // The simulator's record is cleared between steps; bytes counted here.
    void clearReceived()
    {
        receivedBefore += simulator->received().size();
        simulator->clearReceived();
    }

    // Bytes written to a pty that was unplugged never reach the simulator.
    void resyncAfterReplug()
    {
        receivedBefore = plugin->writtenByteCount() - simulator->received().size();
        sentBefore = simulator->sentCount() - plugin->receivedByteCount();
    }

    qint64 elapsedMs(const QDateTime &since) { return since.msecsTo(clock->nowUtc()); }

    ScopedFakeClock clock;
    std::unique_ptr<ScaleSimulator> simulator;
    std::unique_ptr<PluginScale> plugin;
    qsizetype receivedBefore = 0;
    qsizetype sentBefore = 0;
};
