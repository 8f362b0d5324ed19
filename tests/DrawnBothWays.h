#pragma once

#include "QtText.h"
#include "TFont.h"
#include "TPainterCanvas.h"

#include <QImage>
#include <QPainter>

#include <string>
#include <utility>

// A text drawn by the canvas at `x` (its top at 5) into a picture 400 x 30
// pixels, and as Qt draws it whole there: a text laid out in pieces, or
// only where it shows, must come out as the whole would.
inline std::pair<QImage, QImage> DrawnBothWays(const std::u16string &text, int x)
{
    QImage pieces(400, 30, QImage::Format_RGB32), whole(400, 30, QImage::Format_RGB32);
    pieces.fill(Qt::white);
    whole.fill(Qt::white);
    QFont font;
    int ascent = 0;
    {
        QPainter painter(&pieces);
        TPainterCanvas canvas(painter, pieces.rect());
        canvas.SetTransparent(true);
        canvas.SetFont(DefaultIdeeFont(96), 96, 10);
        canvas.TextOut(x, 5, text);
        font = painter.font();
        ascent = canvas.FontAscent();
    }
    {
        QPainter painter(&whole);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, 5 + ascent), FromU16(text));
    }
    return {pieces, whole};
}
