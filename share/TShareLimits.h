#pragma once

#include <cstddef>
#include <cstdint>

// What the program takes from a room. Anything beyond is left out, so that
// no other copy, however it was made, can put into this one what the
// program itself could not hold, draw or save.
namespace TShareLimits {

// A box's text, in UTF-16 code units (what a diagram import takes too).
inline constexpr std::size_t kText = 1000000;
// Coordinates in mm: a kilometre either way is far beyond any sheet.
inline constexpr double kCoordinate = 1e6;
inline constexpr std::size_t kFontName = 255;
inline constexpr std::int32_t kFontPoints = 4096;
inline constexpr std::int32_t kFontPixelsPerInch = 9600;
// Lengths of the settings in mm and the arrowheads' angle in degrees, as
// the side panel's fields take them.
inline constexpr double kSettingMillimetres = 1000;
inline constexpr double kSettingAngle = 90;

} // namespace TShareLimits
