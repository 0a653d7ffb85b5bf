#pragma once

// Run on every connection opened, read-only ones too: a page cache of 32 MiB
// instead of SQLite's 2 MiB. The pricing loads look up a cart's products,
// rules and promotions all over a catalogue file; with the default most of
// those pages came back through a system call on every call.
namespace SqlitePageCache {
const char *statement();
} // namespace SqlitePageCache
