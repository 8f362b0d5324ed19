#include "TConsole.h"

#include <QByteArray>
#include <QtGlobal>

void UseStartingConsole()
{
}

void UseWindowlessPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}
