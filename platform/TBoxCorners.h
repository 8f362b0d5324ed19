#pragma once

#include "TCanvas.h"

#include <QImage>
#include <QRect>

class QPainter;

// Draws smoothed rounded boxes onto a raster image cheaply: the straight
// edges and the filling are plain rectangles, only the four corners are
// smoothed, and those come from a small picture made once per look (radii,
// pen width, colours, pixel ratio) and kept for the next paints.
//
// The box's pixels are those of a pen of width `penWidth` centred on the
// outline of pixels x1..x2-1, y1..y2-1, as a device-context pen draws them.
class TBoxCorners
{
public:
    struct TLook
    {
        int penWidth = 1;
        qreal radiusX = 0; // of the outline, before the pen's half width
        qreal radiusY = 0;
        TColor penColor = 0;
        TColor brushColor = 0;
        bool filled = true;
    };

    // False when the box cannot be drawn this way (too small for its
    // corners, or corners too large to keep as a picture); nothing is drawn.
    static bool Draw(QPainter &painter, const QRect &pixels, const TLook &look);

private:
    static const QImage &Corners(const TLook &look, int blockX, int blockY, qreal ratio);
};
