/*
 * Turns the calling thread's return addresses into readable lines, either at once or in two steps:
 * captureStackFrames only collects addresses, and StackFrameNames names them later, keeping each
 * name by its address. Both ways name a frame through frameName, which asks dladdr first and reads
 * the symbol table of the module's ELF file when dladdr knows the module but no symbol. The tables
 * read are shared by the process behind a mutex, while a StackFrameNames keeps its own names
 * without a lock.
 */
#include "stack_trace.h"

#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The most addresses one backtrace() call collects, counting the capturing function itself and the
// skipped frames.
constexpr int s_maxDepth = 128;
// Past this many distinct addresses the names start over.
constexpr qsizetype s_maxKeptNames = 4096;

// The functions of a module's static symbol table. The executable links the
// project's libraries statically and exports none of their names, so dladdr
// finds no name for most frames; the table the build keeps has them.
class ModuleSymbols {
public:
    explicit ModuleSymbols(const QString &path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() < qint64(sizeof(Elf64_Ehdr)))
            return;
        // The names in m_symbols point into this mapping, which lasts as long as m_file, so they
        // must not be used after this object ends.
        m_bytes = m_file.map(0, m_file.size());
        if (m_bytes)
            read();
    }

    // The function that holds the address, as its module's offset or (for a
    // program at fixed addresses) as the address itself.
    const char *nameAt(quintptr offset, quintptr address) const
    {
        // Symbol values are absolute addresses in an ET_EXEC file and relative to the load base
        // otherwise.
        const quintptr at = m_fixedAddresses ? address : offset;
        // Finds the first symbol that starts after the address; the one before it is the only
        // candidate. With symbols at 0x100 (size 0x20) and 0x200, address 0x110 stops at 0x200 and
        // steps back to 0x100, while 0x130 steps back to the same symbol but lies past its end at
        // 0x120 and has no name.
        auto next = std::upper_bound(m_symbols.begin(), m_symbols.end(), at,
                                     [](quintptr value, const Symbol &s) { return value < s.start; });
        if (next == m_symbols.begin())
            return nullptr;
        const Symbol &symbol = *std::prev(next);
        // A symbol of size 0 counts as one byte long, so it matches only its exact start.
        return at < symbol.start + std::max<quintptr>(symbol.size, 1) ? symbol.name : nullptr;
    }

private:
    struct Symbol {
        quintptr start;
        quintptr size;
        const char *name;
    };

    template<typename T>
    const T *at(quint64 offset, quint64 count = 1) const
    {
        // Divides instead of multiplying, so a huge count from the file cannot overflow. In a file
        // of 100 bytes, offset 40 leaves 60, which holds two 24-byte entries; a count of 3 is
        // refused.
        if (offset > quint64(m_file.size()) || count > (quint64(m_file.size()) - offset) / sizeof(T))
            return nullptr;
        return reinterpret_cast<const T *>(m_bytes + offset);
    }

    void read()
    {
        const auto *header = at<Elf64_Ehdr>(0);
        // The structs used here fit only 64-bit ELF files whose section entries have the expected
        // size; another file yields no names.
        if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
            header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(Elf64_Shdr))
            return;
        m_fixedAddresses = header->e_type == ET_EXEC;
        const auto *sections = at<Elf64_Shdr>(header->e_shoff, header->e_shnum);
        if (!sections)
            return;
        for (int i = 0; i < header->e_shnum; ++i) {
            const Elf64_Shdr &table = sections[i];
            // For a symbol table, sh_link is the index of the section with its names, so it is
            // checked before it is used as an index.
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= header->e_shnum)
                continue;
            const Elf64_Shdr &strings = sections[table.sh_link];
            const auto *symbols = at<Elf64_Sym>(table.sh_offset, table.sh_size / sizeof(Elf64_Sym));
            const auto *names = at<char>(strings.sh_offset, strings.sh_size);
            // The last byte must be zero, so that a name starting anywhere in the table also ends
            // within it.
            if (!symbols || !names || strings.sh_size == 0 || names[strings.sh_size - 1] != '\0')
                return;
            for (quint64 k = 0; k < table.sh_size / sizeof(Elf64_Sym); ++k) {
                const Elf64_Sym &symbol = symbols[k];
                // A function with value 0 is one this module only refers to; it has no address
                // here to match.
                if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 ||
                    symbol.st_name >= strings.sh_size)
                    continue;
                m_symbols.push_back({quintptr(symbol.st_value), quintptr(symbol.st_size),
                                     names + symbol.st_name});
            }
        }
        // nameAt searches by halves and needs the symbols ordered by start.
        std::sort(m_symbols.begin(), m_symbols.end(),
                  [](const Symbol &a, const Symbol &b) { return a.start < b.start; });
    }

    QFile m_file;
    const uchar *m_bytes = nullptr;
    bool m_fixedAddresses = false;
    std::vector<Symbol> m_symbols;
};

