/*
 * Builds the metafile in memory as little-endian bytes. Each drawing call appends one record,
 * opened by Begin with its type and full size, and the fields written after it must add up to
 * exactly that size, or a reader misses the start of the next record. Finish writes the header
 * last in time but first in the file, since the total size and record count are known only then.
 * It leaves the collected records unchanged.
 */
#include "TEmfWriter.h"

#include <bit>
#include <cmath>

namespace {

// The header with both extensions (pixel format, micrometres), then the description.
constexpr std::uint32_t kHeaderSize = 108;
// The explicit length keeps the embedded zeros, at which a plain literal would end: 19 + 1 + 8 + 2
// units and the literal's own terminator make 31.
const std::u16string kDescription(u"Norvane Ordanix 1.0\0Diagramm\0\0", 31);

void Put32(std::string &out, std::uint32_t value)
{
    // Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void Put16(std::string &out, std::uint16_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

std::uint32_t Padded(std::uint32_t bytes)
{
    // Rounds up to a multiple of 4, as records must be aligned: 5 gives 8, 8 stays 8.
    return (bytes + 3) & ~3u;
}

} // namespace

TEmfWriter::TEmfWriter(int dpi)
    : dpi(dpi)
{
}

void TEmfWriter::U32(std::uint32_t value)
{
    Put32(records, value);
}

void TEmfWriter::U16(std::uint16_t value)
{
    Put16(records, value);
}

void TEmfWriter::F32(float value)
{
    U32(std::bit_cast<std::uint32_t>(value));
}

void TEmfWriter::RectL(const Rect &r)
{
    I32(r.left);
    I32(r.top);
    I32(r.right);
    I32(r.bottom);
}

void TEmfWriter::Begin(std::uint32_t type, std::uint32_t size)
{
    // The size counts these two fields as well: a record with one value has 12 bytes, one with a
    // rectangle 24.
    U32(type);
    U32(size);
    ++recordCount;
}

void TEmfWriter::SetBkMode(bool transparent)
{
    Begin(EMR_SETBKMODE, 12);
    U32(transparent ? 1 : 2);
}

void TEmfWriter::SetTextAlignBaselineLeft()
{
    Begin(EMR_SETTEXTALIGN, 12);
    U32(24); // TA_BASELINE | TA_LEFT | TA_NOUPDATECP
}

void TEmfWriter::SetTextColor(std::uint32_t colorref)
{
    Begin(EMR_SETTEXTCOLOR, 12);
    U32(colorref);
}

void TEmfWriter::CreatePen(std::uint32_t handle, bool dotted, std::int32_t width, std::uint32_t colorref)
{
    Begin(EMR_CREATEPEN, 28);
    U32(handle);
    U32(dotted ? 2 : 0); // PS_DOT or PS_SOLID
    I32(width);
    // The record holds the pen width as a point, of which only x counts.
    I32(0);
    U32(colorref);
}

void TEmfWriter::CreateBrush(std::uint32_t handle, bool hollow, std::uint32_t colorref)
{
    Begin(EMR_CREATEBRUSHINDIRECT, 24);
    U32(handle);
    U32(hollow ? 1 : 0); // BS_NULL or BS_SOLID
    U32(colorref);
    U32(0);
}

void TEmfWriter::CreateFont(std::uint32_t handle, const LogFont &font)
{
    Begin(EMR_EXTCREATEFONTINDIRECTW, 104);
    U32(handle);
    I32(font.height);
    I32(0); // width
    I32(0); // escapement
    I32(0); // orientation
    I32(font.weight);
    U8(font.italic);
    U8(font.underline);
    U8(font.strikeOut);
    U8(font.charset);
    U8(0); // out precision
    U8(0); // clip precision
    U8(0); // quality
    U8(font.pitchAndFamily);
    // The name field has a fixed 32 units. At most 31 are copied, so a longer name is cut and a
    // zero still ends it.
    for (std::size_t i = 0; i < 32; ++i)
        U16(i < 31 && i < font.face.size() ? std::uint16_t(font.face[i]) : 0);
}

void TEmfWriter::SelectObject(std::uint32_t handle)
{
    Begin(EMR_SELECTOBJECT, 12);
    U32(handle);
}

void TEmfWriter::DeleteObject(std::uint32_t handle)
{
    Begin(EMR_DELETEOBJECT, 12);
    U32(handle);
}

void TEmfWriter::Rectangle(const Rect &box)
{
    Begin(EMR_RECTANGLE, 24);
    RectL(box);
}

void TEmfWriter::RoundRect(const Rect &box, std::int32_t cornerWidth, std::int32_t cornerHeight)
{
    Begin(EMR_ROUNDRECT, 32);
    RectL(box);
    I32(cornerWidth);
    I32(cornerHeight);
}

void TEmfWriter::MoveTo(std::int32_t x, std::int32_t y)
{
    Begin(EMR_MOVETOEX, 16);
    I32(x);
    I32(y);
}

void TEmfWriter::LineTo(std::int32_t x, std::int32_t y)
{
    Begin(EMR_LINETO, 16);
    I32(x);
    I32(y);
}

void TEmfWriter::TextOut(std::int32_t x, std::int32_t y, std::u16string_view text,
                         const std::vector<std::int32_t> &advances, const Rect &bounds)
{
    // The bytes before the string, type and size included. Three characters take 6 bytes, padded
    // to 8, so the advances start at 84 and the record has 96 bytes.
    constexpr std::uint32_t kFixed = 76;
    const auto chars = std::uint32_t(text.size());
    const std::uint32_t stringBytes = Padded(chars * 2);
    const std::uint32_t offDx = kFixed + stringBytes;
    Begin(EMR_EXTTEXTOUTW, offDx + chars * 4);
    RectL(bounds);
    U32(1); // GM_COMPATIBLE
    F32(0);
    F32(0);
    I32(x);
    I32(y);
    U32(chars);
    U32(kFixed);
    U32(0); // options
    // An empty clip rectangle, as the options ask for no clipping.
    RectL({0, 0, -1, -1});
    U32(offDx);
    for (char16_t unit : text)
        U16(std::uint16_t(unit));
    // Fills the gap up to offDx, where the reader looks for the advances.
    for (std::uint32_t i = chars * 2; i < stringBytes; ++i)
        U8(0);
    // A list that is too short is filled up with zeros, so the record keeps its announced size.
    for (std::uint32_t i = 0; i < chars; ++i)
        I32(i < advances.size() ? advances[i] : 0);
}

std::string TEmfWriter::Finish(const Rect &frame, std::uint16_t handles) const
{
    const std::uint32_t descriptionBytes = std::uint32_t(kDescription.size() * 2);
    // The 31 units take 62 bytes, padded to 64, so the header has 172 bytes.
    const std::uint32_t headerBytes = kHeaderSize + Padded(descriptionBytes);
    const std::uint32_t eofBytes = 20;
    const auto total = std::uint32_t(headerBytes + records.size() + eofBytes);

    // A reference device of A4 at the metafile's resolution.
    const std::int32_t deviceWidth = std::int32_t(std::lround(210.0 * dpi / 25.4));
    // At 96 dpi the device measures 794 by 1123 pixels.
    const std::int32_t deviceHeight = std::int32_t(std::lround(297.0 * dpi / 25.4));
    // At 96 dpi, 96 pixels are one inch and give 2540.
    auto hundredthsOfMm = [this](std::int32_t pixels) {
        return std::int32_t(std::lround(pixels * 2540.0 / dpi));
    };

    std::string out;
    out.reserve(total);
    Put32(out, EMR_HEADER);
    Put32(out, headerBytes);
    // Right and bottom of a Rect lie just outside it, so a frame from 0 to 100 has the bounds 0 to
    // 99, while the physical frame below keeps the full 100.
    for (std::int32_t v : {frame.left, frame.top, frame.right - 1, frame.bottom - 1})
        Put32(out, std::uint32_t(v)); // bounds, inclusive
    for (std::int32_t v : {hundredthsOfMm(frame.left), hundredthsOfMm(frame.top),
                           hundredthsOfMm(frame.right), hundredthsOfMm(frame.bottom)})
        Put32(out, std::uint32_t(v)); // frame, 0.01 mm
    Put32(out, 0x464D4520);           // " EMF"
    Put32(out, 0x00010000);
    Put32(out, total);
    // The header and the end record do not pass through Begin, hence the 2.
    Put32(out, recordCount + 2);
    Put16(out, handles);
    Put16(out, 0);
    // Counted in characters, not bytes; the offset after it points right behind the fixed header.
    Put32(out, std::uint32_t(kDescription.size()));
    Put32(out, kHeaderSize);
    Put32(out, 0); // palette entries
    Put32(out, std::uint32_t(deviceWidth));
    Put32(out, std::uint32_t(deviceHeight));
    Put32(out, 210);
    Put32(out, 297);
    Put32(out, 0); // no pixel format
    Put32(out, 0);
    Put32(out, 0); // not OpenGL
    // The device size once more, in micrometres.
    Put32(out, 210000);
    Put32(out, 297000);
    for (char16_t unit : kDescription)
        Put16(out, std::uint16_t(unit));
    // Brings the 170 bytes written so far to the announced 172.
    while (out.size() < headerBytes)
        out.push_back('\0');

    out += records;

    Put32(out, EMR_EOF);
    Put32(out, eofBytes);
    // No palette entries, then their offset. The record closes by repeating its size, which makes
    // 8 + 4 + 4 + 4 = 20 bytes.
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, eofBytes);
    return out;
}
