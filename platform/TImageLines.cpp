#include "TImageLines.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// What Qt's smoothing makes of a pixel half covered by a filled rectangle.
constexpr int kHalfCoverage = 127;

// Each of the four channels times a / 255, rounded as Qt's blending does.
QRgb ByteMul(QRgb x, unsigned a)
{
    unsigned redBlue = (x & 0xff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    unsigned alphaGreen = ((x >> 8) & 0xff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// `coverage` of 255 of the pixel painted in `colour`.
void Mix(QRgb &pixel, QRgb colour, int coverage)
{
    pixel = coverage >= 255 ? colour : ByteMul(colour, unsigned(coverage)) + ByteMul(pixel, 255u - unsigned(coverage));
}

constexpr int kShift = 16;
constexpr std::int64_t kOne = std::int64_t(1) << kShift;

} // namespace

std::optional<TImageLines> TImageLines::On(QPainter &painter, const QRect &bounds)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    auto &image = *static_cast<QImage *>(device);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (image.devicePixelRatio() != 1 || !painter.deviceTransform().isIdentity()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1)
        return std::nullopt;
    QRect clip = bounds & image.rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1)
            return std::nullopt;
        clip &= region.boundingRect();
    }
    return TImageLines(image, clip);
}

TImageLines::TImageLines(QImage &image, const QRect &clip)
    : bits(image.bits())
    , stride(image.bytesPerLine())
    , clip(clip)
{
}

QRgb *TImageLines::Row(int y) const
{
    return reinterpret_cast<QRgb *>(bits + y * stride);
}

void TImageLines::Line(int x1, int y1, int x2, int y2, QRgb colour)
{
    if (y1 == y2)
        Level(x1, x2, y1, colour);
    else if (x1 == x2)
        Upright(x1, y1, y2, colour);
    else
        Slanted(x1, y1, x2, y2, colour);
}

// Centre to centre: the end pixels half covered, those between wholly.
void TImageLines::Level(int x1, int x2, int y, QRgb colour)
{
    if (x1 == x2 || y < clip.top() || y > clip.bottom())
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    Blend(x1, y, colour, kHalfCoverage);
    Blend(x2, y, colour, kHalfCoverage);
    const int from = std::max(x1 + 1, clip.left()), to = std::min(x2 - 1, clip.right());
    if (from > to)
        return;
    std::fill(Row(y) + from, Row(y) + to + 1, colour);
}

void TImageLines::Upright(int x, int y1, int y2, QRgb colour)
{
    if (x < clip.left() || x > clip.right())
        return;
    if (y1 > y2)
        std::swap(y1, y2);
    Blend(x, y1, colour, kHalfCoverage);
    Blend(x, y2, colour, kHalfCoverage);
    for (int y = std::max(y1 + 1, clip.top()); y <= std::min(y2 - 1, clip.bottom()); ++y)
        Row(y)[x] = colour;
}

// Walked along its longer axis a pixel at a time. Across that axis the
// line is a band one pixel thick, as Qt smooths a one-pixel line: each
// pixel gets the part of the band it holds, the end pixels half of that,
// as the line ends at their middle. In fixed point (1/65536 pixel): a connector across the view has a
// couple of thousand steps, and this is most of a large diagram's paint.
void TImageLines::Slanted(int x1, int y1, int x2, int y2, QRgb colour)
{
    const bool steep = std::abs(std::int64_t(y2) - y1) > std::abs(std::int64_t(x2) - x1);
    int along1 = steep ? y1 : x1, along2 = steep ? y2 : x2;
    int across1 = steep ? x1 : y1, across2 = steep ? x2 : y2;
    if (along1 > along2) {
        std::swap(along1, along2);
        std::swap(across1, across2);
    }
    // Differences in double and 64 bits: the ends may lie far beyond the view.
    const double length = double(along2) - along1;
    const double slope = (double(across2) - across1) / length;
    const auto fixed = [](double value) { return std::int64_t(std::llround(value * kOne)); };
    const std::int64_t step = fixed(slope), halfBand = kOne / 2;
    const std::int64_t start = fixed(across1 + 0.5);
    const int alongFirst = std::max(along1, steep ? clip.top() : clip.left());
    const int alongLast = std::min(along2, steep ? clip.bottom() : clip.right());
    const int acrossFirst = steep ? clip.left() : clip.top();
    const int acrossLast = steep ? clip.right() : clip.bottom();
    for (int along = alongFirst; along <= alongLast; ++along) {
        // The line's middle in the part of it this pixel column holds.
        const bool end = along == along1 || along == along2;
        const std::int64_t middle = !end            ? start + step * (std::int64_t(along) - along1)
                                    : along == along1 ? start + fixed(slope / 4)
                                                      : start + fixed(slope * (length - 0.25));
        const std::int64_t low = middle - halfBand, high = middle + halfBand;
        const int first = int(std::max<std::int64_t>(low >> kShift, acrossFirst));
        const int last = int(std::min<std::int64_t>((high - 1) >> kShift, acrossLast));
        for (int across = first; across <= last; ++across) {
            const std::int64_t cell = std::int64_t(across) << kShift;
            const std::int64_t held = std::min(cell + kOne, high) - std::max(cell, low);
            // held / kOne of the pixel, times 1/2 at an end, times 255, rounded.
            const int coverage = int((held * (end ? 255 : 510) + kOne) >> (kShift + 1));
            if (coverage > 0)
                Mix(steep ? Row(along)[across] : Row(across)[along], colour, coverage);
        }
    }
}

void TImageLines::Blend(int x, int y, QRgb colour, int coverage)
{
    if (clip.contains(x, y))
        Mix(Row(y)[x], colour, coverage);
}
