#include "stack_trace.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

QString functionName(const char *symbol)
{
    if (!symbol)
        return QStringLiteral("??");
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : symbol);
}

QString frameText(int index, void *address)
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
    return QStringLiteral("#%1   %2 (%3+0x%4)")
        .arg(index)
        .arg(function, module, QString::number(offset, 16));
}

} // namespace

__attribute__((noinline)) QStringList currentStackTrace(int skip, int maxFrames)
{
    // Frame 0 is this function.
    const int first = 1 + std::max(skip, 0);
    constexpr int capacity = 128;
    std::array<void *, capacity> addresses{};
    const int wanted = maxFrames < 0 ? capacity : std::min(capacity, first + maxFrames);
    const int count = backtrace(addresses.data(), wanted);
    QStringList frames;
    for (int i = first; i < count; ++i)
        frames.append(frameText(i - first, addresses[size_t(i)]));
    return frames;
}
