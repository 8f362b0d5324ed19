#include "TPainterCanvas.h"

#include "QtText.h"
#include "TBoxCorners.h"
#include "TColorDialog.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kWidestPen = 32767;

} // namespace

TPainterCanvas::TPainterCanvas(QPainter &painter, const QRect &bounds, TSmoothing smoothing)
    : painter(painter)
    , bounds(bounds)
    , smoothing(smoothing)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// A pen of width w outlines the shape on the pixels inside its exclusive
// right and bottom edges, as a device-context pen does; the path therefore
// runs half a pixel inside for odd widths.
void TPainterCanvas::UsePenAndBrush(bool forLine)
{
    const PenKey key{penColor, penWidth, penStyle, forLine, brushColor, brushStyle};
    if (applied == key)
        return;
    applied = key;
    QPen pen(ToQColor(penColor));
    // One-pixel pens are drawn as exact pixel lines; wider ones as strokes.
    // Qt refuses widths from 32768 pixels on (a border of a metre at
    // 1000 %) and would keep the last width; such a line fills the view anyway.
    pen.setWidthF(std::min(penWidth, kWidestPen));
    // A cosmetic pen is one device pixel whatever the scale: right for an
    // exact pixel line on a printer, a hairline on a screen at twice the scale.
    pen.setCosmetic(penWidth == 1 && smoothing != TSmoothing::All && painter.device()->devicePixelRatio() == 1);
    pen.setStyle(penStyle == TPenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    // Square caps and mitred joins close the corners of outlines. Thick
    // connectors and arrowheads end and meet round, as a classic pen does;
    // one-pixel lines are exact pixel lines whose caps do not show.
    const bool roundLine = forLine && penWidth > 1;
    pen.setJoinStyle(roundLine ? Qt::RoundJoin : Qt::MiterJoin);
    pen.setCapStyle(roundLine ? Qt::RoundCap : forLine ? Qt::FlatCap : Qt::SquareCap);
    painter.setPen(pen);
    if (brushStyle == TBrushStyle::Clear)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(ToQColor(brushColor));
}

namespace {

// The outline's path for pixels x1..x2-1: centred on the pen for odd widths.
QRectF OutlineRect(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return QRectF(x1 + 0.5, y1 + 0.5, std::max(0, x2 - x1 - 1), std::max(0, y2 - y1 - 1));
}

} // namespace

void TPainterCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    UsePenAndBrush();
    const QRectF outline = OutlineRect(x1, y1, x2, y2);
    // Straight edges gain nothing from smoothing, and stay crisp without it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (penWidth == 1)
        painter.drawRect(outline.toAlignedRect().adjusted(0, 0, -1, -1));
    else
        painter.drawRect(outline);
}

// Smoothed boxes on a plain raster target are put together from crisp
// rectangles and ready-made corners: a smoothed path costs many times more.
bool TPainterCanvas::DrawsBoxFromCorners() const
{
    return smoothing != TSmoothing::None && penStyle == TPenStyle::Solid
        && painter.device()->devType() == QInternal::Image && painter.worldTransform().isIdentity();
}

void TPainterCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight)
{
    const QRectF rect = OutlineRect(x1, y1, x2, y2);
    const qreal rx = std::min<qreal>(ellipseWidth / 2.0, rect.width() / 2);
    const qreal ry = std::min<qreal>(ellipseHeight / 2.0, rect.height() / 2);
    if (DrawsBoxFromCorners()) {
        const TBoxCorners::TLook look{penWidth, std::max<qreal>(rx, 0), std::max<qreal>(ry, 0), penColor, brushColor,
                                      brushStyle != TBrushStyle::Clear};
        const QRect pixels(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (TBoxCorners::Draw(painter, pixels, look))
            return;
    }
    UsePenAndBrush();
    painter.setRenderHint(QPainter::Antialiasing, smoothing != TSmoothing::None);
    if (rx <= 0 || ry <= 0)
        painter.drawRect(rect);
    else
        painter.drawRoundedRect(rect, rx, ry);
}

void TPainterCanvas::LineTo(int x, int y)
{
    UsePenAndBrush(true);
    painter.setRenderHint(QPainter::Antialiasing, smoothing == TSmoothing::All);
    painter.drawLine(QPointF(currentX + 0.5, currentY + 0.5), QPointF(x + 0.5, y + 0.5));
    MoveTo(x, y);
}

void TPainterCanvas::TextOut(int x, int y, std::u16string_view text)
{
    if (text.empty())
        return;
    applied.reset(); // the text colour replaces the pen
    painter.setPen(ToQColor(fontColor));
    if (!transparent)
        painter.fillRect(QRect(QPoint(x, y), TextExtent(text)), ToQColor(brushColor));
    painter.drawText(QPointF(x, y + FontAscent()), FromU16(text));
}

bool TPainterCanvas::Shows(int x1, int y1, int x2, int y2) const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
        .adjusted(-penWidth, -penWidth, penWidth, penWidth)
        .intersects(bounds);
}

void TPainterCanvas::FontChanged()
{
    painter.setFont(font);
}
