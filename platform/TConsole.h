#pragma once

#include <QString>

// Where --help, --version and the command line's errors go. On Windows a
// program with a window starts without a console of its own; its output goes
// to the console it was started from, when its standard handles lead nowhere.
// Elsewhere standard output is already the terminal's.
// There Qt's own warnings go to the debugger's output, not to the user.
void UseStartingConsole();

// Writes `text` to standard output or error as the reader sees it right:
// into a Windows console as wide characters (its code page may not be
// UTF-8), into a pipe or file as UTF-8.
void WriteOut(bool toError, const QString &text);

// Before the application object: the platform a command-line export draws
// on without showing a window. On Linux Qt's offscreen platform, also where
// DISPLAY names a server that is gone (a stale ssh, cron or sudo session);
// on Windows the system's own, which needs no visible window and has the
// system's fonts. A platform asked for by name is used instead.
void UseWindowlessPlatform();
