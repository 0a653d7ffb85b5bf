#pragma once

#include <QString>

// Lets stock libserialport open, configure, read and write a pseudo-terminal:
// the test program carries interposed lstat/readlink (a virtual tty entry for
// /sys/class/tty/pts/*) and ioctl (modem bits kept per pty descriptor, which
// a pty refuses). Linked into the scale tests and benchmark only.
namespace PtySerial {

// TIOCM_* bits last set on an open descriptor of this slave; -1 when none.
int modemBits(const QString &slavePath);

} // namespace PtySerial
