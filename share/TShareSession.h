#pragma once

#include "TShareJson.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QThread>

// A room to share in: where, which, with what key, and as whom.
struct TShareRoom
{
    QString server; // ws://host:port
    QString room;
    QString key;
    QString name; // the user's, as the others see it
    // Further servers of the same rooms (instances joined by Redis): the
    // helper moves to the next when its server goes away.
    QStringList others = {};
};

// The share helper as a running process: the room's Yjs document lives in
// it, apart from the window's thread, so that no sync, join or garbage
// collection ever holds the window. Lines to it are written at once; lines
// from it are read and checked on a thread of their own and arrive, in
// order, as Received.
class TShareSession : public QObject
{
    Q_OBJECT

public:
    explicit TShareSession(QObject *parent = nullptr);
    ~TShareSession() override;

    // Starts the helper and opens the room; false, with the reason in
    // `error`, where the helper cannot run.
    bool Start(const TShareRoom &room, bool seed, QString *error);
    void Send(const QByteArray &line);
    // Leaves the room; the helper ends by itself once it has said goodbye.
    void Stop();
    // Stop, and the session deletes itself once the helper has ended (or
    // has been ended, after a few seconds), without waiting for it.
    void EndAndDelete();
    bool Running() const;

    // Where the helper's script and the JavaScript runtime are: beside the
    // program (ORDANIX_SHARE_HELPER and ORDANIX_NODE name others).
    static QString HelperScript();
    static QString NodeProgram();

Q_SIGNALS:
    void Received(const TShareMessage &message);
    // The helper ended without being asked to.
    void Ended(const QString &why);

private:
    void ProcessEnded();

    QProcess process;
    QThread readerThread;
    class TShareReader *reader;
    bool stopping = false;
};
