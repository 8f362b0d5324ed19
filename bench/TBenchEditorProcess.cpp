/*
 * Runs a second copy of the current program and exchanges lines with it over its standard input
 * and output. Read sorts what arrives: counts overwrite the two totals, while other lines queue
 * until Await removes them. Answers that Await passes over stay queued for a later call.
 */
#include "TBenchEditorProcess.h"

#include "BenchWait.h"

#include <QCoreApplication>

TBenchEditorProcess::TBenchEditorProcess(const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, this, &TBenchEditorProcess::Read);
    process.start(QCoreApplication::applicationFilePath(), arguments);
}

TBenchEditorProcess::~TBenchEditorProcess()
{
    if (Running())
        Quit(5000);
}

void TBenchEditorProcess::Send(const QByteArray &line)
{
    process.write(line + '\n');
}

void TBenchEditorProcess::Read()
{
    // One signal may bring several lines or only part of one; a part stays buffered until its
    // newline comes.
    while (process.canReadLine()) {
        QByteArray line = process.readLine().chopped(1);
        // "count 12 7" sets typed to 12 and received to 7; a missing number reads as 0.
        if (line.startsWith("count ")) {
            const QList<QByteArray> words = line.split(' ');
            typed = words.value(1).toLongLong();
            received = words.value(2).toLongLong();
        } else {
            lines.push_back(std::move(line));
        }
    }
}

std::optional<QList<QByteArray>> TBenchEditorProcess::Await(const QByteArray &word, int ms)
{
    std::optional<QList<QByteArray>> found;
    WaitUntil(
        [&] {
            for (auto at = lines.begin(); at != lines.end(); ++at) {
                // A failure queued ahead of the match ends the wait with no result, whatever word
                // was asked for.
                if (at->startsWith("failed ")) {
                    qWarning("share editor process: %s", at->constData());
                    lines.erase(at);
                    return true;
                }
                if (*at == word || at->startsWith(word + ' ')) {
                    QList<QByteArray> words = at->split(' ');
                    words.removeFirst();
                    found = std::move(words);
                    lines.erase(at);
                    return true;
                }
            }
            return !Running();
        },
        ms);
    return found;
}

void TBenchEditorProcess::Quit(int ms)
{
    Send("quit");
    process.closeWriteChannel();
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(ms);
    }
}
