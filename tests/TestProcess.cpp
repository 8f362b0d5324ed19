/*
 * Runs a program to its end with its settings and data folders redirected below a given home, and
 * collects its exit code and both output streams; the short overload only supplies a temporary
 * home.
 */
#include "TestProcess.h"

#include <QProcess>
#include <QTemporaryDir>

TRun Run(const QString &program, const QStringList &arguments, const QString &home, const QString &workingDirectory,
         QProcessEnvironment environment)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    // A failed start and a run of more than two minutes both return the defaults: exit code -1 and
    // empty texts.
    if (!process.waitForFinished(120000))
        return run;
    // After a crash exitCode() has no meaning, so -1 stands for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    // Windows ends the lines of a program's output with CR LF.
    run.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return run;
}

TRun Run(const QString &program, const QStringList &arguments)
{
    // Destroyed only after the inner Run has returned, so the folder outlasts the child process.
    const QTemporaryDir home;
    return Run(program, arguments, home.path());
}