// The load address of the program itself, whose module name dladdr gives as
// it was started (perhaps relative to a folder it has since left).
quintptr programBase()
{
    static const quintptr s_base = [] {
        quintptr base = 0;
        dl_iterate_phdr(
            [](dl_phdr_info *info, size_t, void *data) {
                *static_cast<quintptr *>(data) = quintptr(info->dlpi_addr);
                return 1; // the program comes first
            },
            &base);
        return base;
    }();
    return s_base;
}

// Read on a module's first nameless frame, kept for the process.
const char *staticSymbolName(const Dl_info &info, quintptr offset, quintptr address)
{
    // /proc/self/exe opens the running program whatever the current folder is, which a relative
    // dli_fname would not.
    const QString path = quintptr(info.dli_fbase) == programBase()
                             ? QStringLiteral("/proc/self/exe")
                             : QString::fromLocal8Bit(info.dli_fname);
    static std::mutex s_mutex;
    static std::map<QString, std::unique_ptr<ModuleSymbols>> s_modules;
    // Held while a module is read, so two threads do not read the same one twice. Entries are not
    // erased, so the answered name stays valid after the lock is released, and a module that gave
    // no symbols is not read again.
    const std::lock_guard lock(s_mutex);
    std::unique_ptr<ModuleSymbols> &module = s_modules[path];
    if (!module)
        module = std::make_unique<ModuleSymbols>(path);
    return module->nameAt(offset, address);
}

// C names such as "main" do not demangle and are shown as they are.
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
    // Stays the full address when dladdr finds no module. Otherwise the load base is taken off:
    // 0x7f0000001a2b in a module loaded at 0x7f0000000000 shows as "+0x1a2b".
    quintptr offset = quintptr(address);
    if (dladdr(address, &info) != 0) {
        offset = quintptr(address) - quintptr(info.dli_fbase);
        const char *symbol = info.dli_sname;
        if (!symbol && info.dli_fname)
            symbol = staticSymbolName(info, offset, quintptr(address));
        function = functionName(symbol);
        if (info.dli_fname)
            module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    }
    return function + QStringLiteral(" (") + module + QStringLiteral("+0x") +
           QString::number(offset, 16) + QLatin1Char(')');
}

QString frameText(int index, const QString &name)
{
    return QLatin1Char('#') + QString::number(index) + QStringLiteral("   ") + name;
}

} // namespace

// Must not be inlined: without a frame of its own, the count below would drop one caller too many.
__attribute__((noinline)) QStringList currentStackTrace(int skip, int maxFrames)
{
    // Frame 0 is this function.
    const int first = 1 + std::max(skip, 0);
    std::array<void *, s_maxDepth> addresses{};
    // The dropped frames use up places too, so they are added to the limit. With skip 1 and
    // maxFrames 3, first is 2 and wanted is 5; entries 2 to 4 become #0 to #2.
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
    // Keeps the copy below within the fixed array. A negative maxFrames gives no frames here,
    // where currentStackTrace takes it as no limit.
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
            // Bounds the memory by dropping all names at once. The iterator is set again by the
            // insert, since clearing ends the old one.
            if (m_names.size() >= s_maxKeptNames)
                m_names.clear();
            known = m_names.insert(address, frameName(frames.addresses[size_t(i)]));
        }
        // The frame number is added outside the kept name, because one address can appear at
        // different depths.
        texts.append(frameText(i, *known));
    }
    return texts;
}
