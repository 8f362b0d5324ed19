#pragma once

#include <filesystem>
#include <string>

// A file name handed over as UTF-8. Built through char8_t so that Windows,
// whose narrow file names follow the ANSI code page, opens the same file
// with umlauts and other characters as Linux does.
inline std::filesystem::path PathFromUtf8(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
