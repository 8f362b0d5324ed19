#pragma once

#include "TFont.h"

#include <QString>

#include <deque>
#include <variant>
#include <vector>

// Result of a modal message box or form.
enum TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

// Lets a test answer the program's modal dialogs and message boxes in
// advance, without timers: each wrapper in this layer takes the next answer
// instead of showing its window. While scripting is on, a dialog without an
// answer waiting is a test failure, never a hang.
namespace TDialogScript {

struct Cancel
{
};
// A message box answer, a file name, colour name or text entered in a
// dialog, a font chosen, or a cancelled dialog.
using Answer = std::variant<TModalResult, QString, Cancel, TFont>;

struct Shown
{
    QString kind; // "message", "open", "save", ...
    QString caption;
    QString text;
    QString start; // where a file dialog would have opened
    QString detail; // a message box's line under its text
};

void Enable(bool on);
bool Enabled();
void Push(const Answer &answer);
void Clear();
std::size_t Pending();
// The next answer for a dialog of `kind`; aborts the test when none waits.
Answer Take(const QString &kind, const QString &caption, const QString &text = {}, const QString &start = {},
            const QString &detail = {});
// Notes a window that asks nothing (a progress dialog) in the log.
void Record(const QString &kind, const QString &caption, const QString &text = {});
// Every scripted dialog shown since the last Clear(), in order.
const std::vector<Shown> &Log();

} // namespace TDialogScript
