#pragma once

#include <QStringList>

// The call stack of the calling thread, one frame a line, innermost first, in
// the form "#<n>   <function> (<module>+0x<offset>)". Module and offset are what
// addr2line needs when the binary exports no symbol names.
// skip drops that many frames above the caller of this function (1 drops the
// caller itself); maxFrames limits the answer, -1 for all.
QStringList currentStackTrace(int skip = 0, int maxFrames = -1);
