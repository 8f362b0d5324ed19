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

private:
    void FitOnScreen();

    QWidget *form;
    QString key;
};
