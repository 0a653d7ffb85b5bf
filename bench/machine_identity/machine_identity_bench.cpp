// The machine identity from cold on this machine's own sources, against
// reading the first disk's serial and the machine id directly and one MD5;
// and one whole inventory run.

#include "utils/md5.h"
#include "windows_system_info/src/windows_system_info.h"
#include "windows_system_info/windows_unique_id.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

std::vector<double> s_identity;
std::vector<double> s_raw;
std::vector<double> s_inventory;

double millis(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template<typename T>
QCoro::Task<> captureInto(QCoro::Task<T> task, std::optional<T> *result, QEventLoop *loop)
{
    result->emplace(co_await std::move(task));
    loop->quit();
}

template<typename T> T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    QCoro::Task<> running = captureInto(std::move(task), &result, &loop);
    if (!result)
        loop.exec();
    return *result;
}

QCoro::Task<bool> inventoryOnce()
{
    WindowsSystemInfo info(std::make_shared<LinuxInventorySource>());
    QList<WindowsSystemInfoFeat> all{WindowsSystemInfoFeat::all};
    QCoro::Task<> task = info.initWindowsInfo(std::move(all));
    co_await std::move(task);
    co_return co_await info.isInitialized();
}

QByteArray firstDiskSerialRaw()
{
    const QDir block(QStringLiteral("/sys/block"));
    for (const QString &name : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        QFile serial(block.filePath(name + QStringLiteral("/device/serial")));
        if (serial.open(QIODevice::ReadOnly))
            return serial.readAll().trimmed();
    }
    return {};
}

void identityLinux(benchmark::State &state)
{
    for (auto _ : state) {
        // Cold: a fresh inventory each time.
        WindowsUniqueId::setInventorySource(std::make_shared<LinuxInventorySource>());
        const auto start = SteadyClock::now();
        const QString identity = run(WindowsUniqueId::getUUid());
        const double ms = millis(SteadyClock::now() - start);
        benchmark::DoNotOptimize(identity);
        s_identity.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

void identityRaw(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        QFile machineId(QStringLiteral("/etc/machine-id"));
        const QByteArray id = machineId.open(QIODevice::ReadOnly) ? machineId.readAll() : QByteArray();
        const QString digest = generateMd5(QString::fromLatin1(firstDiskSerialRaw() + id));
        const double ms = millis(SteadyClock::now() - start);
        benchmark::DoNotOptimize(digest);
        s_raw.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

void inventoryAll(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const bool held = run(inventoryOnce());
        const double ms = millis(SteadyClock::now() - start);
        benchmark::DoNotOptimize(held);
        s_inventory.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("identity_linux", identityLinux)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("identity_raw", identityRaw)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("inventory_all_linux", inventoryAll)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    const double ours = median(s_identity);
    const double raw = median(s_raw);
    std::printf("RESULT identity_linux ours=%.2fms raw=%.2fms ratio=%.1f\n", ours, raw, raw > 0 ? ours / raw : 0.0);
    std::printf("RESULT inventory_all_linux ours=%.2fms\n", median(s_inventory));
    return 0;
}
