#pragma once

// The process's local time zone, named once at start-up.
namespace LocalZone {

// Names the system's zone file in TZ when TZ is unset. Without TZ the C
// library looks at /etc/localtime again at every local-time conversion, and
// Qt asks it afresh for each one; with the file named it reads it once. The
// zone is the same either way. A TZ that is set, even empty, is kept. Call
// first in main, before any thread starts.
void pinSystemZone();

} // namespace LocalZone
