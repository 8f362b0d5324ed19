// Editing a 100,000-box document while a screen reader listens: a typed
// character, a move by an arrow key, Tab, Ctrl+A and Delete, each telling
// the reader what changed (the events the key causes later, such as the
// notice, are handled within the timing). bench.sh runs it twice on a real
// X server, once without a reader and once inside a D-Bus session with the
// AT-SPI bus and a listener registered for every object event (counter
// "bridge" 1), side by side; the targets are the editing benchmarks' (a
// typed character within 16 ms, Ctrl+A within 100 ms).
//
// BM_OrcaEntersSheet has the real Orca listen (run inside the AT-SPI
// session, where /usr/bin/orca is installed and no Orca of the user runs;
// it skips elsewhere): the time from the sheet getting the keyboard until
// Orca speaks its current box, at 150,000 and 1,000,000 boxes and, to
// compare, at 100. The target is a second: while the sheet listed every
// box, Orca walked them all first and was silent for a minute and more.
#include "BenchSteps.h"
#include "LargeDocument.h"
#include "MainUnit.h"
#include "QtBenchMain.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"
#include "TViewMenu.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kBoxes = 100000;

TMainForm *Document()
{
    TMainForm *form = ::LargeDocument(kBoxes, 0, true);
    form->PaintBox1->setFixedSize(1280, 800);
    form->activateWindow();
    form->Panel3->setFocus();
    QApplication::processEvents();
    form->PaintBox1Paint();
    return form;
}

void Press(TMainForm &form, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(form.Panel3, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(form.Panel3, &release);
}

void BM_TypeCharacterWithReader(benchmark::State &state)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    TypeEachIteration(state, *form, kBoxes / 2);
    delete form;
}

// The selected box one millimetre on, one undo step each.
void BM_ArrowKeyMoveWithReader(benchmark::State &state)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    Press(*form, Qt::Key_Tab);
    int step = 0;
    for (auto _ : state) {
        Press(*form, step++ % 2 ? Qt::Key_Left : Qt::Key_Right);
        state.PauseTiming();
        if (form->undos.Count() > 200) {
            for (int i = 0; i < 190; ++i)
                form->UndoBtnClick();
            form->CreateUndo();
        }
        state.ResumeTiming();
    }
    delete form;
}

// The current box to the next one in reading order.
void BM_TabWithReader(benchmark::State &state)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    for (auto _ : state)
        Press(*form, Qt::Key_Tab);
    delete form;
}

// One timed `step` per iteration, on the sheet with the first box current
// and alone selected (Tab after each step, outside the timing); the events
// the step leaves for later are handled within the timing.
template <class Step>
void EachFromTheCurrentBox(benchmark::State &state, const Step &step)
{
    TMainForm *form = Document();
    state.counters["bridge"] = QAccessible::isActive();
    Press(*form, Qt::Key_Tab);
    QApplication::processEvents();
    for (auto _ : state) {
        step(*form);
        QApplication::processEvents();
        state.PauseTiming();
        Press(*form, Qt::Key_Tab);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    delete form;
}

// Everything selected (Ctrl+A), from one selected box.
void BM_SelectAllWithReader(benchmark::State &state)
{
    // As the shortcut Ctrl+A takes it.
    EachFromTheCurrentBox(state, [](TMainForm &form) { form.findChild<TViewMenu *>()->Allesauswaehlen1->trigger(); });
}

// The current box, selected alone, deleted; the next one is current then.
void BM_DeleteWithReader(benchmark::State &state)
{
    EachFromTheCurrentBox(state, [](TMainForm &form) { Press(form, Qt::Key_Delete); });
}

// Orca started with a home of its own, in German, writing its debug log
// line by line (it writes through a block buffer otherwise): what it
// speaks, as it speaks it.
class TOrca : public QObject
{
public:
    TOrca()
    {
        if (!QAccessible::isActive() || !QFile::exists(QStringLiteral("/usr/bin/orca")) || OrcaOfTheUser())
            return;
        static const char *const kLineByLine = R"(
import builtins, runpy, sys
plain_open = builtins.open
log = sys.argv[1]
def line_open(file, mode="r", buffering=-1, *rest, **named):
    if mode == "w" and str(file) == log:
        buffering = 1
    return plain_open(file, mode, buffering, *rest, **named)
builtins.open = line_open
sys.argv = ["orca", "--debug-file=" + log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
)";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        orca.setProcessEnvironment(environment);
        orca.setStandardOutputFile(QProcess::nullDevice());
        orca.setStandardErrorFile(QProcess::nullDevice());
        orca.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(kLineByLine), LogPath(), QStringLiteral("-u"),
                    home.filePath(QStringLiteral("orca-prefs"))});
        started = orca.waitForStarted() && WaitFor("Bildschirmleser an", 60000);
    }

    ~TOrca()
    {
        orca.terminate();
        if (!orca.waitForFinished(10000)) {
            orca.kill();
            orca.waitForFinished();
        }
    }

    bool Started() const { return started; }

    // Waits, the program answering the reader meanwhile as its own event
    // loop does, until Orca speaks a line holding `words`; false after `ms`
    // milliseconds. The log is looked at each millisecond.
    bool WaitFor(const QByteArray &words, int ms)
    {
        bool heard = false;
        QEventLoop loop;
        QTimer look;
        connect(&look, &QTimer::timeout, &loop, [&] {
            if (Heard(words)) {
                heard = true;
                loop.quit();
            }
        });
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        look.start(1);
        loop.exec();
        return heard;
    }

