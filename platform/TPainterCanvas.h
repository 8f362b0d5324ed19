#pragma once

#include "TCanvas.h"

#include <QRect>

#include <optional>
#include <tuple>

class QPainter;

// How much a painter canvas smooths: nothing (printers, PDF: exact vector
// shapes), its connectors and arrowheads (the screen, where box outlines
// stay crisp and cheap), or everything (pictures).
enum class TSmoothing { None, Lines, All };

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

protected:
    void FontChanged() override;

private:
    void UsePenAndBrush(bool forLine = false);

    QPainter &painter;
    QRect bounds;
    TSmoothing smoothing;
    // The pen and brush last handed to the painter.
    using PenKey = std::tuple<TColor, int, TPenStyle, bool, TColor, TBrushStyle>;
    std::optional<PenKey> applied;
};
