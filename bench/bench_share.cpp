// Editing together under load: the room server of server/ on 127.0.0.1 (a
// free port, its rooms in a temporary folder), each window with its share
// helper, as the program runs them. The diagram is 10,000 boxes in rows of
// 100, each joined to the next, each with its text. Targets:
//  - joining the room, until the joined window shows its diagram: 1 s;
//  - 20 editors typing 50 edits a second in all (a stamp of ten keys into a
//    box: TBenchEditor.h), for 60 s: from an edit's first key until another
//    copy shows the whole stamp, median 20 ms, 99th percentile 100 ms; every
//    edit reaches every other copy, and all copies end equal;
//  - the window's thread of an editor in a process of its own is never held
//    longer than 16 ms (the longest gap of a 0 ms timer);
//  - such a process joined and synced holds at most twice the resident
//    memory it holds with the same diagram open unshared.
// Of the 20 editors a number given run in processes of their own (the
// benchmark program started again: ShareEditorChild.h), the rest are
// windows in the benchmark's process, the sharer among them, all on its one
// thread, where each waits for the others' work. Only a process of its own
// shows a user's copy as it runs: 20 of them is the figure to read (the
// sharer then leaves the room once all are in); with 2, the benchmark's
// thread is the limit, and it gives out the edits late.

#include "BenchWait.h"
#include "LargeDocument.h"
#include "OdxFile.h"
#include "QtBenchMain.h"
#include "ShareEditorChild.h"
#include "TBenchEditor.h"
#include "TBenchEditorProcess.h"
#include "TDialogScript.h"
#include "TShareInvitation.h"
#include "TShareMenu.h"
#include "TestShareServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kBoxes = 10000;
constexpr int kEditors = 20;
constexpr int kEditsPerSecond = 50;
// The editor processes that time their window's thread (a 0 ms timer each,
// which keeps a processor busy).
constexpr int kMeasuredProcesses = 2;
// Every wait is bounded: a join, the last edits' arrival, an answer.
constexpr int kWaitMs = 120000;

using TClock = std::chrono::steady_clock;

double MillisecondsBetween(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The value below which `share` of the values lie (nearest rank).
double Quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    const std::size_t rank = std::min(values.size() - 1, std::size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(rank), values.end());
    return values[rank];
}

void SkipWith(benchmark::State &state, const QString &why)
{
    // Read after the benchmark returns.
    static std::string message;
    message = why.toStdString();
    state.SkipWithError(message.c_str());
}

// The server and a first window that shares the diagram into a fresh room.
struct TRoom
{
    TestShareServer server;
    TClock::time_point epoch = TClock::now();
    QString invitation;
    std::unique_ptr<TBenchEditor> sharer;

    std::uint32_t boxes = kBoxes;
    double seedMs = 0; // until the server had the whole diagram

    // Why the room of `count` boxes could not be opened, or empty.
    QString Open(std::uint32_t count = kBoxes)
    {
        boxes = count;
        if (const QString missing = TestShareServer::Missing(); !missing.isEmpty())
            return missing;
        if (!server.Start())
            return QStringLiteral("the room server did not start");
        sharer = std::make_unique<TBenchEditor>(epoch, FullHdDocument(int(boxes)));
        invitation = TShareInvitation::Line(
            {server.Url(), QStringLiteral("plan"), TShareInvitation::NewKey(), QStringLiteral("Anna")});
        // Its diagram goes to the room as soon as the helper is in (InRoom),
        // and is there once the server has confirmed it all.
        const auto sharing = TClock::now();
        if (!sharer->Share(invitation, QStringLiteral("Anna"))
            || !WaitUntil([&] { return sharer->Menu().InRoom() && sharer->Menu().SeedArrived(); }, kWaitMs))
            return QStringLiteral("sharing the diagram failed");
        seedMs = MillisecondsBetween(sharing, TClock::now());
        return {};
    }
};

std::unique_ptr<TBenchEditor> Joiner(const TRoom &room)
{
    auto editor = std::make_unique<TBenchEditor>(room.epoch, FullHdDocument(0));
    editor->ExpectBoxes(room.boxes);
    return editor;
}

