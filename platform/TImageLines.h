#pragma once

#include <QRect>
#include <QRgb>

#include <optional>

class QImage;
class QPainter;

// Smoothed lines one pixel wide, written straight into the pixels of a
// 32-bit image. Qt hands each pixel of a smoothed line to a blend call of
// its own: the long slanted connectors of a large diagram took a third of
// a paint that way. Level and upright lines come out exactly as Qt fills
// them; a slanted line as Qt smooths it, each pixel shaded by how much of
// it the line covers.
//
// A line runs from the centre of its first pixel to the centre of its
// last, as the canvas's lines do; ends are cut square.
class TImageLines
{
public:
    // The painter's target, where it may be written into directly: a
    // 32-bit image (opaque or premultiplied) drawn on unscaled, with
    // plain source-over painting and at most a rectangle as its clip.
    // `bounds` is the canvas's visible part; nothing is drawn outside it.
    static std::optional<TImageLines> On(QPainter &painter, const QRect &bounds);

    void Line(int x1, int y1, int x2, int y2, QRgb colour);

private:
    TImageLines(QImage &image, const QRect &clip);
    void Level(int x1, int x2, int y, QRgb colour);
    void Upright(int x, int y1, int y2, QRgb colour);
    void Slanted(int x1, int y1, int x2, int y2, QRgb colour);
    void Blend(int x, int y, QRgb colour, int coverage);
    QRgb *Row(int y) const;

    uchar *bits;
    qsizetype stride;
    QRect clip; // within the image
};
