#pragma once

// Where --help, --version and the command line's errors go. On Windows a
// program with a window starts without a console of its own; its output goes
// to the console it was started from, when its standard handles lead nowhere.
// Elsewhere standard output is already the terminal's.
void UseStartingConsole();