private:
    static bool OrcaOfTheUser()
    {
        QProcess pgrep;
        pgrep.start(QStringLiteral("pgrep"), {QStringLiteral("-u"), QString::number(getuid()), QStringLiteral("-x"),
                                              QStringLiteral("orca")});
        return pgrep.waitForFinished() && pgrep.exitStatus() == QProcess::NormalExit && pgrep.exitCode() == 0;
    }

    QString LogPath() const { return home.filePath(QStringLiteral("orca.log")); }

    // Whether a line spoken since the last look holds `words`.
    bool Heard(const QByteArray &words)
    {
        QFile log(LogPath());
        if (log.size() <= read || !log.open(QIODevice::ReadOnly) || !log.seek(read))
            return false;
        const QByteArray text = log.readAll();
        const qsizetype lineEnd = text.lastIndexOf('\n') + 1;
        read += lineEnd; // a line half written is read again
        for (const QByteArray &line : text.left(lineEnd).split('\n'))
            if (line.contains("SPEECH OUTPUT: '") && line.contains(words))
                return true;
        return false;
    }

    QTemporaryDir home;
    QProcess orca;
    qint64 read = 0;
    bool started = false;
};

// The keyboard from the side panel's first button back to the sheet, as
// F6 takes it, in a document of range(0) boxes whose first box is current:
// until Orca has spoken that box. Orca counts the sheet's list, so this is
// what a list as long as the document costs.
void BM_OrcaEntersSheet(benchmark::State &state)
{
    TMainForm *form = ::LargeDocument(int(state.range(0)), 0, false);
    form->PaintBox1->setFixedSize(1280, 800);
    form->keyboardPlace->StartAtFirstBox();
    form->activateWindow();
    form->FontBtn->setFocus(Qt::ShortcutFocusReason);
    QApplication::processEvents();
    form->PaintBox1Paint();
    TOrca orca; // once the bridge is up: it starts with the first window
    if (!orca.Started()) {
        state.SkipWithError("needs the AT-SPI bus, /usr/bin/orca and no Orca of this user");
        delete form;
        return;
    }
    bool heard = true;
    for (auto _ : state) {
        state.PauseTiming();
        form->LineColorBtn->setFocus(Qt::ShortcutFocusReason);
        form->FontBtn->setFocus(Qt::ShortcutFocusReason);
        heard = orca.WaitFor("Schriftart", 30 * 60 * 1000);
        state.ResumeTiming();
        form->Panel3->setFocus(Qt::ShortcutFocusReason);
        heard = heard && orca.WaitFor("Idee 0", 30 * 60 * 1000);
        if (!heard)
            break;
    }
    if (!heard)
        state.SkipWithError("Orca did not speak the current box");
    delete form;
}

} // namespace

BENCHMARK(BM_TypeCharacterWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKeyMoveWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteWithReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrcaEntersSheet)->Arg(100)->Arg(150000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    return RunQtBenchmarks(argc, argv, true);
}
