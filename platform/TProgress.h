#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;

// Long work that shows how far it is and can be stopped: a window-modal
// progress dialog with "Abbrechen", shown once the work has run for a
// moment (short work shows nothing). Between steps the program's windows
// keep painting, and `refresh` (the caller's own view) runs every tenth of
// a second. While a screen reader listens, its questions are answered
// between the steps every few milliseconds and the shown bar moves once a
// second; once the dialog is gone, the window under it is the active one
// again. While dialogs are
// scripted, no window shows: the log notes a "progress" dialog and
// CancelAfter stands for the user's Abbrechen.
class TProgress
{
public:
    TProgress(QWidget *parent, const QString &text, std::uint64_t total, std::function<void()> refresh);
    ~TProgress();

    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

    // `done` of the total are finished; false once the user asked to stop.
    bool Step(std::uint64_t done);

    // Scripted: the next progress is stopped once `steps` are done.
    static void CancelAfter(std::uint64_t steps);

private:
    std::uint64_t total;
    std::function<void()> refresh;
    QElapsedTimer sinceRefresh;
    QElapsedTimer sinceEvents; // the reader's questions last answered
    QElapsedTimer sinceBarMoved;
    QPointer<QWidget> owner;
    bool namesTold = false; // to a reader, once the dialog shows
    std::unique_ptr<QProgressDialog> dialog; // none while scripted
    std::uint64_t cancelAfter = 0; // 0: never
};
