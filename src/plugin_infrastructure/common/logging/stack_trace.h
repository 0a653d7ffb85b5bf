#pragma once

#include <QHash>
#include <QStringList>

#include <array>

// The call stack of the calling thread, one frame a line, innermost first, in
// the form "#<n>   <function> (<module>+0x<offset>)". Module and offset are what
// addr2line needs when the binary exports no symbol names.
// skip drops that many frames above the caller of this function (1 drops the
// caller itself); maxFrames limits the answer, -1 for all.
QStringList currentStackTrace(int skip = 0, int maxFrames = -1);

// Return addresses of a call stack, innermost first, to be named later (and on
// another thread) by StackFrameNames.
struct RawStackFrames {
    static constexpr int capacity = 8;
    std::array<void *, capacity> addresses{};
    int count = 0;
};

// The frames currentStackTrace(skip, maxFrames) would name, as addresses;
// maxFrames is at most RawStackFrames::capacity.
RawStackFrames captureStackFrames(int skip, int maxFrames);

// Names raw frames in currentStackTrace's form. Each address's name is kept:
// finding it walks the module's symbol table and demangles. For one thread.
class StackFrameNames {
public:
    QStringList texts(const RawStackFrames &frames);

private:
    QHash<quintptr, QString> m_names;
};
