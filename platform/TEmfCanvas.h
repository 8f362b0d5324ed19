#pragma once

#include "TCanvas.h"
#include "TEmfWriter.h"

#include <optional>
#include <tuple>

// A canvas that records what is drawn as enhanced-metafile records: pens,
// brushes and fonts are created as they change, texts are real text records
// in their fonts, measured with Qt's metrics at the metafile's resolution.
class TEmfCanvas : public TCanvas
{
public:
    explicit TEmfCanvas(int dpi);

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, std::u16string_view text) override;
    bool Shows(int, int, int, int) const override { return true; }

    // The file, framed by `frame` (in the metafile's pixels).
    std::string Finish(const TEmfWriter::Rect &frame) const;

private:
    void UsePen();
    void UseBrush();
    void UseFont();
    void WriteText(int x, int y, std::u16string_view text, const TEmfWriter::Rect &bounds);
    // Creates the object in the free one of its two slots, selects it and
    // deletes the one it replaces.
    void Replace(std::uint32_t &slot, std::uint32_t first);

    TEmfWriter writer;
    std::optional<std::tuple<TColor, int, TPenStyle>> pen;
    std::optional<std::pair<TColor, TBrushStyle>> brush;
    std::optional<QString> fontKey;
    std::optional<TColor> textColor;
    std::optional<bool> bkTransparent;
    std::uint32_t penSlot = 0, brushSlot = 0, fontSlot = 0;
    int currentMoveX = 0, currentMoveY = 0;
    bool moved = false;
};
