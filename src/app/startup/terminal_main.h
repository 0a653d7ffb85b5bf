#pragma once

// The terminal's whole process, from the zone to the end of the event loop:
// qivpos's main is this call, and the exit code is the event loop's.
int runTerminal(int argc, char **argv);
