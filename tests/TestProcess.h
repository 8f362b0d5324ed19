#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs a reader or the program; its standard output, or nothing when it failed to start.
struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The program's settings and data go below `home`, never the user's.
TRun Run(const QString &program, const QStringList &arguments, const QString &home,
         const QString &workingDirectory = QString(),
         QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
// The same with a home of its own, gone afterwards.
TRun Run(const QString &program, const QStringList &arguments);
