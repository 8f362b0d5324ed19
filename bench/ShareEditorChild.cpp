// The lines of a share editor process.
//
// Standard output, in this order:
//   start RSS_KB                      the empty window shown
//   opened RSS_KB                     FILE open, painted, unshared
//   joined RSS_KB HELPER_KB JOIN_MS HELD_US
//                                     the room's diagram shown and a second
//                                     passed; HELD_US the longest the window's
//                                     thread was held meanwhile
//   failed WHAT                       and the process ends
// Standard input, each answered on standard output:
//   edit BOX     types a stamp into box BOX (no answer)
//   count        count EDITS_TYPED STAMPS_RECEIVED
//   hash         hash FNV1A_OF_THE_DOCUMENT (hex)
//   reset        the longest hold counts from here on (no answer)
//   report       report HELD_OTHER_US HELD_TYPING_US GAPS_OVER_16_MS RSS_KB HELPER_KB
//                delays US...    each stamp received, until complete
//                firstkey US...  the same stamps, until their first key showed
//                typing US...    this editor's edits, first key to last batch
//   quit         leaves the room and ends
// The holds are measured with --heartbeat only (else they are 0). The
// longest hold counts from the end of the join on; it is told apart by
// whether one of the editor's own keys was typed in that turn of the loop.

#include "ShareEditorChild.h"

#include "BenchWait.h"
#include "LargeDocument.h"
#include "ProcessMemory.h"
#include "TBenchEditor.h"
#include "TDialogScript.h"
#include "TShareMenu.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct TArguments
{
    QString invitation;
    QString name;
    QString open;
    std::int64_t epochNs = 0;
    long boxes = 0;
    bool heartbeat = false;
};

TArguments ArgumentsOf(int argc, char **argv)
{
    TArguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--heartbeat")
            arguments.heartbeat = true;
        if (i + 1 == argc)
            break;
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == "--share-editor")
            arguments.invitation = value;
        else if (option == "--editor-name")
            arguments.name = value;
        else if (option == "--open")
            arguments.open = value;
        else if (option == "--boxes")
            arguments.boxes = value.toLong();
        else if (option == "--epoch")
            arguments.epochNs = value.toLongLong();
    }
    return arguments;
}

void Say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Numbers(const std::vector<double> &values)
{
    std::string line;
    for (const double value : values)
        line += ' ' + std::to_string(std::llround(value));
    return line;
}

long HelperKilobytes()
{
    const pid_t helper = ChildRunning("node");
    return helper ? ResidentKilobytes(helper) : 0;
}

// A 0 ms timer: the gap between two of its ticks is how long the window's
// thread was held in between.
class THeartbeat
{
public:
    // Only where `on`: the timer keeps a processor busy.
    THeartbeat(const TBenchEditor &editor, bool on)
        : editor(editor)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        Reset();
        if (on)
            timer.start();
    }

    void Reset()
    {
        last = std::chrono::steady_clock::now();
        keys = editor.KeysTyped();
        longestOther = longestTyping = 0;
        over16 = 0;
    }

    double LongestOther() const { return longestOther; }
    double LongestTyping() const { return longestTyping; }
    double Longest() const { return std::max(longestOther, longestTyping); }
    long Over16() const { return over16; }

private:
    void Tick()
    {
        const auto now = std::chrono::steady_clock::now();
        const double gap = std::chrono::duration<double, std::micro>(now - last).count();
        last = now;
        const bool typed = editor.KeysTyped() != keys;
        keys = editor.KeysTyped();
        (typed ? longestTyping : longestOther) = std::max(typed ? longestTyping : longestOther, gap);
        over16 += gap > 16000;
    }

    const TBenchEditor &editor;
    QTimer timer;
    std::chrono::steady_clock::time_point last;
    std::int64_t keys = 0;
    double longestOther = 0;
    double longestTyping = 0;
    long over16 = 0;
};

std::string Hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

bool IsShareEditorChild(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--share-editor") == 0)
            return true;
    return false;
}

int RunShareEditorChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDialogScript::Enable(true);
    const TArguments arguments = ArgumentsOf(argc, argv);
    const std::chrono::steady_clock::time_point epoch{std::chrono::nanoseconds(arguments.epochNs)};

    TBenchEditor editor(epoch, FullHdDocument(0));
    editor.ExpectBoxes(std::uint32_t(arguments.boxes));
    THeartbeat beat(editor, arguments.heartbeat);
    const pid_t self = getpid();
    WaitUntil([] { return false; }, 500);
    Say("start " + std::to_string(ResidentKilobytes(self)));
    if (!arguments.open.isEmpty()) {
        if (!editor.Form().OpenFileWithName(arguments.open)) {
            Say("failed open");
            return 1;
        }
        WaitUntil([] { return false; }, 1000);
        Say("opened " + std::to_string(ResidentKilobytes(self)));
    }

    beat.Reset();
    const auto joining = std::chrono::steady_clock::now();
    if (!editor.Join(arguments.invitation, arguments.name) || !WaitUntil([&] { return editor.Entered(); }, 120000)) {
        Say("failed join");
        return 1;
    }
    const double joinMs = std::chrono::duration<double, std::milli>(editor.EnteredAt() - joining).count();
    WaitUntil([] { return false; }, 1000);
    Say("joined " + std::to_string(ResidentKilobytes(self)) + ' ' + std::to_string(HelperKilobytes()) + ' '
        + std::to_string(std::llround(joinMs)) + ' ' + std::to_string(std::llround(beat.Longest())));
    beat.Reset();

    // exit, not quit: quit would close the window, which asks to save first.
    auto leave = [&] {
        editor.Menu().Leave();
        app.exit(0);
    };
    std::string input;
    auto command = [&](const std::string &line) {
        if (line.rfind("edit ", 0) == 0) {
            editor.Edit(std::uint32_t(std::stoul(line.substr(5))));
        } else if (line == "reset") {
            beat.Reset();
        } else if (line == "count") {
            Say("count " + std::to_string(editor.EditsTyped()) + ' ' + std::to_string(editor.Received()));
        } else if (line == "hash") {
            editor.Menu().Flush();
            Say("hash " + Hex(TBenchEditor::Hash(editor.Content())));
        } else if (line == "report") {
            Say("report " + std::to_string(std::llround(beat.LongestOther())) + ' '
                + std::to_string(std::llround(beat.LongestTyping())) + ' ' + std::to_string(beat.Over16()) + ' '
                + std::to_string(ResidentKilobytes(self)) + ' ' + std::to_string(HelperKilobytes()));
            Say("delays" + Numbers(editor.CompleteDelays()));
            Say("firstkey" + Numbers(editor.FirstKeyDelays()));
            Say("typing" + Numbers(editor.TypingTimes()));
        } else if (line == "quit") {
            leave();
        }
    };
    QSocketNotifier stdinReady(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinReady, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // The benchmark is gone: nobody reads the answers.
            stdinReady.setEnabled(false);
            leave();
            return;
        }
        input.append(buffer, std::size_t(got));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
            const std::string line = input.substr(0, end);
            input.erase(0, end + 1);
            command(line);
        }
    });
    return app.exec();
}
