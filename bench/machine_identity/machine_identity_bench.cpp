// The machine identity from cold on this machine's own sources, against
// reading the first disk's serial and the machine id directly and one MD5;
// one whole inventory run; and one recognition against the engine simulator
// with a 300 kB picture, against a bare QNetworkAccessManager post of the same
// request followed by the same picture read and encoding.

#include "sf_helper.h"
#include "utils/md5.h"
#include "utils/time/local_zone.h"
#include "windows_system_info/src/windows_system_info.h"
#include "windows_system_info/windows_unique_id.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Times four pieces of work with manual clocks and prints a median for each at the end. Each
// benchmark function appends its milliseconds per iteration to one of these vectors and hands the
// same time to the library, and main reads the vectors once all benchmarks have run. The work
// under test is made of coroutines, which run() drives to their end with a local event loop. The
// recognition pair also needs the simulator process, whose port main stores in s_simPort before it
// registers them.
std::vector<double> s_identity;
std::vector<double> s_raw;
std::vector<double> s_inventory;
std::vector<double> s_recognize;
std::vector<double> s_recognizeRaw;
quint16 s_simPort = 0;

double millis(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Writes through pointers to the caller's locals, so both the optional and the loop must outlive
// the awaited task. The result is stored before quit(), so it is there when exec() returns.
template<typename T>
QCoro::Task<> captureInto(QCoro::Task<T> task, std::optional<T> *result, QEventLoop *loop)
{
    result->emplace(co_await std::move(task));
    loop->quit();
}

// Turns a coroutine into a blocking call by spinning a local event loop until captureInto has
// stored the value. It needs the application object, since the awaited work is driven by Qt
// events.
template<typename T> T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    QCoro::Task<> running = captureInto(std::move(task), &result, &loop);
    // A task that finishes without suspending has already called quit() by now. A quit() before
    // exec() has no effect, so entering the loop then would wait forever; a filled optional skips
    // it.
    if (!result)
        loop.exec();
    return *result;
}

// The info object and the list live in this coroutine's frame, so they last through both awaits.
// The returned flag gives the caller a value that run() can wait for.
QCoro::Task<bool> inventoryOnce()
{
    WindowsSystemInfo info(std::make_shared<LinuxInventorySource>());
    QList<WindowsSystemInfoFeat> all{WindowsSystemInfoFeat::all};
    QCoro::Task<> task = info.initWindowsInfo(std::move(all));
    co_await std::move(task);
    co_return co_await info.isInitialized();
}

// Walks the block devices in name order and returns the first serial file that opens. With loop0
// and nvme0n1, loop0 has no device/serial and is passed over, so the serial of nvme0n1 is
// returned. A file that opens but is empty also ends the search; with no such file the result is
// empty.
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
        // The clock starts after the new source is set, so building the source is not counted,
        // while everything getUUid() then asks of it is.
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
        // A missing serial or machine id adds nothing to the input, and the digest is still
        // computed over what remains. The machine id goes in with its trailing newline, as it was
        // read.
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
        // Unlike in identityLinux, the source is built inside the timed part, because
        // inventoryOnce() makes its own on each call.
        const bool held = run(inventoryOnce());
        const double ms = millis(SteadyClock::now() - start);
        benchmark::DoNotOptimize(held);
        s_inventory.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

void recognizeRoundtrip(benchmark::State &state)
{
    // One helper serves all iterations, so its construction is not timed. The port is copied from
    // s_simPort here, which main has filled by then.
    SFHelper helper(nullptr, s_simPort, RecognitionTimeouts{0, 0, 0, 0});
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const Json reply = run(helper.recognize());
        const double ms = millis(SteadyClock::now() - start);
        // Checked after the clock is read, so the check costs nothing in the figure. The null
        // default makes a reply without imgPath fail in the same way as one where it is not a
        // string.
        if (!reply.value("imgPath", Json()).is_string())
            state.SkipWithError("no picture in the reply");
        s_recognize.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

void recognizeRaw(benchmark::State &state)
{
    // The manager outlives the loop, so connections it keeps open can be reused by later posts.
    QNetworkAccessManager manager;
    const QByteArray body = QByteArrayLiteral(R"({"cmd":200,"topK":5,"withPic":false})");
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/cmd/").arg(s_simPort)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = manager.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The signal is connected before this test, and a reply that is already finished skips the
        // loop, because its signal would not come again to end it.
        if (!reply->isFinished())
            loop.exec();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        // tempPath() follows TMPDIR, which main points at the folder shared with the simulator.
        // The file is read only after the reply has finished; if it cannot be opened, an empty
        // array is timed instead.
        QFile picture(QDir(QDir::tempPath()).filePath(QStringLiteral("sf_rec_tmp.jpg")));
        const QByteArray encoded = picture.open(QIODevice::ReadOnly) ? picture.readAll().toBase64() : QByteArray();
        const double ms = millis(SteadyClock::now() - start);
        benchmark::DoNotOptimize(answer);
        benchmark::DoNotOptimize(encoded);
        s_recognizeRaw.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}

// Takes a copy, so sorting leaves the recorded order alone. For an even count it returns the upper
// of the two middle values: 50 samples give index 25, the 26th smallest. No samples give 0, as
// when a filter leaves a benchmark out.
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
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The fixed iteration count keeps the library from calling the function several times to find
    // one, which would put the samples of those trial runs into the vectors too.
    benchmark::RegisterBenchmark("identity_linux", identityLinux)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("identity_raw", identityRaw)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("inventory_all_linux", inventoryAll)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
    // The engine simulator and this process share one temporary folder,
    // where the picture is left.
    QTemporaryDir folder;
    // Must come before sim.start(), since the child takes its environment from this process at
    // that moment. The folder is declared before the process object and so is removed after it.
    qputenv("TMPDIR", folder.path().toLocal8Bit());
    QProcess sim;
    sim.start(QStringLiteral(POS_RECOGNITION_SIM),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--picture-bytes"), QStringLiteral("307200")});
    // Waits up to 20 seconds for the simulator's first output, a JSON line that names its port.
    // Without it the two recognition benchmarks are not registered, and their result line prints
    // zeros.
    if (sim.waitForReadyRead(20000)) {
        s_simPort = quint16(QJsonDocument::fromJson(sim.readLine()).object().value(QStringLiteral("port")).toInt());
        benchmark::RegisterBenchmark("recognize_roundtrip_300k", recognizeRoundtrip)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("recognize_roundtrip_300k_raw", recognizeRaw)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    sim.kill();
    // Reaps the killed process before its QProcess is destroyed and before the shared folder is
    // deleted.
    sim.waitForFinished();
    const double ours = median(s_identity);
    const double raw = median(s_raw);
    // The test on raw avoids a division by zero when the direct variant has no samples.
    std::printf("RESULT identity_linux ours=%.2fms raw=%.2fms ratio=%.1f\n", ours, raw, raw > 0 ? ours / raw : 0.0);
    std::printf("RESULT inventory_all_linux ours=%.2fms\n", median(s_inventory));
    const double recognizeOurs = median(s_recognize);
    const double recognizeRawMs = median(s_recognizeRaw);
    std::printf("RESULT recognize_roundtrip_300k ours=%.2fms raw=%.2fms ratio=%.2f\n", recognizeOurs, recognizeRawMs,
                recognizeRawMs > 0 ? recognizeOurs / recognizeRawMs : 0.0);
    return 0;
}
