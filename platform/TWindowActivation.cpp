#include "TWindowActivation.h"

#include <QApplication>
#include <QWidget>

void ActivateAfterDialog(QWidget *owner)
{
    QWidget *window = owner ? owner->window() : nullptr;
    if (!window || !window->isVisible() || QApplication::activeWindow())
        return;
    // Qt's own activation, which tells the reader; deprecated from Qt 6.5
    // on, where QWidget::activateWindow alone would ask the window manager.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}
