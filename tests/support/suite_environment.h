#pragma once

// The environment every test program runs in, whether ctest starts it or a
// developer runs it directly: the zone with summer time that the date cases
// expect, a UTF-8 locale, and the offscreen platform unless one was chosen
// (the screenshot tool under Xvfb picks xcb).
namespace SuiteEnvironment {

// The zone of the program; a program that needs its own sets it from a
// static initialiser of one of its files.
extern const char *zone;

// Call first in main, before anything reads the zone or the locale.
void apply();

} // namespace SuiteEnvironment
