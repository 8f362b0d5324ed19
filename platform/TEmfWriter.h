#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes an enhanced metafile: the header, then records appended in order,
// then the end-of-file record. Coordinates are in the reference device's
// pixels at `dpi`; the header's frame is given in those pixels too.
class TEmfWriter
{
public:
    struct Rect
    {
        std::int32_t left, top, right, bottom;
    };

    enum : std::uint32_t {
        EMR_HEADER = 1,
        EMR_EOF = 14,
        EMR_SETBKMODE = 18,
        EMR_SETTEXTALIGN = 22,
        EMR_SETTEXTCOLOR = 24,
        EMR_MOVETOEX = 27,
        EMR_SELECTOBJECT = 37,
        EMR_CREATEPEN = 38,
        EMR_CREATEBRUSHINDIRECT = 39,
        EMR_DELETEOBJECT = 40,
        EMR_RECTANGLE = 43,
        EMR_ROUNDRECT = 44,
        EMR_LINETO = 54,
        EMR_EXTCREATEFONTINDIRECTW = 82,
        EMR_EXTTEXTOUTW = 84,
    };

    explicit TEmfWriter(int dpi);

    void SetBkMode(bool transparent);
    // Text is placed by its base line: every reader agrees on where that is,
    // while the top of a line depends on the reader's idea of the ascent.
    void SetTextAlignBaselineLeft();
    void SetTextColor(std::uint32_t colorref);
    void CreatePen(std::uint32_t handle, bool dotted, std::int32_t width, std::uint32_t colorref);
    void CreateBrush(std::uint32_t handle, bool hollow, std::uint32_t colorref);
    struct LogFont
    {
        std::int32_t height; // negative: character height in pixels
        std::int32_t weight;
        bool italic, underline, strikeOut;
        std::uint8_t charset;
        std::uint8_t pitchAndFamily;
        std::u16string face;
    };
    void CreateFont(std::uint32_t handle, const LogFont &font);
    void SelectObject(std::uint32_t handle);
    void DeleteObject(std::uint32_t handle);
    void Rectangle(const Rect &box);
    void RoundRect(const Rect &box, std::int32_t cornerWidth, std::int32_t cornerHeight);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // Text with its top-left at (x, y); `advances` holds one entry per code unit.
    void TextOut(std::int32_t x, std::int32_t y, std::u16string_view text,
                 const std::vector<std::int32_t> &advances, const Rect &bounds);

    // The whole file: header (bounds and frame from `frame`), records, end.
    // `handles` is one more than the highest object handle used.
    std::string Finish(const Rect &frame, std::uint16_t handles) const;

private:
    void Begin(std::uint32_t type, std::uint32_t size);
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(std::uint32_t(value)); }
    void U16(std::uint16_t value);
    void U8(std::uint8_t value) { records.push_back(char(value)); }
    void F32(float value);
    void RectL(const Rect &r);

    int dpi;
    std::string records;
    std::uint32_t recordCount = 0;
};
