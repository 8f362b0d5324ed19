#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

// A file dialog that keeps the last chosen name from one use to the next.
// `Filter` is in the form "Ordanix Projekte (*.odx)", `DefaultExt` without the dot.
class TFileDialog
{
public:
    enum class TKind { Open, Save };

    TFileDialog(TKind kind, QString filter, QString defaultExt);

    // Shows the dialog; true when the user chose a file, which is then in FileName.
    bool Execute(QWidget *owner);
    // The dialog Execute shows, set up but not shown.
    std::unique_ptr<QFileDialog> CreateDialog(QWidget *owner) const;
    // Where the dialog opens: the last chosen name (or the one offered) in
    // the folder TStartFolder gives for the project.
    QString StartPath() const;

    TKind Kind;
    QString Filter;
    QString DefaultExt;
    QString Title;
    QString FileName;
    // Of several filters (joined by ";;"): the one chosen, offered first.
    QString SelectedFilter;
    bool OverwritePrompt = true; // save dialogs only
    // The open project's path (empty while unnamed), asked at each showing.
    std::function<QString()> ProjectFile;
};
