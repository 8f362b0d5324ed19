#include "TBusyPointer.h"

#include "TDialogScript.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

TBusyPointer::TBusyPointer()
{
    if (TDialogScript::Enabled())
        TDialogScript::Record(QStringLiteral("busy"), QCoreApplication::applicationName());
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TBusyPointer::~TBusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}
