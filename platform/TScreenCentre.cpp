#include "TScreenCentre.h"

#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget &window)
{
    const QWidget *anchor = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QScreen *screen = anchor->screen();
    if (!screen)
        return;
    // The frame is known once the window has been shown; before, the
    // client size stands in for it.
    const QRect frame = window.frameGeometry();
    QRect placed(QPoint(), frame.size());
    placed.moveCenter(screen->availableGeometry().center());
    window.move(placed.topLeft());
}
