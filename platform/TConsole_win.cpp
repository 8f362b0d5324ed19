#include "TConsole.h"

#include <QString>
#include <QtGlobal>

#include <windows.h>

#include <cstdio>
#include <io.h>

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
    // A program started from a console attaches to it, and Qt would
    // print its warnings there ("SetProcessDpiAwarenessContext() failed"
    // where the manifest has set the awareness already).
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        OutputDebugStringW(reinterpret_cast<const wchar_t *>((message + QLatin1Char('\n')).utf16()));
    });
}

void WriteOut(bool toError, const QString &text)
{
    std::FILE *stream = toError ? stderr : stdout;
    std::fflush(stream);
    const HANDLE handle = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // freopen("CONOUT$") above leaves the standard handle unset; the
    // stream's own handle is the console then.
    const HANDLE console = GetConsoleMode(handle, &mode) ? handle
        : reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        DWORD written = 0;
        WriteConsoleW(console, text.utf16(), DWORD(text.size()), &written, nullptr);
        return;
    }
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

void UseWindowlessPlatform()
{
}
