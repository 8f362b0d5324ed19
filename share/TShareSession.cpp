/*
 * Runs the helper script under Node as a child process and talks with it in lines over its
 * standard input and output. Start finds both programs, launches the process and sends the opening
 * line. Output goes in raw chunks to the reader on its own thread, whose messages come back as
 * Received. `stopping` tells a requested end from an unexpected one: ProcessEnded emits Ended only
 * while it is false.
 */
#include "TShareSession.h"

#include "TShareReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

TShareSession::TShareSession(QObject *parent)
    : QObject(parent)
    , reader(new TShareReader)
{
    // A queued signal stores its arguments by their meta type, so the type is registered before
    // the first message crosses threads.
    qRegisterMetaType<TShareMessage>();
    // The reader has no parent, since Qt does not move a child object to another thread; the
    // thread's finished signal deletes it instead.
    reader->moveToThread(&readerThread);
    connect(&readerThread, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &TShareReader::Read, this, &TShareSession::Received, Qt::QueuedConnection);
    connect(reader, &TShareReader::Overflowed, this, [this] {
        // Stop sets `stopping`, so the exit that follows is not told as a second end.
        Q_EMIT Ended(QStringLiteral("Der Hilfsprozess schrieb eine zu lange Zeile."));
        Stop();
    });
    readerThread.start();
    // The helper's own messages (a lost connection's retries) go to our standard error.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
        // Queued, so that Take runs on the reader's thread, with the chunks in the order they were
        // read.
        QMetaObject::invokeMethod(reader, "Take", Qt::QueuedConnection,
                                  Q_ARG(QByteArray, process.readAllStandardOutput()));
    });
    connect(&process, &QProcess::finished, this, &TShareSession::ProcessEnded);
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished for a process that never started; other errors are left to
        // finished.
        if (error == QProcess::FailedToStart)
            ProcessEnded();
    });
}

TShareSession::~TShareSession()
{
    // waitForFinished below can emit finished, which must not reach a session being destroyed.
    disconnect(&process, nullptr, this, nullptr);
    if (process.state() != QProcess::NotRunning) {
        // The end of its input asks the helper to leave; after two seconds it is killed.
        process.closeWriteChannel();
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    // A QThread must not be destroyed while it runs.
    readerThread.quit();
    readerThread.wait();
}

QString TShareSession::HelperScript()
{
    // A named script wins without a check here; Start tells if it is no file.
    if (const QString named = qEnvironmentVariable("ORDANIX_SHARE_HELPER"); !named.isEmpty())
        return named;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ordanix-share.js"));
    if (QFileInfo::exists(beside))
        return beside;
#ifndef Q_OS_WIN
    // Installed: /usr/bin/ordanix finds its helper in /usr/lib/ordanix.
    const QString installed = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/ordanix/ordanix-share.js")));
    if (QFileInfo::exists(installed))
        return installed;
#endif
#ifdef ORDANIX_SHARE_BUNDLE_BUILT
    // A program of the build tree that is not beside it (the tests').
    return QStringLiteral(ORDANIX_SHARE_BUNDLE_BUILT);
#else
    // Returned even though it does not exist, so that Start can name the path it misses.
    return beside;
#endif
}

QString TShareSession::NodeProgram()
{
    if (const QString named = qEnvironmentVariable("ORDANIX_NODE"); !named.isEmpty())
        return named;
    // The Windows package carries its own node.exe.
    const QString beside = QStandardPaths::findExecutable(QStringLiteral("node"), {QCoreApplication::applicationDirPath()});
    if (!beside.isEmpty())
        return beside;
    // Some Linux distributions call the program "nodejs".
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("node"));
    return onPath.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("nodejs")) : onPath;
}

bool TShareSession::Start(const TShareRoom &room, bool seed, QString *error)
{
    const QString node = NodeProgram();
    const QString script = HelperScript();
    if (node.isEmpty()) {
        *error = QStringLiteral("Node.js wurde nicht gefunden; gemeinsames Bearbeiten braucht es.");
        return false;
    }
    if (!QFileInfo(script).isFile()) {
        *error = QStringLiteral("Der Hilfsprozess \"%1\" fehlt.").arg(QDir::toNativeSeparators(script));
        return false;
    }
    // A start that fails is told by the caller, not once more as an end.
    stopping = true;
    process.start(node, {script});
    if (!process.waitForStarted(10000)) {
        *error = QStringLiteral("Node.js konnte nicht gestartet werden: %1").arg(process.errorString());
        return false;
    }
    stopping = false;
    // Send writes only to a running process, so the opening line has to wait for waitForStarted.
    // The room's own server comes first in the list, before the others.
    Send(TShareJson::OpenLine(QStringList{room.server} + room.others, room.room, room.key, room.name, seed));
    return true;
}

void TShareSession::Send(const QByteArray &line)
{
    // Without a running helper the line is dropped, not kept for later.
    if (process.state() == QProcess::Running)
        process.write(line);
}

void TShareSession::Stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    stopping = true;
    Send(TShareJson::CloseLine());
    // Data already written still goes out before the channel closes, so the closing line arrives.
    process.closeWriteChannel();
}

void TShareSession::EndAndDelete()
{
    Stop();
    // With no process left, finished would not come, and the session would not be deleted.
    if (process.state() == QProcess::NotRunning) {
        deleteLater();
        return;
    }
    connect(&process, &QProcess::finished, this, &QObject::deleteLater);
    // The timer belongs to the session: if that is deleted sooner, the kill does not happen.
    QTimer::singleShot(5000, this, [this] { process.kill(); });
}

bool TShareSession::Running() const
{
    // False from Stop on, even while the helper is still taking its leave.
    return process.state() != QProcess::NotRunning && !stopping;
}

void TShareSession::ProcessEnded()
{
    if (stopping)
        return;
    // Set before the signal, so that one end is told once.
    stopping = true;
    Q_EMIT Ended(process.error() == QProcess::FailedToStart
                     ? QStringLiteral("Node.js konnte nicht gestartet werden.")
                     : QStringLiteral("Der Hilfsprozess für das gemeinsame Bearbeiten wurde beendet."));
}
