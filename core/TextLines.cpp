/*
 * Turns the raw bytes of a text file into UTF-16 lines and UTF-16 text back into UTF-8. Decode
 * picks the encoding from a byte-order mark or by trying strict UTF-8, whose failure on any byte
 * sends the whole input to the legacy decoder; SplitTextLines then cuts the result. Decoding keeps
 * no state between calls, and malformed input leads to another decoding or a replacement
 * character, not to an error for the caller.
 */
#include "TextLines.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the page is Latin-1. The five
// unassigned bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, whose upper bits give
// 0xD83D and whose low ten bits give 0xDE00.
void AppendCodePoint(std::u16string &out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(char16_t(cp));
    } else {
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes)
{
    std::u16string out;
    // Enough for any input, as no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b0 = std::uint8_t(bytes[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length;
        char32_t cp, minimum;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a lead of 0xF8 and above.
            return std::nullopt;
        }
        // A sequence cut off by the end of the input makes all of it invalid, and the check keeps
        // the loop below within the bytes.
        if (i + std::size_t(length) > bytes.size())
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto b = std::uint8_t(bytes[i + std::size_t(k)]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            // Six bits come in per byte: E2 82 AC runs through 0x2 and 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // `minimum` catches overlong forms: C0 80 gives 0, which is below the 0x80 that two bytes
        // must reach.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        AppendCodePoint(out, cp);
        i += std::size_t(length);
    }
    return out;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::u16string out;
    out.reserve(bytes.size() / 2);
    // An odd byte at the end is dropped. Surrogates are passed on unchecked, so unpaired ones can
    // reach the lines.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
        out.push_back(char16_t(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return out;
}

std::u16string Decode(std::string_view bytes, TLegacyDecoder legacy)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        if (auto utf8 = DecodeUtf8(bytes.substr(3)))
            return *utf8;
        // The mark is left out here too, so it does not show up as three stray characters in the
        // first line.
        return legacy(bytes.substr(3));
    }
    if (bytes.starts_with("\xFF\xFE"))
        return DecodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return DecodeUtf16(bytes.substr(2), true);
    // Plain ASCII is valid UTF-8 and ends here; a lone 0xE9 before a letter is not and goes to the
    // legacy page.
    if (auto utf8 = DecodeUtf8(bytes))
        return *utf8;
    return legacy(bytes);
}

} // namespace

std::u16string DecodeCp1252(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed, so without the cast bytes from 0x80 up could turn negative and miss
        // the table.
        const auto b = std::uint8_t(c);
        out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

std::vector<std::u16string> SplitTextLines(std::u16string_view text)
{
    if (const auto nul = text.find(u'\0'); nul != std::u16string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one break: in "a\r\nb" the LF is skipped and the next line starts at 3. Two LFs
        // in a row do give an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // For "a\n" start equals the size, so nothing is added; empty text gives no lines at all.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::u16string> DecodeTextLines(std::string_view bytes, TLegacyDecoder legacy)
{
    return SplitTextLines(Decode(bytes, legacy));
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600, and the extra step skips the second half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC, the reverse of the decoding above.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}
