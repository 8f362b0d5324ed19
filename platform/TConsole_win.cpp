#include "TConsole.h"

#include <windows.h>

#include <cstdio>

namespace {

// A handle that leads somewhere: a console, a file or a pipe the starter gave.
bool Leads(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void UseStartingConsole()
{
    const bool out = Leads(STD_OUTPUT_HANDLE), err = Leads(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
    // Our messages are UTF-8 (the manifest makes it the code page).
    SetConsoleOutputCP(CP_UTF8);
}

void UseWindowlessPlatform()
{
}
