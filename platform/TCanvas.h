#pragma once

#include "TFont.h"

#include <QFont>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <string_view>

struct FontExtents;
struct TLongText;

enum class TPenStyle { Solid, Dot };
enum class TBrushStyle { Solid, Clear };

// The drawing surface the diagram is drawn on, with the pen, brush, font
// and current point of a classic device context. One drawing routine serves
// the screen, the printer and the metafile through it.
//
// Rectangles take their right and bottom coordinates exclusive: a rectangle
// from (0, 0) to (10, 5) covers pixels 0..9 and 0..4.
class TCanvas
{
public:
    virtual ~TCanvas() = default;

    void SetPenColor(TColor color) { penColor = color; }
    void SetPenWidth(int width) { penWidth = width < 1 ? 1 : width; }
    void SetPenStyle(TPenStyle style) { penStyle = style; }
    void SetBrushColor(TColor color) { brushColor = color; }
    void SetBrushStyle(TBrushStyle style) { brushStyle = style; }
    // Text drawn over the background without filling it.
    void SetTransparent(bool on) { transparent = on; }
    // The box's font (face, style, colour), set up for `dpi` at `points`.
    void SetFont(const TFont &font, int dpi, int points);

    TColor PenColor() const { return penColor; }
    int PenWidth() const { return penWidth; }
    TColor BrushColor() const { return brushColor; }
    const QFont &Font() const { return font; }
    const TFont &SourceFont() const { return sourceFont; }
    TColor FontColor() const { return fontColor; }

    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // Rounded corners of `ellipseWidth` x `ellipseHeight` pixels.
    virtual void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) = 0;
    void MoveTo(int x, int y);
    virtual void LineTo(int x, int y) = 0;
    // Text with its top-left corner at (x, y), in the font's colour.
    virtual void TextOut(int x, int y, std::u16string_view text) = 0;
    // Draws a line in place of text of this size where the target shows
    // text that small as a smudge anyway; false where it does not, and the
    // caller draws the glyphs.
    virtual bool SketchText(int x, int y, QSize extent)
    {
        (void)x, (void)y, (void)extent;
        return false;
    }
    // Width and height of the text in the current font. Remembered per
    // text and font, since measuring is the dearest part of a paint.
    QSize TextExtent(std::u16string_view text) const;
    // The same, measured now and not remembered: for a text the program
    // has just been given (a new or opened box), where filling the memory
    // with a hundred thousand new texts costs more than measuring them.
    QSize NewTextExtent(std::u16string_view text) const;
    // The same from the font's table of letter widths alone, the quickest
    // way: none where the table lacks a character of the text (controls,
    // tabs and lone surrogates are never in it) or measuring is afresh.
    std::optional<QSize> LetterExtent(std::u16string_view text) const;
    // The text laid out in pieces in the current font, where it is too long
    // for Qt to lay out whole (TLongText); none where it is not. Remembered
    // per text and font like the extents.
    std::shared_ptr<const TLongText> LongText(std::u16string_view text) const;
    // Distance from the top of a text line to its base line.
    int FontAscent() const;
    // Measuring afresh every time, to check that remembering changes nothing.
    static void SetExtentCacheEnabled(bool enabled);
    static bool ExtentCacheEnabled();
    // Whether anything drawn inside this rectangle can be seen on the target.
    virtual bool Shows(int x1, int y1, int x2, int y2) const = 0;
    // The part of the target that can show anything, where the target has
    // such bounds (a screen image, a picture); none where it has not.
    virtual std::optional<QRect> ShownArea() const { return std::nullopt; }

protected:
    // Called when the current font has changed.
    virtual void FontChanged() {}

    TColor penColor = clBlack;
    int penWidth = 1;
    TPenStyle penStyle = TPenStyle::Solid;
    TColor brushColor = clWhite;
    TBrushStyle brushStyle = TBrushStyle::Solid;
    bool transparent = false;
    QFont font;
    TFont sourceFont;
    int fontDpi = 0;
    int fontPoints = 0;
    bool fontSet = false;
    mutable FontExtents *extents = nullptr; // measured texts of the current font
    TColor fontColor = clBlack;
    int currentX = 0;
    int currentY = 0;

private:
    // The current font's entry in this thread's extent cache.
    FontExtents &CachedExtents() const;
};

// Qt's font for a box font at a resolution: the pixel size is the point
// size at that resolution, rounded as the classic MulDiv does.
QFont QtFontFor(const TFont &font, int dpi, int points);
