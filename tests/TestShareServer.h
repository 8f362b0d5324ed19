#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The room server (server/) as the tests run it: on 127.0.0.1, on a port
// free when it starts, its rooms in a folder of its own, which a restart on
// the same port keeps.
class TestShareServer
{
public:
    TestShareServer();
    ~TestShareServer();

    // Why the server cannot run here (its Node packages not installed), or empty.
    static QString Missing();
    bool Start();
    // As SIGKILL would: no goodbye to the clients.
    void Kill();
    QString Url() const;
    // Stops the server as a service manager would (SIGTERM: it stores its
    // rooms first) and starts it again on the same port and folder.
    bool Restart();

private:
    QTemporaryDir data;
    std::unique_ptr<QProcess> process;
    quint16 port = 0;
};
