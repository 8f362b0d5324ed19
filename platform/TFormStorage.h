#pragma once

#include <QString>

class QWidget;

// Keeps a window's placement (position, size, maximised) for the user
// between runs, in the system's native settings store. Nothing else is kept.
// A restored placement always fits the screen it comes back on.
class TFormStorage
{
public:
    TFormStorage(QWidget *form, QString key);

    // False when nothing was stored yet (first start).
    bool RestoreFormPlacement();
    void SaveFormPlacement();

    // Shrinks and moves a window that does not fit any screen onto the one
    // under most of it; the first start's size may not fit a small screen either.
    static void FitOnScreen(QWidget &window);
    // The same once the window manager has framed the shown window: only
    // then is the title bar's height known. Call on the first showing.
    static void FitOnScreenWhenFramed(QWidget &window);

private:

    QWidget *form;
    QString key;
};
