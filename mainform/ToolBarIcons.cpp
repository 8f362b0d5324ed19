/*
 * Paints the tool bar's pictures with QPainter and packs them into a QIcon. ToolBarIcon asks
 * Render for a normal and a dimmed pixmap at four pixel ratios; Render prepares the painter, and
 * Draw sets the ink pen and picks the shape routine. The shape routines change the painter's
 * brush, and the turn arrow its pen and transform too, without restoring them, so one painter
 * serves one icon.
 */
#include "ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// All pictures are drawn on an 18 x 18 grid.
constexpr int kGrid = 18;

const QColor kInk(0x33, 0x33, 0x33);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFolder(0xE8, 0xB8, 0x4A);
const QColor kDisk(0x3D, 0x6F, 0xB6);
const QColor kArrow(0x2E, 0x7D, 0x32);

void DrawPage(QPainter &p)
{
    // Corners lie on half units so that a pen one unit wide fills whole grid cells: a line at 3.5
    // covers 3 to 4.
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10.5, 1.5);
    page.lineTo(14.5, 5.5);
    page.lineTo(14.5, 16.5);
    page.lineTo(3.5, 16.5);
    page.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(10.5, 1.5), QPointF(10.5, 5.5), QPointF(14.5, 5.5)}));
}

void DrawFolder(QPainter &p)
{
    // The darker back goes first, as the front flap painted next must overlap it.
    p.setBrush(kFolder.darker(115));
    p.drawPolygon(QPolygonF({QPointF(1.5, 4.5), QPointF(6.5, 4.5), QPointF(8, 6),
                             QPointF(15.5, 6), QPointF(15.5, 15.5), QPointF(1.5, 15.5)}));
    p.setBrush(kFolder);
    p.drawPolygon(QPolygonF({QPointF(1.5, 15.5), QPointF(4, 8.5), QPointF(17.5, 8.5),
                             QPointF(15.5, 15.5)}));
}

void DrawDisk(QPainter &p)
{
    p.setBrush(kDisk);
    p.drawRoundedRect(QRectF(2.5, 2.5, 13, 13), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 2.5, 7, 5));
    p.drawRect(QRectF(4.5, 10.5, 9, 5));
}

void DrawPencil(QPainter &p)
{
    // Drawn after the disk, so the pencil covers its lower right corner.
    p.setBrush(QColor(0xF2, 0x9B, 0x38));
    p.drawPolygon(QPolygonF({QPointF(10, 16.5), QPointF(10.5, 13.5), QPointF(16, 8),
                             QPointF(17.5, 9.5), QPointF(12, 15)}));
}

void DrawPrinter(QPainter &p)
{
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 9, 5));
    p.setBrush(QColor(0x90, 0x90, 0x98));
    p.drawRoundedRect(QRectF(1.5, 6.5, 15, 7), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 11.5, 9, 5));
    p.drawLine(QPointF(6, 13.5), QPointF(12, 13.5));
}

void DrawTurnArrow(QPainter &p, bool forward)
{
    // Mirrors the picture within the grid: x becomes 18 - x, so the arrow's corner at 16.5 lands
    // on 1.5.
    if (!forward) {
        p.translate(kGrid, 0);
        p.scale(-1, 1);
    }
    QPen pen(kArrow, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(3, 14);
    curve.cubicTo(3, 6, 10, 4, 13.5, 7.5);
    p.drawPath(curve);
    // The head is filled without an outline, which at 2.2 units would swell it.
    p.setPen(Qt::NoPen);
    p.setBrush(kArrow);
    p.drawPolygon(QPolygonF({QPointF(16.5, 4), QPointF(16.5, 11), QPointF(9.5, 11)}));
}

void Draw(QPainter &p, ToolIcon icon)
{
    p.setPen(QPen(kInk, 1));
    switch (icon) {
    case ToolIcon::New:
        DrawPage(p);
        break;
    case ToolIcon::Open:
        DrawFolder(p);
        break;
    case ToolIcon::Save:
        DrawDisk(p);
        break;
    case ToolIcon::SaveAs:
        DrawDisk(p);
        DrawPencil(p);
        break;
    case ToolIcon::Print:
        DrawPrinter(p);
        break;
    case ToolIcon::Undo:
        DrawTurnArrow(p, false);
        break;
    case ToolIcon::Redo:
        DrawTurnArrow(p, true);
        break;
    }
}

QPixmap Render(ToolIcon icon, qreal ratio, bool disabled)
{
    QPixmap pixmap(QSize(kGrid, kGrid) * ratio);
    // Set before the painter opens, so drawing stays in grid units while the pixmap has more
    // pixels, 27 x 27 at ratio 1.5.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (disabled)
        p.setOpacity(0.35);
    Draw(p, icon);
    return pixmap;
}

} // namespace

QIcon ToolBarIcon(ToolIcon icon)
{
    QIcon result;
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        result.addPixmap(Render(icon, ratio, false), QIcon::Normal);
        result.addPixmap(Render(icon, ratio, true), QIcon::Disabled);
    }
    return result;
}
