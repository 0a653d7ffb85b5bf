#include "stack_trace.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace {

constexpr int s_maxDepth = 128;
// Past this many distinct addresses the names start over.
constexpr qsizetype s_maxKeptNames = 4096;

QString functionName(const char *symbol)
{
    if (!symbol)
        return QStringLiteral("??");
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : symbol);
}

// "<function> (<module>+0x<offset>)"
QString frameName(void *address)
{
    Dl_info info{};
    QString function = QStringLiteral("??");
    QString module = QStringLiteral("??");
    quintptr offset = quintptr(address);
    if (dladdr(address, &info) != 0) {
        function = functionName(info.dli_sname);
        if (info.dli_fname)
            module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
        offset = quintptr(address) - quintptr(info.dli_fbase);
    }
    return function + QStringLiteral(" (") + module + QStringLiteral("+0x") +
           QString::number(offset, 16) + QLatin1Char(')');
}

QString frameText(int index, const QString &name)
{
    return QLatin1Char('#') + QString::number(index) + QStringLiteral("   ") + name;
}

} // namespace

__attribute__((noinline)) QStringList currentStackTrace(int skip, int maxFrames)
{
    // Frame 0 is this function.
    const int first = 1 + std::max(skip, 0);
    std::array<void *, s_maxDepth> addresses{};
    const int wanted = maxFrames < 0 ? s_maxDepth : std::min(s_maxDepth, first + maxFrames);
    const int count = backtrace(addresses.data(), wanted);
    QStringList frames;
    for (int i = first; i < count; ++i)
        frames.append(frameText(i - first, frameName(addresses[size_t(i)])));
    return frames;
}

__attribute__((noinline)) RawStackFrames captureStackFrames(int skip, int maxFrames)
{
    // Frame 0 is this function, as in currentStackTrace.
    const int first = 1 + std::max(skip, 0);
    const int kept = std::clamp(maxFrames, 0, RawStackFrames::capacity);
    std::array<void *, s_maxDepth> addresses{};
    const int count = backtrace(addresses.data(), std::min(s_maxDepth, first + kept));
    RawStackFrames frames;
    for (int i = first; i < count; ++i)
        frames.addresses[size_t(frames.count++)] = addresses[size_t(i)];
    return frames;
}

QStringList StackFrameNames::texts(const RawStackFrames &frames)
{
    QStringList texts;
    texts.reserve(frames.count);
    for (int i = 0; i < frames.count; ++i) {
        const quintptr address = quintptr(frames.addresses[size_t(i)]);
        auto known = m_names.constFind(address);
        if (known == m_names.constEnd()) {
            if (m_names.size() >= s_maxKeptNames)
                m_names.clear();
            known = m_names.insert(address, frameName(frames.addresses[size_t(i)]));
        }
        texts.append(frameText(i, *known));
    }
    return texts;
}