// One window joins a room of 10,000 (100,000) boxes; the time is until it
// has painted them. ready_ms: until its helper had synced with the room.
void BM_JoinRoom(benchmark::State &state)
{
    for (auto _ : state) {
        TRoom room;
        if (const QString why = room.Open(std::uint32_t(state.range(0))); !why.isEmpty()) {
            SkipWith(state, why);
            break;
        }
        const auto joiner = Joiner(room);
        WaitUntil([] { return false; }, 1000); // the seed batch reaches the server
        std::optional<TClock::time_point> readyAt;
        const auto start = TClock::now();
        const bool joined = joiner->Join(room.invitation, QStringLiteral("Ben")) && WaitUntil(
            [&] {
                if (!readyAt && joiner->Menu().InRoom())
                    readyAt = TClock::now();
                return joiner->Entered();
            },
            kWaitMs);
        if (!joined) {
            state.SkipWithError("the joined window did not show the room's diagram");
            break;
        }
        state.SetIterationTime(MillisecondsBetween(start, joiner->EnteredAt()) / 1e3);
        state.counters["join_ms"] = MillisecondsBetween(start, joiner->EnteredAt());
        state.counters["ready_ms"] = readyAt ? MillisecondsBetween(start, *readyAt) : -1;
        state.counters["boxes"] = double(joiner->Form().ideen.Count());
        state.counters["seed_ms"] = room.seedMs;
        state.counters["equal"] = joiner->Content() == room.sharer->Content();
    }
}

// The figures an editor process reports at the end.
struct TProcessReport
{
    double heldOtherUs = 0;
    double heldTypingUs = 0;
    double gapsOver16 = 0;
    double rssKb = 0;
    double helperKb = 0;
    std::vector<double> delays;
    std::vector<double> firstKey;
    std::vector<double> typing;
};

std::vector<double> NumbersOf(const std::optional<QList<QByteArray>> &words)
{
    std::vector<double> numbers;
    if (words)
        for (const QByteArray &word : *words)
            numbers.push_back(word.toDouble());
    return numbers;
}

std::optional<TProcessReport> ReportOf(TBenchEditorProcess &process)
{
    process.Send("report");
    const auto report = process.Await("report", kWaitMs);
    if (!report || report->size() < 5)
        return std::nullopt;
    TProcessReport figures{report->at(0).toDouble(), report->at(1).toDouble(), report->at(2).toDouble(),
                           report->at(3).toDouble(), report->at(4).toDouble(), {}, {}, {}};
    figures.delays = NumbersOf(process.Await("delays", kWaitMs));
    figures.firstKey = NumbersOf(process.Await("firstkey", kWaitMs));
    figures.typing = NumbersOf(process.Await("typing", kWaitMs));
    return figures;
}

