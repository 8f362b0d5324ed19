/*
 * Keeps a blinking text caret whose changes request repaints of the attached sheet, where Draw
 * inverts the bar.
 */
#include "TCaret.h"

#include <QApplication>
#include <QInputMethod>
#include <QPainter>
#include <QWidget>

TCaret::TCaret()
{
    QObject::connect(&blink, &QTimer::timeout, [this] {
        phaseOn = !phaseOn;
        Repaint(bar);
    });
}

void TCaret::Attach(QWidget *sheet)
{
    this->sheet = sheet;
}

void TCaret::Create(int width, int height)
{
    const QRect before = bar;
    exists = true;
    // A new caret starts hidden, so one Show is needed first.
    hideCount = 1;
    bar.setSize(QSize(std::max(1, width), std::max(1, height)));
    // Clears the old bar, which may be larger than the new one.
    Repaint(before);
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
    if (bar.topLeft() != QPoint(x, y)) {
        Repaint(bar);
        bar.moveTo(x, y);
        // An input method places its composition window at the caret.
        if (QApplication::inputMethod())
            QApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    // Shows the caret at once after a move, even if it was in its dark phase.
    phaseOn = true;
    Update();
}

void TCaret::Show()
{
    // Hides add up: after two, two Shows are needed.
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

void TCaret::Draw(QPainter &painter) const
{
    if (!IsVisible())
        return;
    painter.save();
    // Difference with white inverts what lies beneath, so black turns white.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(bar, Qt::white);
    painter.restore();
}

void TCaret::Update()
{
    // The flash time spans on and off, so 1000 ms gives 500 per phase; at zero the bar stays lit.
    const int flash = QApplication::cursorFlashTime();
    if (IsShown() && flash > 0) {
        if (!blink.isActive())
            blink.start(flash / 2);
    } else {
        blink.stop();
        phaseOn = true;
    }
    Repaint(bar);
}

void TCaret::Repaint(const QRect &area)
{
    if (sheet)
        sheet->update(area);
}
