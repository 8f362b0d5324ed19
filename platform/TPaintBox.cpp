#include "TPaintBox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setAutoFillBackground(false);
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    if (OnRender && (!bit || bit->deviceIndependentSize().toSize() != size()))
        OnRender();
    QPainter painter(this);
    if (bit)
        painter.drawImage(0, 0, *bit);
    else
        painter.fillRect(rect(), Qt::white);
}
