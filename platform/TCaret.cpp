#include "TCaret.h"

#include <QApplication>
#include <QPalette>

TCaret::TCaret()
{
    bar.setAttribute(Qt::WA_TransparentForMouseEvents);
    bar.setAutoFillBackground(true);
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, Qt::black);
    bar.setPalette(palette);
    bar.hide();
    QObject::connect(&blink, &QTimer::timeout, &bar, [this] {
        phaseOn = !phaseOn;
        Update();
    });
}

void TCaret::Attach(QWidget *sheet)
{
    bar.setParent(sheet);
    bar.hide();
}

void TCaret::Create(int width, int height)
{
    exists = true;
    hideCount = 1;
    bar.resize(std::max(1, width), std::max(1, height));
    Update();
}

void TCaret::Destroy()
{
    exists = false;
    hideCount = 0;
    Update();
}

void TCaret::SetPos(int x, int y)
{
    bar.move(x, y);
    phaseOn = true;
    Update();
}

void TCaret::Show()
{
    if (exists && hideCount > 0) {
        --hideCount;
        phaseOn = true;
        Update();
    }
}

void TCaret::Hide()
{
    if (exists) {
        ++hideCount;
        Update();
    }
}

void TCaret::Update()
{
    const bool shown = IsShown();
    const int flash = QApplication::cursorFlashTime();
    if (shown && flash > 0) {
        if (!blink.isActive())
            blink.start(flash / 2);
    } else {
        blink.stop();
        phaseOn = true;
    }
    bar.setVisible(shown && phaseOn);
    if (shown)
        bar.raise();
}