// `range(0)` seconds of 50 edits a second spread over 20 editors, of which
// `range(1)` run in processes of their own, into a room of 10,000 boxes.
// The time is that of the editing. Delays in ms (median, p99 and max over
// every stamp every copy received): until the whole stamp showed, until
// its first key did (first_key_*), and the same for the receiving copies in
// processes of their own (proc_*); typing_median_ms from an edit's first key
// until its last key's batch left. held_*: the longest an editor process's
// window thread was held while editing (typing: in a turn of the loop in
// which one of its own keys was typed), join_held_ms while it joined.
// Memory (MB, resident): the first editor process with the diagram open
// unshared, then joined (and after the run); the second one joined without
// having opened it; the first one's helper (node) beside it.
void BM_EditLatency(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const int processes = int(state.range(1));
    // 20 editors in a room of 10,000 boxes unless the arguments say otherwise.
    const int editors = state.range(2) > 0 ? int(state.range(2)) : kEditors;
    const std::uint32_t boxCount = state.range(3) > 0 ? std::uint32_t(state.range(3)) : kBoxes;
    for (auto _ : state) {
        TRoom room;
        if (const QString why = room.Open(boxCount); !why.isEmpty()) {
            SkipWith(state, why);
            break;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plan.odx"));
        std::ofstream(file.toStdString(), std::ios::binary)
            << SerializeOdx(room.sharer->Form().ideen, room.sharer->Form().links, room.sharer->Form().CurrentSettings());

        // The editor processes first: the first opens the diagram unshared.
        std::vector<std::unique_ptr<TBenchEditorProcess>> children;
        const QString epoch = QString::number(room.epoch.time_since_epoch().count());
        for (int p = 0; p < processes; ++p) {
            QStringList arguments{QStringLiteral("--share-editor"), room.invitation, QStringLiteral("--epoch"), epoch,
                                  QStringLiteral("--editor-name"), QStringLiteral("Prozess %1").arg(p + 1),
                                  QStringLiteral("--boxes"), QString::number(boxCount)};
            if (p == 0)
                arguments << QStringLiteral("--open") << file;
            if (p < kMeasuredProcesses)
                arguments << QStringLiteral("--heartbeat");
            children.push_back(std::make_unique<TBenchEditorProcess>(arguments));
        }
        std::optional<QList<QByteArray>> empty, opened;
        std::vector<std::optional<QList<QByteArray>>> joined;
        for (int p = 0; p < processes; ++p) {
            const auto start = children[std::size_t(p)]->Await("start", kWaitMs);
            if (p == 0) {
                empty = start;
                opened = children[0]->Await("opened", kWaitMs);
            }
        }
        for (auto &child : children)
            joined.push_back(child->Await("joined", kWaitMs));
        if (std::any_of(joined.begin(), joined.end(), [](const auto &words) { return !words || words->size() < 4; })
            || (processes > 0 && !opened)) {
            state.SkipWithError("an editor process did not join");
            break;
        }

        // The windows in this process: the sharer, unless every editor runs
        // in a process of its own (then it leaves once all are in, and this
        // process's thread does nothing but give out the edits).
        std::vector<std::unique_ptr<TBenchEditor>> joiners;
        for (int w = 1; w < editors - processes; ++w) {
            joiners.push_back(Joiner(room));
            joiners.back()->Join(room.invitation, QStringLiteral("Fenster %1").arg(w));
        }
        const bool sharerEdits = processes < editors;
        const bool all = WaitUntil(
            [&] {
                return std::all_of(joiners.begin(), joiners.end(), [](const auto &w) { return w->Entered(); })
                    && room.sharer->Menu().Peers().size() == std::size_t(sharerEdits ? editors - 1 : editors);
            },
            kWaitMs);
        if (!all) {
            state.SkipWithError("not every window joined");
            break;
        }
        std::vector<TBenchEditor *> windows;
        if (sharerEdits)
            windows.push_back(room.sharer.get());
        else
            room.sharer->Menu().Leave();
        for (auto &joiner : joiners)
            windows.push_back(joiner.get());
        WaitUntil([] { return false; }, 2000); // the joins' last messages
        for (auto &child : children)
            child->Send("reset");

        // Editor e types edit i when i % 20 == e: the processes, then the
        // windows. Each edit goes to a box of its own.
        auto window = [&](int editor) -> TBenchEditor * {
            return editor < processes ? nullptr : windows[std::size_t(editor - processes)];
        };
        const std::int64_t total = std::int64_t(seconds) * kEditsPerSecond;
        std::vector<std::int64_t> given(editors, 0);
        std::int64_t next = 0;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        pace.setInterval(1);
        const auto start = TClock::now();
        QObject::connect(&pace, &QTimer::timeout, [&] {
            const auto now = TClock::now();
            while (next < total && now >= start + next * std::chrono::microseconds(1000000 / kEditsPerSecond)) {
                const int editor = int(next % editors);
                const std::uint32_t box = std::uint32_t((next * 7919) % boxCount);
                if (TBenchEditor *w = window(editor))
                    w->Edit(box);
                else
                    children[std::size_t(editor)]->Send("edit " + QByteArray::number(box));
                ++given[std::size_t(editor)];
                ++next;
            }
        });
        pace.start();
        WaitUntil([&] { return next == total; }, seconds * 1000 + kWaitMs);
        pace.stop();
        const auto paced = TClock::now();

        // Until every edit is typed and has reached every other copy.
        QTimer ask;
        ask.setInterval(100);
        QObject::connect(&ask, &QTimer::timeout, [&] {
            for (auto &child : children)
                child->Send("count");
        });
        ask.start();
        auto typedAll = [&] {
            std::int64_t typed = 0;
            for (int e = 0; e < editors; ++e)
                typed += window(e) ? window(e)->EditsTyped() : children[std::size_t(e)]->Typed();
            return typed;
        };
        auto receivedAll = [&] {
            std::int64_t received = 0;
            for (int e = 0; e < editors; ++e)
                received += window(e) ? window(e)->Received() : children[std::size_t(e)]->Received();
            return received;
        };
        const std::int64_t expected = total * (editors - 1);
        WaitUntil([&] { return typedAll() == total && receivedAll() == expected; }, std::max(kWaitMs, seconds * 5000));
        ask.stop();
        const auto drained = TClock::now();
        for (auto &child : children)
            child->Send("count");
        WaitUntil([] { return false; }, 300);

        // Every copy's document alike.
        bool equal = false;
        for (int attempt = 0; attempt < 20 && !equal; ++attempt) {
            std::vector<std::uint64_t> hashes;
            for (TBenchEditor *w : windows) {
                w->Menu().Flush();
                hashes.push_back(TBenchEditor::Hash(w->Content()));
            }
            for (auto &child : children) {
                child->Send("hash");
                const auto hash = child->Await("hash", kWaitMs);
                hashes.push_back(hash && !hash->isEmpty() ? hash->front().toULongLong(nullptr, 16) : 0);
            }
            equal = std::all_of(hashes.begin(), hashes.end(), [&](std::uint64_t h) { return h == hashes.front() && h; });
            if (!equal)
                WaitUntil([] { return false; }, 500);
        }

        // The figures.
        std::vector<double> delays, firstKey, processDelays, typing;
        auto gather = [](std::vector<double> &into, const std::vector<double> &values) {
            into.insert(into.end(), values.begin(), values.end());
        };
        for (TBenchEditor *w : windows) {
            gather(delays, w->CompleteDelays());
            gather(firstKey, w->FirstKeyDelays());
            gather(typing, w->TypingTimes());
        }
        double heldOther = 0, heldTyping = 0, over16 = 0, heldJoin = 0;
        std::optional<TProcessReport> first;
        for (auto &child : children) {
            const auto report = ReportOf(*child);
            if (!report) {
                state.SkipWithError("an editor process did not report");
                break;
            }
            gather(delays, report->delays);
            gather(processDelays, report->delays);
            gather(firstKey, report->firstKey);
            gather(typing, report->typing);
            heldOther = std::max(heldOther, report->heldOtherUs);
            heldTyping = std::max(heldTyping, report->heldTypingUs);
            over16 += report->gapsOver16;
            if (!first)
                first = report;
        }
        for (std::size_t p = 0; p < joined.size() && p < std::size_t(kMeasuredProcesses); ++p)
            heldJoin = std::max(heldJoin, joined[p]->at(3).toDouble());

        state.SetIterationTime(std::chrono::duration<double>(paced - start).count());
        auto &c = state.counters;
        c["edits_sent"] = double(typedAll());
        c["edits_received"] = double(receivedAll());
        c["edits_expected"] = double(typedAll() * (editors - 1));
        c["edits_per_s"] = double(total) / std::chrono::duration<double>(paced - start).count();
        c["drain_ms"] = MillisecondsBetween(paced, drained);
        c["equal"] = equal;
        c["median_ms"] = Quantile(delays, 0.5) / 1e3;
        c["p99_ms"] = Quantile(delays, 0.99) / 1e3;
        c["max_ms"] = Quantile(delays, 1) / 1e3;
        c["first_key_median_ms"] = Quantile(firstKey, 0.5) / 1e3;
        c["first_key_p99_ms"] = Quantile(firstKey, 0.99) / 1e3;
        c["proc_median_ms"] = Quantile(processDelays, 0.5) / 1e3;
        c["proc_p99_ms"] = Quantile(processDelays, 0.99) / 1e3;
        c["typing_median_ms"] = Quantile(typing, 0.5) / 1e3;
        c["held_max_ms"] = std::max(heldOther, heldTyping) / 1e3;
        c["held_other_ms"] = heldOther / 1e3;
        c["held_typing_ms"] = heldTyping / 1e3;
        c["gaps_over_16ms"] = over16;
        c["join_held_ms"] = heldJoin / 1e3;
        if (processes > 0) {
            c["rss_empty_MB"] = empty->value(0).toDouble() / 1e3;
            c["rss_unshared_MB"] = opened->value(0).toDouble() / 1e3;
            c["rss_joined_MB"] = joined[0]->at(0).toDouble() / 1e3;
            c["helper_MB"] = joined[0]->at(1).toDouble() / 1e3;
            c["proc_join_ms"] = joined[0]->at(2).toDouble();
            if (first) {
                c["rss_after_MB"] = first->rssKb / 1e3;
                c["helper_after_MB"] = first->helperKb / 1e3;
            }
        }
        if (processes > 1)
            c["rss_joined_fresh_MB"] = joined[1]->at(0).toDouble() / 1e3;
        if (!equal || receivedAll() != expected || typedAll() != total)
            std::fprintf(stderr, "BM_EditLatency: %lld of %lld edits typed, %lld of %lld received, documents %s\n",
                         static_cast<long long>(typedAll()), static_cast<long long>(total),
                         static_cast<long long>(receivedAll()), static_cast<long long>(expected),
                         equal ? "equal" : "differ");
        for (auto &child : children)
            child->Quit(10000);
    }
}

// One keystroke's way between two copies of a room of 10,000 boxes, on the
// windows' threads but without the pipe and the server (us per keystroke):
// the sender's Changes (its flush), the receiver's Changes before it
// applies (TShareMenu::Apply flushes first; nothing to send), and its Apply.
void BM_MirrorKeystroke10k(benchmark::State &state)
{
    const std::unique_ptr<TMainForm> sender(FullHdDocument(int(kBoxes)));
    const std::unique_ptr<TMainForm> receiver(FullHdDocument(0));
    TShareMirror out(1), in(2);
    TOdxSettings settings = receiver->CurrentSettings();
    in.Apply(out.Adopt(sender->ideen, sender->links, sender->CurrentSettings()), receiver->ideen, receiver->links,
             settings);
    double changes = 0, flush = 0, apply = 0;
    std::uint32_t box = 0;
    for (auto _ : state) {
        TIdee &idee = *static_cast<TIdee *>(sender->ideen.At(box++ % kBoxes));
        AssignIdeeText(idee, std::u16string(IdeeText(idee)) + u'x');
        auto start = TClock::now();
        const TShareBatch batch = out.Changes(sender->ideen, sender->links, sender->CurrentSettings());
        auto end = TClock::now();
        changes += MillisecondsBetween(start, end);
        start = end;
        benchmark::DoNotOptimize(in.Changes(receiver->ideen, receiver->links, receiver->CurrentSettings()));
        end = TClock::now();
        flush += MillisecondsBetween(start, end);
        start = end;
        benchmark::DoNotOptimize(in.Apply(batch, receiver->ideen, receiver->links, settings));
        apply += MillisecondsBetween(start, end = TClock::now());
    }
    const double n = double(state.iterations());
    state.counters["sender_changes_us"] = changes * 1e3 / n;
    state.counters["receiver_flush_us"] = flush * 1e3 / n;
    state.counters["receiver_apply_us"] = apply * 1e3 / n;
}

// The paint that follows every batch from the room: the whole full-HD
// sheet of the 10,000-box diagram at 100 %.
void BM_SheetPaint10k(benchmark::State &state)
{
    const std::unique_ptr<TMainForm> form(FullHdDocument(int(kBoxes)));
    for (auto _ : state)
        form->PaintBox1Paint();
}

} // namespace

BENCHMARK(BM_MirrorKeystroke10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetPaint10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinRoom)->Arg(10000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// A quick run of 10 s, and the full one of 60 s.
BENCHMARK(BM_EditLatency)->Args({10, 20, 0, 0})->Args({10, 2, 0, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditLatency)->Args({60, 20, 0, 0})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Ten editors in a room of 100,000 boxes.
BENCHMARK(BM_EditLatency)->Args({30, 10, 10, 100000})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (IsShareEditorChild(argc, argv))
        return RunShareEditorChild(argc, argv);
    // The windows' settings and recovery copies go to a folder of the run's
    // own; the editor processes inherit it.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    TDialogScript::Enable(true);
    return RunQtBenchmarks(argc, argv);
}
