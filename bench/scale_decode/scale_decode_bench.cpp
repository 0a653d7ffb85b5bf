// The scale's receive path: frame decoding against a bare memchr split, a
// noise burst against the buffer cap, and one type-7 weight request over a
// pty against the same exchange on a bare pty pair.

#include "plugin_scale.h"
#include "scale_frame_decoder.h"
#include "scale_simulator.h"
#include "support/run_on_loop.h"

#include "common/app_folders.h"
#include "common/clock.h"
#include "utils/time/local_zone.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using BenchLoop::runOnLoop;

// The total over the four streams; both decoding benchmarks divide by it to get the time per
// frame.
constexpr int s_frames = 10000;
// Frames of 7 and 10 bytes straddle chunks of 64, so a partial frame has to be kept between feeds;
// the 8-byte frames of type 7 end exactly on the chunk borders.
constexpr qsizetype s_chunk = 64;
constexpr int s_roundTrips = 200;

// The decoder is told the type, while the bare split needs just the terminator.
struct TypeStream {
    qint64 type;
    char terminator;
    QByteArray bytes;
};

// 2,500 frames of each streaming or framed type, with varying weights.
std::vector<TypeStream> makeStreams()
{
    std::vector<TypeStream> streams{{4, '\r', {}}, {7, '\x03', {}}, {8, '\r', {}}, {10, '\x1e', {}}};
    for (int i = 0; i < s_frames / 4; ++i) {
        // i stays below 2,500, so i = 1250 gives "01250" and the type 7 frame "1101250" plus its
        // terminator. In all four streams the five digits sit right before the terminator, which
        // rawBench relies on.
        const QByteArray digits = QByteArray::number(i % 100000).rightJustified(5, '0');
        streams[0].bytes += '\x02' + digits + '\r';
        streams[1].bytes += "11" + digits + '\x03';
        streams[2].bytes += "S144" + digits + '\r';
        streams[3].bytes += 'S' + digits + '\x1e';
    }
    return streams;
}

// The three plain numbers are overwritten by each iteration, so main prints the last one; the
// vectors keep a sample per round trip, in milliseconds, for the median.
double s_decodeUs = 0;
double s_rawUs = 0;
double s_noiseMs = 0;
std::vector<double> s_ours;
std::vector<double> s_raw;

void decodeBench(benchmark::State &state)
{
    const std::vector<TypeStream> streams = makeStreams();
    qint64 weights = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        for (const TypeStream &stream : streams) {
            // A fresh decoder per stream, so that no leftover bytes of one type reach the next.
            ScaleFrameDecoder decoder;
            decoder.setType(stream.type);
            // mid shortens the final chunk: the 17,500 bytes of type 4 make 273 full chunks and
            // one of 28.
            for (qsizetype at = 0; at < stream.bytes.size(); at += s_chunk) {
                const ScaleDecodeResult result = decoder.feed(stream.bytes.mid(at, s_chunk));
                // Adds one for a chunk that gave a weight, not one per frame; the sum is there to
                // keep the decoding from being optimised away.
                weights += result.weight.has_value() || result.stableWeight.has_value();
            }
        }
        s_decodeUs = std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count()
                     / s_frames;
    }
    benchmark::DoNotOptimize(weights);
}

void rawBench(benchmark::State &state)
{
    const std::vector<TypeStream> streams = makeStreams();
    qint64 sum = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        for (const TypeStream &stream : streams) {
            QByteArray buffer;
            for (qsizetype at = 0; at < stream.bytes.size(); at += s_chunk) {
                buffer.append(stream.bytes.mid(at, s_chunk));
                for (;;) {
                    // Fetched again on each pass, because the remove below changes the buffer this
                    // pointer looks into.
                    const char *begin = buffer.constData();
                    const void *end = std::memchr(begin, stream.terminator, size_t(buffer.size()));
                    if (!end)
                        break;
                    const qsizetype length = static_cast<const char *>(end) - begin;
                    qint64 value = 0;
                    // The shortest frame has one byte before its digits, so length is at least 6
                    // and the start index stays positive. For type 4 it reads indexes 1 to 5.
                    for (qsizetype i = length - 5; i < length; ++i)
                        value = value * 10 + (begin[i] - '0');
                    sum += value;
                    // Drops the frame with its terminator; an unfinished tail stays for the next
                    // chunk to complete.
                    buffer.remove(0, length + 1);
                }
            }
        }
        s_rawUs = std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count()
                  / s_frames;
    }
    benchmark::DoNotOptimize(sum);
}

