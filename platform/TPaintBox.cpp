/*
 * Paints the sheet from an image held elsewhere and passes mouse input on through optional
 * callbacks. A paint first has a mismatched image rendered anew, then draws the image and the
 * caret over it. Mouse positions are rounded to whole widget pixels before they are reported.
 */
#include "TPaintBox.h"

#include "TCaret.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
    // Qt no longer clears the widget before a paint, so paintEvent has to cover it itself, in
    // white while there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setAutoFillBackground(false);
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    // The sizes compare in logical pixels: a 400 x 200 image at ratio 2 fits a 200 x 100 sheet.
    if (OnRender && (!bit || bit->deviceIndependentSize().toSize() != size()))
        OnRender();
    QPainter painter(this);
    if (bit)
        painter.drawImage(0, 0, *bit);
    else
        painter.fillRect(rect(), Qt::white);
    if (caret)
        caret->Draw(painter);
}

namespace {

QPoint SheetPixel(const QMouseEvent *event)
{
    return event->position().toPoint();
}

} // namespace

void TPaintBox::mousePressEvent(QMouseEvent *event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), SheetPixel(event).x(), SheetPixel(event).y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(SheetPixel(event).x(), SheetPixel(event).y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp)
        OnMouseUp(event->button(), SheetPixel(event).x(), SheetPixel(event).y());
    if (event->button() == Qt::RightButton && OnContextMenu)
        OnContextMenu(SheetPixel(event));
}

// Qt sends the double-click in place of the second press: the double-click
// handler runs first, then the press it stands for.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (OnDblClick && event->button() == Qt::LeftButton)
        OnDblClick(SheetPixel(event).x(), SheetPixel(event).y());
    mousePressEvent(event);
}
