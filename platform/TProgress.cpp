#include "TProgress.h"

#include "TDialogScript.h"
#include "TReaderBridge.h"
#include "TWindowActivation.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

// The dialog's scale: QProgressDialog counts in int.
constexpr int kScale = 1000;
// How often a screen reader's questions are answered during the work:
// Orca asks some dozens before it speaks the dialog, each one waiting for
// the program to take in events, and once a tenth of a second it spoke
// "Projekt wird geöffnet ..." only after the dialog was gone.
constexpr int kReaderAnswersMs = 2;
constexpr int kReaderBarMs = 1000;
std::uint64_t scriptedCancel = 0;

// Qt may give a new window the number of an object just let go, and a
// reader keeps the name it read under that number: Orca said "Dialog."
// and a button without a name for the progress. A name change of the
// dialog and its parts makes the reader ask for their names anew.
void TellNamesOf(QWidget &dialog)
{
    QList<QWidget *> parts = dialog.findChildren<QWidget *>();
    parts.prepend(&dialog);
    for (QWidget *part : parts) {
        QAccessibleEvent renamed(part, QAccessible::NameChanged);
        ReaderBridge::Tell(renamed);
    }
}

} // namespace

TProgress::TProgress(QWidget *parent, const QString &text, std::uint64_t total, std::function<void()> refresh)
    : total(std::max<std::uint64_t>(total, 1))
    , refresh(std::move(refresh))
    , owner(parent)
{
    sinceRefresh.start();
    sinceEvents.start();
    sinceBarMoved.start();
    if (TDialogScript::Enabled()) {
        cancelAfter = std::exchange(scriptedCancel, 0);
        TDialogScript::Record(QStringLiteral("progress"), QCoreApplication::applicationName(), text);
        return;
    }
    dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Abbrechen"), 0, kScale, parent);
    dialog->setWindowTitle(QCoreApplication::applicationName());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(400);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setValue(0);
}

// The work after it (a first paint of what was read) may hold the event
// loop for a while: the windows under the dialog are painted first, so that
// it does not seem to hang on.
TProgress::~TProgress()
{
    const bool shown = dialog && dialog->isVisible();
    dialog.reset();
    if (!shown)
        return;
    ActivateAfterDialog(owner);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TProgress::Step(std::uint64_t done)
{
    if (!dialog) // scripted
        return cancelAfter == 0 || done < cancelAfter;
    // The dialog takes in waiting events itself only once it shows; the
    // window paints from the start. Until the dialog blocks the window,
    // clicks and keys wait: the work under way holds the document.
    const auto waiting = [this] {
        return dialog->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    };
    const bool reader = ReaderBridge::Listening();
    if (sinceRefresh.elapsed() < 100) {
        if (reader && sinceEvents.elapsed() >= kReaderAnswersMs) {
            sinceEvents.restart();
            QCoreApplication::processEvents(waiting());
        }
        return !dialog->wasCanceled();
    }
    sinceRefresh.restart();
    sinceEvents.restart();
    if (refresh)
        refresh();
    // Each move of the bar is an event a reader works through before the
    // next: while one listens, the shown bar moves once a second.
    if (!dialog->isVisible() || !reader || sinceBarMoved.elapsed() >= kReaderBarMs) {
        sinceBarMoved.restart();
        dialog->setValue(int(std::min<std::uint64_t>(done, total) * kScale / total));
    }
    if (!namesTold && dialog->isVisible() && reader) {
        namesTold = true;
        TellNamesOf(*dialog);
    }
    QCoreApplication::processEvents(waiting());
    return !dialog->wasCanceled();
}

void TProgress::CancelAfter(std::uint64_t steps)
{
    scriptedCancel = steps;
}
