#pragma once

#include "TCanvas.h"
#include "TImageLines.h"

#include <QRect>

#include <optional>
#include <tuple>

class QPainter;
struct TLongText;

// What a painter canvas smooths: nothing on printers and in PDF (exact
// vector shapes), everything on the screen and in pictures, and only the
// boxes while they are dragged (their corners cost next to nothing, smoothed
// connectors would slow the preview down). Straight edges of boxes and
// frames stay crisp either way.
enum class TSmoothing { None, BoxesOnly, All };

// A canvas on a QPainter: the screen image, a printer page, a PDF, a picture.
class TPainterCanvas : public TCanvas
{
public:
    // `bounds` is the visible part of the target in its coordinates.
    TPainterCanvas(QPainter &painter, const QRect &bounds, TSmoothing smoothing = TSmoothing::None);

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, std::u16string_view text) override;
    bool Shows(int x1, int y1, int x2, int y2) const override;
    // A view of the sheet: text lines lower than kSmallestGlyphLine pixels
    // are drawn as a line of the text's and the fill's mixed colour, which
    // is what glyphs that small look like, at a fraction of the cost.
    // Pictures, prints and PDFs always get the glyphs.
    void SetSketchesTinyText(bool on) { sketchesTinyText = on; }
    bool SketchText(int x, int y, QSize extent) override;
    static constexpr int kSmallestGlyphLine = 5;
    std::optional<QRect> ShownArea() const override { return bounds; }

protected:
    void FontChanged() override;

private:
    class DeviceSpace;

    // `deviceWidth`: the pen that wide in device pixels, for drawing in
    // device space; 0 for the pen's own width.
    void UsePenAndBrush(bool forLine = false, int deviceWidth = 0);
    bool DrawsBoxFromCorners() const;
    bool DrawBoxFromCorners(int x1, int y1, int x2, int y2, qreal rx, qreal ry);
    void UseDevicePen(int w);
    qreal Ratio() const;
    bool OnDeviceGrid() const;
    bool OnRaster() const;
    bool FillsAsRectangle() const;
    bool DrawsLineIntoImage() const;
    int ToDevice(int logical) const;
    int DevicePen() const;
    QRect PenCovers(int x1, int y1, int x2, int y2) const;
    std::u16string_view ShownPart(std::u16string_view text, qreal &from) const;
    void DrawShownPieces(const TLongText &laidOut, int x, int baseline, std::u16string_view text);
    void DrawRun(qreal x, qreal baseline, const QString &run);
    QRect DevicePixels(const QRect &logical) const;
    bool FillsWholly(int x1, int y1, int x2, int y2);
    void RectangleOnDeviceGrid(int x1, int y1, int x2, int y2);
    void StraightLineOnDevice(int x, int y);
    void RoundRectOnDeviceGrid(int x1, int y1, int x2, int y2, qreal rx, qreal ry);

    QPainter &painter;
    QRect bounds;
    TSmoothing smoothing;
    bool sketchesTinyText = false;
    // The target's pixels where smoothed lines may be written into them
    // directly; the painter's clip is taken as it is when the canvas is made.
    std::optional<TImageLines> imageLines;
    // The pen and brush last handed to the painter, and its device width.
    using PenKey = std::tuple<TColor, int, TPenStyle, bool, TColor, TBrushStyle, int>;
    std::optional<PenKey> applied;
};
