#include "TPainterCanvas.h"

#include "QtText.h"
#include "TBoxCorners.h"
#include "TColorDialog.h"
#include "TLongText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidestPen = 32767;
// Texts longer than this are laid out only where they show.
constexpr std::size_t kLongText = 512;
// Letters this far beyond the target are laid out too, so that none is cut.
constexpr double kShownBeyond = 64;
// Qt places text in 26.6 fixed point: from 2^25 pixels on it would wrap.
constexpr double kFixedPlaces = 1 << 24;

// Scripts whose letters Qt places one after the other without shaping
// (Latin, Greek, Cyrillic, their punctuation and currency signs); Arabic
// or Devanagari join their letters, and a part of them would not fit.
bool PlacedLetterByLetter(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x0590 || (c >= 0x1E00 && c < 0x2100); });
}

} // namespace

TPainterCanvas::TPainterCanvas(QPainter &painter, const QRect &bounds, TSmoothing smoothing)
    : painter(painter)
    , bounds(bounds)
    , smoothing(smoothing)
    , imageLines(smoothing == TSmoothing::All ? TImageLines::On(painter, bounds) : std::nullopt)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// A pen of width w outlines the shape on the pixels inside its exclusive
// right and bottom edges, as a device-context pen does; the path therefore
// runs half a pixel inside for odd widths.
void TPainterCanvas::UsePenAndBrush(bool forLine, int deviceWidth)
{
    // Device pixels the size of logical ones need no pen of their own.
    if (deviceWidth == std::min(penWidth, kWidestPen))
        deviceWidth = 0;
    const PenKey key{penColor, penWidth, penStyle, forLine, brushColor, brushStyle, deviceWidth};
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
    if (deviceWidth != 0)
        pen.setWidth(deviceWidth);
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

// How many of a pen's w pixels lie before the line it draws: a pen reaches
// (w - 1) / 2 pixels outside an outline and the rest inside, as a
// device-context pen does.
int PenBefore(int w)
{
    return (w - 1) / 2;
}

} // namespace

qreal TPainterCanvas::Ratio() const
{
    return painter.device()->devicePixelRatioF();
}

// At a fractional scale (1.25, 1.5, 1.75) a logical pixel is no whole
// number of device pixels, and an edge would be one device pixel on one
// side of a box and two on the other. There shapes are laid on the device
// pixels themselves: each coordinate rounded to its nearest device pixel,
// each pen a whole number of them.
bool TPainterCanvas::OnDeviceGrid() const
{
    const qreal ratio = Ratio();
    return ratio != std::floor(ratio) && OnRaster();
}

bool TPainterCanvas::OnRaster() const
{
    return painter.device()->devType() == QInternal::Image && painter.worldTransform().isIdentity();
}

int TPainterCanvas::ToDevice(int logical) const
{
    return int(std::lround(logical * Ratio()));
}

// Qt takes pens up to kWidestPen wide; a wider one fills the view anyway.
int TPainterCanvas::DevicePen() const
{
    return std::clamp(int(std::lround(std::min(penWidth, kWidestPen) * Ratio())), 1, kWidestPen);
}

// The pixels an outline of pixels x1..x2-1 covers with the pen, in
// logical pixels.
QRect TPainterCanvas::PenCovers(int x1, int y1, int x2, int y2) const
{
    const int before = PenBefore(penWidth), after = penWidth - 1 - before;
    return QRect(QPoint(std::min(x1, x2) - before, std::min(y1, y2) - before),
                 QPoint(std::max(x1, x2) - 1 + after, std::max(y1, y2) - 1 + after));
}

// The same pixels on the device, rounded so that neighbouring shapes still meet.
QRect TPainterCanvas::DevicePixels(const QRect &logical) const
{
    return QRect(QPoint(ToDevice(logical.left()), ToDevice(logical.top())),
                 QPoint(ToDevice(logical.right() + 1) - 1, ToDevice(logical.bottom() + 1) - 1));
}

