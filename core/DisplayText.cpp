#include "DisplayText.h"

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsHigh(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLow(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether the unit at `i` (not a tab) has no place in a file: a control, a
// surrogate without its partner, U+FFFE or U+FFFF.
bool Forbidden(std::u16string_view text, std::size_t i)
{
    const char16_t c = text[i];
    if (c < 0x20)
        return true;
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (IsHigh(c))
        return i + 1 >= text.size() || !IsLow(text[i + 1]);
    if (IsLow(c))
        return i == 0 || !IsHigh(text[i - 1]);
    return false;
}

bool IsClean(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0xD800)
            continue; // most text: no tab, control or surrogate
        if (c == u'\t' || Forbidden(text, i))
            return false;
    }
    return true;
}

} // namespace

std::u16string_view DisplayText(std::u16string_view text, std::u16string &storage)
{
    if (IsClean(text))
        return text;
    storage.clear();
    std::size_t column = 0; // characters so far; a surrogate pair is one
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\t') {
            const std::size_t spaces = kTabStop - column % kTabStop;
            storage.append(spaces, u' ');
            column += spaces;
            continue;
        }
        storage += Forbidden(text, i) ? kReplacement : c;
        if (!IsLow(c) || i == 0 || !IsHigh(text[i - 1]))
            ++column;
    }
    return storage;
}

std::u16string WithoutForbiddenCharacters(std::u16string_view text)
{
    std::u16string clean(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != u'\t' && Forbidden(text, i))
            clean[i] = kReplacement;
    return clean;
}