void noiseBench(benchmark::State &state)
{
    // 1,600 chunks without the '\r' that ends a type 4 frame, followed by one well-formed frame.
    const QByteArray noise(100 * 1024, 'x');
    // Joined from two parts, because in a single literal the hex escape would run on into the
    // digits.
    const QByteArray frame = QByteArray(1, '\x02') + "01234\r";
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        ScaleFrameDecoder decoder;
        decoder.setType(4);
        for (qsizetype at = 0; at < noise.size(); at += s_chunk)
            decoder.feed(noise.mid(at, s_chunk));
        decoder.feed(frame);
        s_noiseMs = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    }
}

double median(std::vector<double> values)
{
    // No samples are left when the benchmark was filtered out or skipped with an error.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void roundTripBench(benchmark::State &state)
{
    // Declared first so that it is removed last, after the plug-in and the simulator whose link
    // lies in it.
    QTemporaryDir folder;
    AppFolders::setRootForTests(folder.path());
    ScaleSimulator simulator(7, folder.filePath(QStringLiteral("scale-link")));
    simulator.setWeight(1250);
    PluginScale plugin;
    // The order matters: the settings are ready, then the simulator's path and type are saved,
    // then the plug-in connects.
    runOnLoop(plugin.settingsReady());
    runOnLoop(plugin.saveSettings(simulator.linkPath(), 7));
    if (!runOnLoop(plugin.connect())) {
        // Returning here leaves s_ours empty, so the RESULT line shows 0 for this side.
        state.SkipWithError("the plug-in did not connect to the simulator");
        return;
    }
    for (auto _ : state) {
        // Past the 20 ms after the last chunk, in which a request waits a poll interval.
        runOnLoop(clockDelay(30));
        const auto start = SteadyClock::now();
        const Decimal weight = runOnLoop(plugin.askWeightAsync());
        // The sample leaves out the 30 ms pause, which the framework's own time for this benchmark
        // includes.
        s_ours.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        benchmark::DoNotOptimize(weight);
    }
}

// The same two exchanges (status poll, weight request) on a bare pty pair.
void rawRoundTripBench(benchmark::State &state)
{
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        state.SkipWithError("no pty");
        return;
    }
    // A new pty works by lines: it would hold bytes back until a newline, echo them and take \x03
    // as the interrupt character. Raw mode passes them through as written.
    termios raw {};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    // One thread plays both ends in turn, which works because the kernel holds the few bytes until
    // the other end reads them.
    auto exchange = [](int from, int to, const QByteArray &request, const QByteArray &answer) {
        char buffer[64];
        (void)::write(from, request.constData(), size_t(request.size()));
        pollfd waitTo{to, POLLIN, 0};
        ::poll(&waitTo, 1, 1000);
        (void)::read(to, buffer, sizeof buffer);
        (void)::write(to, answer.constData(), size_t(answer.size()));
        pollfd waitFrom{from, POLLIN, 0};
        ::poll(&waitFrom, 1, 1000);
        (void)::read(from, buffer, sizeof buffer);
    };
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        // One sample spans both exchanges. The second answer carries 01250, the weight
        // roundTripBench sets in its simulator.
        exchange(slave, master, QByteArray("13\x03\x01"), QByteArray("1300004\x03"));
        exchange(slave, master, QByteArray("11\x03\x03"), QByteArray("1101250\x03"));
        s_raw.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    ::close(master);
    ::close(slave);
}

} // namespace

int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("scale_decode_frame/ours", decodeBench)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale_decode_frame/raw", rawBench)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale_noise_100k", noiseBench)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale_pty_roundtrip/ours", roundTripBench)
        ->Iterations(s_roundTrips)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scale_pty_roundtrip/raw", rawRoundTripBench)
        ->Iterations(s_roundTrips)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("RESULT scale_decode_frame ours=%.3fus raw=%.3fus ratio=%.2f\n", s_decodeUs, s_rawUs,
                s_rawUs > 0 ? s_decodeUs / s_rawUs : 0.0);
    std::printf("RESULT scale_noise_100k ours=%.3fms\n", s_noiseMs);
    const double ours = median(s_ours);
    const double raw = median(s_raw);
    std::printf("RESULT scale_pty_roundtrip ours=%.3fms raw=%.3fms ratio=%.2f\n", ours, raw,
                raw > 0 ? ours / raw : 0.0);
    return 0;
}
