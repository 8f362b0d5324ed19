#pragma once

#include <string>
#include <string_view>

// A room carries texts as well-formed Unicode only: a lone surrogate would
// arrive at the others as U+FFFD while the writer kept it, and the copies
// would differ for good. So the program shares the well-formed text and
// shows it too.
inline bool IsWellFormed(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            return false;
    }
    return true;
}

// `text` with every lone surrogate replaced by U+FFFD.
inline std::u16string MadeWellFormed(std::u16string_view text)
{
    std::u16string made(text);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const char16_t unit = made[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < made.size() && made[i + 1] >= 0xDC00 && made[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            made[i] = u'\uFFFD';
    }
    return made;
}
