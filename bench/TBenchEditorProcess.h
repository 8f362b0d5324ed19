#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>

#include <deque>
#include <optional>

// The benchmark's side of a share editor process (ShareEditorChild.h): the
// commands to it, its answers as they come, and its latest count.
class TBenchEditorProcess : public QObject
{
    Q_OBJECT

public:
    // The benchmark program itself with these arguments.
    explicit TBenchEditorProcess(const QStringList &arguments);
    ~TBenchEditorProcess() override;

    void Send(const QByteArray &line);
    // The next answer that begins with `word`, split at its spaces after
    // it; none when none came within `ms` (or the process ended).
    std::optional<QList<QByteArray>> Await(const QByteArray &word, int ms);
    // The latest "count" answer.
    std::int64_t Typed() const { return typed; }
    std::int64_t Received() const { return received; }
    bool Running() const { return process.state() != QProcess::NotRunning; }
    // "quit", then waits at most `ms` for the end (or kills it).
    void Quit(int ms);

private:
    void Read();

    QProcess process;
    std::deque<QByteArray> lines;
    std::int64_t typed = 0;
    std::int64_t received = 0;
};
