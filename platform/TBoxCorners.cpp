#include "TBoxCorners.h"

#include "TColorDialog.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <tuple>

namespace {

// Corner pictures larger than this are not worth keeping.
constexpr int kMaxBlock = 256;
// A few looks are usual, a colourful document has a few thousand small
// ones; beyond this many bytes of pictures the cache starts afresh.
constexpr qsizetype kMaxCacheBytes = 16 * 1024 * 1024;

using LookKey = std::tuple<int, qreal, qreal, TColor, TColor, bool, int, int>;

struct LookCache
{
    std::map<LookKey, QImage> pictures;
    qsizetype bytes = 0;
};

LookCache &Cache()
{
    static LookCache cache;
    return cache;
}

QPainterPath RoundedPath(const QRectF &rect, qreal rx, qreal ry)
{
    QPainterPath path;
    if (rx > 0 && ry > 0)
        path.addRoundedRect(rect, rx, ry);
    else
        path.addRect(rect);
    return path;
}

} // namespace

bool TBoxCorners::Draw(QPainter &painter, const QRect &outer, const TLook &look)
{
    const int w = look.penWidth;
    // A corner block holds the whole bend of both the outer and inner edge.
    const int blockX = std::max(w, int(std::ceil(look.radiusX + w / 2.0)));
    const int blockY = std::max(w, int(std::ceil(look.radiusY + w / 2.0)));
    if (blockX > kMaxBlock || blockY > kMaxBlock || 2 * blockX > outer.width() || 2 * blockY > outer.height())
        return false;

    const QColor pen = ToQColor(look.penColor);
    const QRect inner = outer.adjusted(w, w, -w, -w);
    const int midLeft = outer.left() + blockX, midRight = outer.right() + 1 - blockX;
    const int midTop = outer.top() + blockY, midBottom = outer.bottom() + 1 - blockY;
    // Straight edges between the corners.
    painter.fillRect(QRect(midLeft, outer.top(), midRight - midLeft, w), pen);
    painter.fillRect(QRect(midLeft, inner.bottom() + 1, midRight - midLeft, w), pen);
    painter.fillRect(QRect(outer.left(), midTop, w, midBottom - midTop), pen);
    painter.fillRect(QRect(inner.right() + 1, midTop, w, midBottom - midTop), pen);
    // The filling, leaving out the corner blocks.
    if (look.filled) {
        const QColor brush = ToQColor(look.brushColor);
        painter.fillRect(QRect(inner.left(), midTop, inner.width(), midBottom - midTop), brush);
        painter.fillRect(QRect(midLeft, inner.top(), midRight - midLeft, midTop - inner.top()), brush);
        painter.fillRect(QRect(midLeft, midBottom, midRight - midLeft, inner.bottom() + 1 - midBottom), brush);
    }
    // The corners, each a quarter of the small picture.
    const QImage &corners = Corners(look, blockX, blockY);
    const auto quarter = [&](int x, int y, int sx, int sy) {
        painter.drawImage(QPoint(x, y), corners, QRect(sx, sy, blockX, blockY));
    };
    quarter(outer.left(), outer.top(), 0, 0);
    quarter(midRight, outer.top(), blockX, 0);
    quarter(outer.left(), midBottom, 0, blockY);
    quarter(midRight, midBottom, blockX, blockY);
    return true;
}

// A whole box of 2 x 2 corner blocks with this look, smoothed, on
// transparent ground, in device pixels.
const QImage &TBoxCorners::Corners(const TLook &look, int blockX, int blockY)
{
    LookCache &cache = Cache();
    const LookKey key{look.penWidth, look.radiusX, look.radiusY, look.penColor,
                      look.brushColor, look.filled, blockX, blockY};
    if (const auto found = cache.pictures.find(key); found != cache.pictures.end())
        return found->second;

    QImage image(QSize(2 * blockX, 2 * blockY), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal w = look.penWidth;
    const QRectF outer(0, 0, 2 * blockX, 2 * blockY);
    const QRectF inner = outer.adjusted(w, w, -w, -w);
    const QPainterPath outerPath = RoundedPath(outer, look.radiusX + w / 2, look.radiusY + w / 2);
    const QPainterPath innerPath = RoundedPath(inner, look.radiusX - w / 2, look.radiusY - w / 2);
    if (look.filled) {
        // The filling goes over a wholly inked shape, so no seam shows.
        painter.fillPath(outerPath, ToQColor(look.penColor));
        painter.fillPath(innerPath, ToQColor(look.brushColor));
    } else {
        painter.fillPath(outerPath.subtracted(innerPath), ToQColor(look.penColor));
    }
    painter.end();
    if (cache.bytes + image.sizeInBytes() > kMaxCacheBytes) {
        cache.pictures.clear();
        cache.bytes = 0;
    }
    cache.bytes += image.sizeInBytes();
    return cache.pictures.emplace(key, std::move(image)).first->second;
}