// Draws in device pixels until it goes. At a ratio of 1 they are the
// logical pixels already, and a paint's many boxes and lines are spared
// two transform changes each.
class TPainterCanvas::DeviceSpace
{
public:
    DeviceSpace(QPainter &painter, qreal ratio)
        : painter(ratio != 1 ? &painter : nullptr)
    {
        if (this->painter)
            painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    }
    ~DeviceSpace()
    {
        if (painter)
            painter->setWorldTransform(QTransform());
    }

private:
    QPainter *painter;
};

// The painter's pen made `w` device pixels wide, for drawing in device space.
void TPainterCanvas::UseDevicePen(int w)
{
    QPen pen = painter.pen();
    pen.setWidth(w);
    painter.setPen(pen);
    applied.reset();
}

// An outline with no room inside (a box of one character at 10 %, or a
// selected box whose pen is as thick as the box): what the pen covers is
// filled, instead of stroking a path that has no inside.
bool TPainterCanvas::FillsWholly(int x1, int y1, int x2, int y2)
{
    if (penStyle != TPenStyle::Solid)
        return false;
    const QRect covered = PenCovers(x1, y1, x2, y2);
    if (covered.width() > 2 * penWidth && covered.height() > 2 * penWidth)
        return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (OnDeviceGrid()) {
        const DeviceSpace device(painter, Ratio());
        painter.fillRect(DevicePixels(covered), ToQColor(penColor));
    } else {
        painter.fillRect(covered, ToQColor(penColor));
    }
    return true;
}

void TPainterCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (FillsWholly(x1, y1, x2, y2))
        return;
    UsePenAndBrush();
    // Straight edges gain nothing from smoothing, and stay crisp without it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (OnDeviceGrid()) {
        RectangleOnDeviceGrid(x1, y1, x2, y2);
        return;
    }
    const QRectF outline = OutlineRect(x1, y1, x2, y2);
    if (penWidth == 1)
        painter.drawRect(outline.toAlignedRect().adjusted(0, 0, -1, -1));
    else
        painter.drawRect(outline);
}

// Solid edges are four filled bands of the same width; a dotted pen runs
// along their middles.
void TPainterCanvas::RectangleOnDeviceGrid(int x1, int y1, int x2, int y2)
{
    const QRect outer = DevicePixels(PenCovers(x1, y1, x2, y2));
    const int w = DevicePen();
    const QRect inner = outer.adjusted(w, w, -w, -w);
    const DeviceSpace device(painter, Ratio());
    if (brushStyle != TBrushStyle::Clear)
        painter.fillRect(inner, ToQColor(brushColor));
    if (penStyle == TPenStyle::Solid) {
        const QColor pen = ToQColor(penColor);
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), pen);
        painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), w), pen);
        painter.fillRect(QRect(outer.left(), inner.top(), w, inner.height()), pen);
        painter.fillRect(QRect(inner.right() + 1, inner.top(), w, inner.height()), pen);
        return;
    }
    UseDevicePen(w);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(outer).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
}

// Smoothed boxes on a plain raster target are put together from crisp
// rectangles and ready-made corners: a smoothed path costs many times more.
bool TPainterCanvas::DrawsBoxFromCorners() const
{
    return smoothing != TSmoothing::None && penStyle == TPenStyle::Solid && OnRaster();
}

void TPainterCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight)
{
    if (FillsWholly(x1, y1, x2, y2))
        return;
    const QRectF rect = OutlineRect(x1, y1, x2, y2);
    const qreal rx = std::min<qreal>(ellipseWidth / 2.0, rect.width() / 2);
    const qreal ry = std::min<qreal>(ellipseHeight / 2.0, rect.height() / 2);
    if (DrawsBoxFromCorners() && DrawBoxFromCorners(x1, y1, x2, y2, rx, ry))
        return;
    UsePenAndBrush();
    painter.setRenderHint(QPainter::Antialiasing, smoothing != TSmoothing::None);
    if (OnDeviceGrid()) {
        RoundRectOnDeviceGrid(x1, y1, x2, y2, rx, ry);
        return;
    }
    if (rx <= 0 || ry <= 0)
        painter.drawRect(rect);
    else
        painter.drawRoundedRect(rect, rx, ry);
}

