#include "TWheelRouter.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

TWheelRouter::TWheelRouter(QWidget *window, std::function<void(QWheelEvent *)> handler)
    : QObject(window)
    , window(window)
    , handler(std::move(handler))
{
    // On the application, so that controls added later are covered too;
    // the filter sees an event once, at the widget under the pointer.
    qApp->installEventFilter(this);
}

bool TWheelRouter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != window)
        return false;
    handler(static_cast<QWheelEvent *>(event));
    return true;
}
