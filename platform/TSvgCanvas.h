#pragma once

#include "TCanvas.h"

#include <QRect>
#include <QString>

// A canvas that writes SVG 1.1: boxes as rounded <rect>s, lines as <line>s
// with round ends, each text as one <text> with its font's family, size,
// weight, style, decoration and colour. Coordinates are the canvas pixels
// at `dpi`; the picture's size is given in millimetres with a matching
// viewBox, so it comes out at true scale.
class TSvgCanvas : public TCanvas
{
public:
    TSvgCanvas(int dpi, const QSize &size);

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, std::u16string_view text) override;
    bool Shows(int x1, int y1, int x2, int y2) const override;
    std::optional<QRect> ShownArea() const override { return QRect(QPoint(0, 0), size); }

    // The whole document.
    QByteArray Finish() const;

private:
    QString Shape(int x1, int y1, int x2, int y2) const;
    QString Paint() const;
    QString FontFamilies() const;

    int dpi;
    QSize size;
    QString body;
};
