/*
 * Runs the room server as a child process for the tests. Start chooses a port the first time and
 * returns once the server has printed its ready line. Kill ends it at once, Restart by SIGTERM;
 * both leave the port and the data folder alone, so the next Start serves the same rooms at the
 * same address.
 */
#include "TestShareServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTcpServer>

#include <csignal>
#include <sys/prctl.h>

namespace {

QString ServerDir()
{
    return QStringLiteral(ORDANIX_SERVER_DIR);
}

QString ServerNode()
{
    return QDir(ServerDir()).filePath(QStringLiteral("node_modules/.bin/node"));
}

quint16 FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free one; the probe releases it on return, for the server to
    // take.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TestShareServer::TestShareServer() = default;

TestShareServer::~TestShareServer()
{
    Kill();
}

QString TestShareServer::Missing()
{
    if (!QFileInfo(ServerNode()).isExecutable())
        return QStringLiteral("the server's packages are not installed (npm ci in server/)");
    return {};
}

bool TestShareServer::Start()
{
    // Kept from the first start on, so that clients find a restarted server under the same Url.
    if (port == 0)
        port = FreePort();
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes takes its server with it.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(ServerNode(), {QDir(ServerDir()).filePath(QStringLiteral("server.mjs")), QStringLiteral("--port"),
                                  QString::number(port), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--data"), data.path()});
    QByteArray said;
    const QDeadlineTimer deadline(30000);
    // The output is collected, since the ready line may arrive in pieces. The wait ends early if
    // the server exits, and after 30 seconds at the latest.
    while (!said.contains("Ordanix-Server bereit") && !deadline.hasExpired()) {
        if (!process->waitForReadyRead(int(deadline.remainingTime())))
            break;
        said += process->readAllStandardOutput();
    }
    return said.contains("Ordanix-Server bereit");
}

void TestShareServer::Kill()
{
    if (!process)
        return;
    process->kill();
    process->waitForFinished(5000);
    process.reset();
}

bool TestShareServer::Restart()
{
    process->terminate();
    // On a timeout `process` stays set, so Kill or the destructor can still end the server.
    if (!process->waitForFinished(15000))
        return false;
    process.reset();
    return Start();
}

QString TestShareServer::Url() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(port);
}
