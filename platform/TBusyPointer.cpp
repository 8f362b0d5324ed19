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
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The work that follows keeps the event loop from sending the request.
    QGuiApplication::sync();
}

TBusyPointer::~TBusyPointer()
{
    if (shown)
        QGuiApplication::restoreOverrideCursor();
}
