#include "TBusyPointer.h"

#include "TDialogScript.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

TBusyPointer::TBusyPointer(bool shown)
    : shown(shown)
{
    if (!shown)
        return;
    if (TDialogScript::Enabled())
        TDialogScript::Record(QStringLiteral("busy"), QCoreApplication::applicationName());
    // Qt hands the pointer to the window system at once. Nothing else may
    // run here: a sync with the window system would deliver what was typed
    // meanwhile in the middle of the work (a find typed during a long paint
    // painted into that paint, and the window died).
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyPointer::~TBusyPointer()
{
    if (shown)
        QGuiApplication::restoreOverrideCursor();
}
