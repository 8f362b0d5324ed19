#include "MainUnit.h"

#include "TPaintBox.h"
#include "TRxSpinEdit.h"

#include <QPainter>
#include <QScrollBar>

#include <cmath>

// Plain double arithmetic throughout, so that a position that is a whole
// pixel in exact arithmetic stays whole (25.4 mm at 96 dpi is pixel 96).
int TMainForm::MMtoPixel(double mm, double zoom, int scrollx, int gdpi)
{
    return int(std::trunc((mm / 25.4 * gdpi - scrollx) * zoom));
}

double TMainForm::PixeltoMM(int pixel, double zoom, int scrollx, int gdpi)
{
    return (pixel / zoom + scrollx) * 25.4 / gdpi;
}

// Renders the whole sheet into `bit` and shows it in one copy.
void TMainForm::PaintBox1Paint()
{
    RenderSheet();
    PaintBox1->repaint();
}

void TMainForm::RenderSheet()
{
    const QSize size = PaintBox1->size().expandedTo(QSize(1, 1));
    if (bit.size() != size)
        bit = QImage(size, QImage::Format_RGB32);
    QPainter painter(&bit);
    painter.fillRect(bit.rect(), Qt::white);
}

void TMainForm::HorzScrollbarChange()
{
    PaintBox1Paint();
}

void TMainForm::VertScrollbarChange()
{
    PaintBox1Paint();
}

void TMainForm::ZoomEdChange()
{
    PaintBox1Paint();
}

void TMainForm::PositionaufBlattanfang1Click()
{
    VertScrollbar->setValue(-1000);
    HorzScrollbar->setValue(-1000);
}

void TMainForm::Zoomauf1001Click()
{
    ZoomEd->SetValue(100);
}

void TMainForm::ShowPaperCheckClick()
{
    PaintBox1Paint();
}

void TMainForm::Druckereinrichten1Click()
{
}

void TMainForm::Drucken1Click()
{
}

void TMainForm::AlsEMFDateiexportieren1Click()
{
}
