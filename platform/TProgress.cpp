#include "TProgress.h"

#include "TDialogScript.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

// The dialog's scale: QProgressDialog counts in int.
constexpr int kScale = 1000;
std::uint64_t scriptedCancel = 0;

} // namespace

TProgress::TProgress(QWidget *parent, const QString &text, std::uint64_t total, std::function<void()> refresh)
    : total(std::max<std::uint64_t>(total, 1))
    , refresh(std::move(refresh))
{
    sinceRefresh.start();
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
    if (shown)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TProgress::Step(std::uint64_t done)
{
    if (!dialog) // scripted
        return cancelAfter == 0 || done < cancelAfter;
    if (sinceRefresh.elapsed() < 100)
        return !dialog->wasCanceled();
    sinceRefresh.restart();
    if (refresh)
        refresh();
    // The dialog takes in waiting events itself only once it shows; the
    // window paints from the start. Until the dialog blocks the window,
    // clicks and keys wait: the work under way holds the document.
    dialog->setValue(int(std::min<std::uint64_t>(done, total) * kScale / total));
    QCoreApplication::processEvents(dialog->isVisible() ? QEventLoop::AllEvents
                                                        : QEventLoop::ExcludeUserInputEvents);
    return !dialog->wasCanceled();
}

void TProgress::CancelAfter(std::uint64_t steps)
{
    scriptedCancel = steps;
}
