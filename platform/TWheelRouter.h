#pragma once

#include <QObject>

#include <functional>

class QWheelEvent;
class QWidget;

// Sends every wheel event over a window to one handler, whatever control
// lies under the pointer: a numeric field or a scroll bar would otherwise
// take the wheel for itself and change its value.
class TWheelRouter : public QObject
{
    Q_OBJECT

public:
    TWheelRouter(QWidget *window, std::function<void(QWheelEvent *)> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window;
    std::function<void(QWheelEvent *)> handler;
};