bool TPainterCanvas::DrawBoxFromCorners(int x1, int y1, int x2, int y2, qreal rx, qreal ry)
{
    const qreal ratio = Ratio();
    const TBoxCorners::TLook look{DevicePen(), std::max<qreal>(rx, 0) * ratio, std::max<qreal>(ry, 0) * ratio,
                                  penColor, brushColor, brushStyle != TBrushStyle::Clear};
    painter.setRenderHint(QPainter::Antialiasing, false);
    const DeviceSpace device(painter, ratio);
    return TBoxCorners::Draw(painter, DevicePixels(PenCovers(x1, y1, x2, y2)), look);
}

// A box too small for ready-made corners: its path runs along the middle
// of edges that are whole device pixels wide.
void TPainterCanvas::RoundRectOnDeviceGrid(int x1, int y1, int x2, int y2, qreal rx, qreal ry)
{
    const qreal ratio = Ratio();
    const int w = DevicePen();
    UseDevicePen(w);
    const QRectF middle = QRectF(DevicePixels(PenCovers(x1, y1, x2, y2))).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    const DeviceSpace device(painter, ratio);
    if (rx <= 0 || ry <= 0)
        painter.drawRect(middle);
    else
        painter.drawRoundedRect(middle, rx * ratio, ry * ratio);
}

// A paint draws thousands of connectors: the pen and the smoothing are
// handed to the painter only where they change.
void TPainterCanvas::LineTo(int x, int y)
{
    if (DrawsLineIntoImage()) {
        imageLines->Line(currentX, currentY, x, y, ToQColor(penColor).rgb());
        MoveTo(x, y);
        return;
    }
    const bool smooth = smoothing == TSmoothing::All;
    if (painter.testRenderHint(QPainter::Antialiasing) != smooth)
        painter.setRenderHint(QPainter::Antialiasing, smooth);
    if (OnRaster() && (x == currentX || y == currentY)) {
        StraightLineOnDevice(x, y);
    } else {
        UsePenAndBrush(true);
        painter.drawLine(QPointF(currentX + 0.5, currentY + 0.5), QPointF(x + 0.5, y + 0.5));
    }
    MoveTo(x, y);
}

// A level or upright line lies across whole device pixels, as a box's edge
// does: its pen's pixels start (w - 1) / 2 before the line's own pixel,
// whatever the width and the scale. Along the line it ends where it did.
void TPainterCanvas::StraightLineOnDevice(int x, int y)
{
    const qreal ratio = Ratio();
    const int w = DevicePen();
    const auto across = [&](int logical) { return ToDevice(logical) - PenBefore(w) + w / 2.0; };
    const auto along = [&](int logical) { return (logical + 0.5) * ratio; };
    const DeviceSpace device(painter, ratio);
    if (FillsAsRectangle()) {
        const QRectF covered = y == currentY
            ? QRectF(QPointF(along(currentX), across(y) - w / 2.0), QPointF(along(x), across(y) + w / 2.0))
            : QRectF(QPointF(across(x) - w / 2.0, along(currentY)), QPointF(across(x) + w / 2.0, along(y)));
        painter.fillRect(covered.normalized(), ToQColor(penColor));
        return;
    }
    UsePenAndBrush(true, w);
    if (y == currentY)
        painter.drawLine(QPointF(along(currentX), across(y)), QPointF(along(x), across(y)));
    else
        painter.drawLine(QPointF(across(x), along(currentY)), QPointF(across(x), along(y)));
}

// A smoothed solid line of one pixel, on an image drawn on unscaled (the
// painter's state checked again: a caller may have changed it since).
bool TPainterCanvas::DrawsLineIntoImage() const
{
    return imageLines && penWidth == 1 && penStyle == TPenStyle::Solid && painter.deviceTransform().isIdentity()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1;
}

