#pragma once

#include "TCanvas.h"

#include <QRect>

#include <optional>
#include <tuple>

class QPainter;

// A canvas on a QPainter: the screen image, a printer page, a PDF.
class TPainterCanvas : public TCanvas
{
public:
    // `bounds` is the visible part of the target in its coordinates.
    // `smooth` draws shapes and lines anti-aliased (the screen, pictures);
    // printers and PDFs take the exact vector shapes.
    TPainterCanvas(QPainter &painter, const QRect &bounds, bool smooth = false);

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
    bool smooth;
    // The pen and brush last handed to the painter.
    using PenKey = std::tuple<TColor, int, TPenStyle, bool, TColor, TBrushStyle>;
    std::optional<PenKey> applied;
};
