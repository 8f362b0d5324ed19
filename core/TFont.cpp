/*
 * Keeps a font's point size and pixel height in step: each setter stores one value and derives the
 * other at the font's resolution.
 */
#include "TFont.h"

#include <cmath>
#include <limits>

namespace {

// Rounds halves away from zero and clamps to the int32 range; NaN fails the first comparison and
// gives the lower limit.
std::int32_t RoundToInt32(double value)
{
    const double rounded = std::round(value);
    // Kept symmetric so that the callers' negation cannot overflow.
    if (!(rounded >= -std::numeric_limits<std::int32_t>::max()))
        return -std::numeric_limits<std::int32_t>::max();
    if (rounded > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(rounded);
}

} // namespace

void TFont::SetPixelsPerInch(std::int32_t ppi)
{
    pixelsPerInch = ppi;
    SetHeight(height);
}

void TFont::SetSize(std::int32_t points)
{
    size = points;
    // 8 points at 96 ppi: 10.67 rounds to 11, stored as -11.
    height = -RoundToInt32(double(points) * pixelsPerInch / 72.0);
}

void TFont::SetHeight(std::int32_t pixels)
{
    height = pixels;
    size = pixelsPerInch == 0 ? 0 : -RoundToInt32(double(pixels) * 72.0 / pixelsPerInch);
}

TFont DefaultIdeeFont(std::int32_t screenPpi)
{
    TFont font;
    font.SetPixelsPerInch(screenPpi);
    font.SetHeight(-11);
    return font;
}