// A smoothed solid line with flat ends, level or upright, inks exactly the
// rectangle it covers; Qt fills that some twenty times faster than it
// strokes the line, and a paint draws hundreds of connectors.
bool TPainterCanvas::FillsAsRectangle() const
{
    return penWidth == 1 && penStyle == TPenStyle::Solid && painter.testRenderHint(QPainter::Antialiasing);
}

void TPainterCanvas::TextOut(int x, int y, std::u16string_view text)
{
    if (text.empty())
        return;
    applied.reset(); // the text colour replaces the pen
    painter.setPen(ToQColor(fontColor));
    if (!transparent)
        painter.fillRect(QRect(QPoint(x, y), TextExtent(text)), ToQColor(brushColor));
    if (const std::shared_ptr<const TLongText> laidOut = LongText(text)) {
        DrawShownPieces(*laidOut, x, y + FontAscent(), text);
        return;
    }
    qreal from = x;
    const std::u16string_view shown =
        text.size() > kLongText && PlacedLetterByLetter(text) ? ShownPart(text, from) : text;
    painter.drawText(QPointF(from, y + FontAscent()), FromU16(shown));
}

// A text too long for Qt to lay out whole: the pieces that reach the
// target, each where the pieces before it end.
void TPainterCanvas::DrawShownPieces(const TLongText &laidOut, int x, int baseline, std::u16string_view text)
{
    const qreal left = bounds.left() - kShownBeyond - x, right = bounds.right() + kShownBeyond - x;
    auto piece = std::partition_point(laidOut.pieces.begin(), laidOut.pieces.end(), [&](const TLongText::TPiece &p) {
        return (p.left + p.width) / 64.0 < left;
    });
    const Qt::LayoutDirection direction = painter.layoutDirection();
    for (; piece != laidOut.pieces.end() && piece->left / 64.0 <= right; ++piece) {
        // Each in its own direction: Qt would take a piece's first letter's.
        painter.setLayoutDirection(piece->text.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        DrawRun(x + piece->left / 64.0, baseline, PieceText(text, piece->text));
    }
    painter.setLayoutDirection(direction);
}

// Far out on a page (a PDF kilometres wide) the painter is moved there, so
// that Qt places the glyphs near its origin.
void TPainterCanvas::DrawRun(qreal x, qreal baseline, const QString &run)
{
    if (std::abs(x) < kFixedPlaces && std::abs(baseline) < kFixedPlaces) {
        painter.drawText(QPointF(x, baseline), run);
        return;
    }
    painter.save();
    painter.translate(x, baseline);
    painter.drawText(QPointF(0, 0), run);
    painter.restore();
}

// A text a million letters long (a kilometre wide) took a second a paint
// to lay out whole. Its letters are placed one after the other without
// shaping (no kerning, no ligatures), so the part on the target starts
// where the advances of the letters before it end; `from` moves there.
std::u16string_view TPainterCanvas::ShownPart(std::u16string_view text, qreal &from) const
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal left = bounds.left() - kShownBeyond, right = bounds.right() + kShownBeyond;
    std::size_t first = 0;
    qreal x = from;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const qreal advance = metrics.horizontalAdvance(QChar(text[i]));
        if (x + advance < left) {
            from = x + advance;
            first = i + 1;
        }
        x += advance;
        if (x > right)
            return text.substr(first, i + 1 - first);
    }
    return text.substr(first);
}

bool TPainterCanvas::SketchText(int x, int y, QSize extent)
{
    if (!sketchesTinyText || extent.height() >= kSmallestGlyphLine)
        return false;
    const QColor ink = ToQColor(fontColor);
    const QColor fill = ToQColor(brushColor);
    const QColor mixed((ink.red() + fill.red()) / 2, (ink.green() + fill.green()) / 2, (ink.blue() + fill.blue()) / 2);
    const int height = std::max(1, extent.height() / 2);
    painter.fillRect(QRect(x, y + (extent.height() - height) / 2, extent.width(), height), mixed);
    return true;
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
