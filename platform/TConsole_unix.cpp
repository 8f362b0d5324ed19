/*
 * Writes UTF-8 straight to the standard streams and flushes after each text; setting up a console
 * needs no work here.
 */
#include "TConsole.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

void UseStartingConsole()
{
}

void WriteOut(bool toError, const QString &text)
{
    std::FILE *stream = toError ? stderr : stdout;
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

void UseWindowlessPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}
