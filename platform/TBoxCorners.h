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
// Everything is in the target's device pixels, so that at any scale all
// four edges are equally wide and the corners meet them exactly: the
// painter must draw in device pixels (its scale undone by the caller).
class TBoxCorners
{
public:
    // In device pixels.
    struct TLook
    {
        int penWidth = 1;
        qreal radiusX = 0; // of the outline, the middle of the pen
        qreal radiusY = 0;
        TColor penColor = 0;
        TColor brushColor = 0;
        bool filled = true;
    };

    // `outer`: the device pixels the box covers, its pen included. False
    // when the box cannot be drawn this way (too small for its corners, or
    // corners too large to keep as a picture); nothing is drawn then.
    static bool Draw(QPainter &painter, const QRect &outer, const TLook &look);

private:
    static const QImage &Corners(const TLook &look, int blockX, int blockY);
};
