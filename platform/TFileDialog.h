#pragma once

#include <QString>
#include <QStringList>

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
    // The file the dialog's answer means. An opened file by its real name
    // (Windows opens "umzug märz" typed for "Umzug März.odx", and the title
    // and "Zuletzt geöffnet" kept the typed case). A saved one without the
    // filter's extension that Windows' own dialog appends to a name typed
    // with another of KnownSuffixes ("export.mm" under draw.io became
    // "export.mm.drawio"); `stripped` tells whether that was done.
    QString Chosen(const QString &answer, bool &stripped) const;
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
    // Extensions a typed name may end in to choose its format itself
    // ("mm", "drawio", ...), whatever filter is chosen.
    QStringList KnownSuffixes;

    // Whether the system's dialog appends the filter's extension to a name
    // that has another (Windows' does); tests set it to try that answer.
    static bool systemAppendsSuffix;

private:
    bool Take(QWidget *owner, const QString &answer);
};

// The file `path` names, by its name in its folder: `path` itself where a
// file has exactly that name, else the one whose name differs only in case;
// `path` where there is none or several.
QString RealFileName(const QString &path);
