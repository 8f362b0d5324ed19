#pragma once

#include <string>
#include <string_view>

// A box's text as every target measures and draws it, so that the screen,
// printers, PDF, PNG, SVG and the metafile agree on its size:
// - a tab becomes spaces up to the next stop of eight characters, as a
//   plain-text editor shows it (a font's own tab width differs between
//   targets, and SVG viewers draw a tab as one space);
// - characters a file cannot carry (controls, unpaired surrogates, U+FFFE
//   and U+FFFF, which XML forbids) become U+FFFD.
// Returns `text` itself where nothing changes, else a view of `storage`.
std::u16string_view DisplayText(std::u16string_view text, std::u16string &storage);

// The text with the characters a file cannot carry made U+FFFD; tabs stay.
std::u16string WithoutForbiddenCharacters(std::u16string_view text);

inline constexpr int kTabStop = 8;
