#pragma once

#include <string>
#include <string_view>

// Text in the system's ANSI code page, for text files without a byte-order
// mark that are not UTF-8: the code page Windows is set up with, and
// Windows-1252 (Western Europe, where the program's users are) elsewhere.
std::u16string DecodeSystemAnsi(std::string_view bytes);
