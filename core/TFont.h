#pragma once

#include <cstdint>
#include <string>

// A colour as the project file holds it: 0x00BBGGRR for an RGB colour, or a
// system colour with high byte 0xFF and its index in the low byte.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clWindowText = std::int32_t(0xFF000008u);

// Style bits of a font, as stored in the project file.
enum TFontStyle : std::uint8_t {
    fsBold = 1 << 0,
    fsItalic = 1 << 1,
    fsUnderline = 1 << 2,
    fsStrikeOut = 1 << 3,
};

// The font object a box owns: what the project file stores of a font.
// The size in points and the height in pixels are kept together; the height
// follows from the size at the font's own resolution.
class TFont
{
public:
    std::u16string Name = u"Tahoma";
    std::uint8_t Charset = 1; // the default character set
    TColor Color = clWindowText;
    std::uint8_t Pitch = 0; // 0 default, 1 variable, 2 fixed
    std::uint8_t Style = 0; // TFontStyle bits

    std::int32_t PixelsPerInch() const { return pixelsPerInch; }
    std::int32_t Size() const { return size; }
    std::int32_t Height() const { return height; }

    // Keeps the height in pixels and recomputes the size.
    void SetPixelsPerInch(std::int32_t ppi);
    // height = -round(size x ppi / 72)
    void SetSize(std::int32_t points);
    // size = -round(height x 72 / ppi)
    void SetHeight(std::int32_t pixels);

    bool operator==(const TFont &) const = default;

private:
    std::int32_t pixelsPerInch = 96;
    std::int32_t size = 8;
    std::int32_t height = -11;
};

// The font of new boxes at start: Tahoma, 11 pixels high on the screen.
TFont DefaultIdeeFont(std::int32_t screenPpi);
