/*
 * Hands the command line to runTerminal() and returns its result.
 */
#include "startup/terminal_main.h"

int main(int argc, char **argv)
{
    return runTerminal(argc, argv);
}
