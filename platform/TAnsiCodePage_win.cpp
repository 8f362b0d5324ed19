#include "TAnsiCodePage.h"

#include "TextLines.h"

#include <windows.h>

#include <climits>

namespace {

// The system's own ANSI code page. GetACP() would answer UTF-8, which the
// manifest makes the program's code page; old files follow the system's.
UINT SystemAnsiCodePage()
{
    DWORD codePage = 0;
    if (GetLocaleInfoEx(LOCALE_NAME_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(&codePage), sizeof(codePage) / sizeof(WCHAR))
        == 0)
        return 1252;
    return codePage;
}

} // namespace

std::u16string DecodeSystemAnsi(std::string_view bytes)
{
    const UINT codePage = SystemAnsiCodePage();
    // 1252 decodes as on Linux; so does a code page Windows cannot convert.
    if (codePage == 1252 || codePage == CP_UTF8 || bytes.empty() || bytes.size() > std::size_t(INT_MAX))
        return DecodeCp1252(bytes);
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (length <= 0)
        return DecodeCp1252(bytes);
    std::u16string text(std::size_t(length), u'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), reinterpret_cast<LPWSTR>(text.data()), length);
    return text;
}
