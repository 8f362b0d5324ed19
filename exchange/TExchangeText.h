#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// Small conversions every format needs.

// A label as one box line: each line break (CR LF, CR, LF, the Unicode line
// and paragraph separators) becomes a space, counted in `joined`.
std::u16string OneLine(const QString &label, int &joined);

// The text with what XML 1.0 cannot hold (control characters but tab, line
// feed and carriage return; unpaired surrogates; U+FFFE, U+FFFF) replaced
// by U+FFFD, so that every writer's output is well-formed.
QString XmlSafe(std::u16string_view text);

// "#rrggbb" (or "#rgb", "rrggbb" without the mark); nothing where it is none.
std::optional<std::uint32_t> ParseHexColour(QString text);
// "#rrggbb" for 0xRRGGBB.
QString HexColour(std::uint32_t rgb);

// A number in the C locale, shortest form; 0 for one that is not finite.
QString Number(double value);

// draw.io and yEd count pixels at 96 to the inch.
constexpr double kPixelsPerMm = 96 / 25.4;
// `mm` as such pixels, to 1/10,000.
QString Pixels(double mm);

// The number `text` holds (0 where it is not finite); nothing where it
// holds none.
std::optional<double> NumberIn(QStringView text);
// A font size as a box takes it: whole points, above 0 and below 1,000.
std::optional<int> FontSizeOf(double points);
