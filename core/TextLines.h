#pragma once

#include <string>
#include <string_view>
#include <vector>

// Windows-1252, the ANSI code page of Western European Windows.
std::u16string DecodeCp1252(std::string_view bytes);

// Decodes text in the system's 8-bit code page.
using TLegacyDecoder = std::u16string (*)(std::string_view bytes);

// The lines of a text file as the text import reads them. A byte-order mark
// selects UTF-8, UTF-16LE or UTF-16BE; without one the bytes are UTF-8 when
// they are valid UTF-8 and in the `legacy` code page otherwise. Lines end at
// CR LF, a lone CR or a lone LF; a NUL ends the text; a line break at the
// very end adds no empty line.
std::vector<std::u16string> DecodeTextLines(std::string_view bytes, TLegacyDecoder legacy = DecodeCp1252);

// Splits decoded text into lines by the same rules.
std::vector<std::u16string> SplitTextLines(std::u16string_view text);

// The most text a paste or an import takes, in UTF-16 units from the
// clipboard and in bytes from a file: a million lines of outline fit many
// times; more is refused before anything changes.
inline constexpr std::size_t kMaxImportText = std::size_t(32) << 20;

// UTF-8 of UTF-16 text (unpaired surrogates become U+FFFD).
std::string ToUtf8(std::u16string_view text);
