/*
 * Asks for the name of a file to open or save, either from the scripted answers or from a real
 * dialog. Both ways end in Take, which settles the final name through Chosen, may ask before a
 * file is replaced, and only then sets FileName and remembers it for the start folder. When
 * Execute returns false, FileName is what it was before.
 */
#include "TFileDialog.h"

#include "TDialogScript.h"

#include "TMessageBox.h"
#include "TStartFolder.h"
#include "TTypedNameDialog.h"
#include "TWindowActivation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
bool TFileDialog::systemAppendsSuffix = true;
#else
bool TFileDialog::systemAppendsSuffix = false;
#endif

namespace {

// The extensions of a filter "draw.io-Diagramme (*.drawio *.dio)".
QStringList SuffixesOf(const QString &filter)
{
    // An extension ends at a space, a semicolon or the closing bracket, so "(*.drawio *.dio)"
    // gives "drawio" and "dio".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)]+)"));
    QStringList suffixes;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(filter))
        suffixes << match.captured(1);
    return suffixes;
}

// Asks before a file is replaced that the system's dialog checked under
// another name.
bool MayReplace(QWidget *owner, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return MessageBox(owner,
                      QStringLiteral("„%1“ ist bereits vorhanden. Möchten Sie die Datei ersetzen?")
                          .arg(QFileInfo(path).fileName()),
                      QStringLiteral("Speichern unter"), TMessageIcon::Warning, TMessageButtons::YesNo)
        == mrYes;
}

} // namespace

// Finds the spelling a file has on disk when the given name differs in case only. An exact match
// wins at once; otherwise the name is replaced only if a single entry fits. With "Plan.drawio" in
// the folder, "plan.DRAWIO" becomes that name, but with "PLAN.drawio" there as well the path comes
// back unchanged, as it does when nothing fits.
QString RealFileName(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    QStringList matches;
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (name == info.fileName())
            return path; // its name as it stands
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            matches << name;
    }
    return matches.size() == 1 ? folder.filePath(matches.front()) : path;
}

QString TFileDialog::Chosen(const QString &answer, bool &stripped) const
{
    stripped = false;
    if (Kind == TKind::Open)
        return RealFileName(answer);
    if (!systemAppendsSuffix)
        return answer;
    const QFileInfo info(answer);
    const QString appended = info.suffix();
    const QString typed = QFileInfo(info.completeBaseName()).suffix();
    // Without a selected filter the extensions of the whole filter list count. The default
    // extension counts in either case.
    QStringList filterSuffixes = SuffixesOf(SelectedFilter.isEmpty() ? Filter : SelectedFilter);
    filterSuffixes << DefaultExt;
    // The last extension is dropped only if a different, known one stands before it and the last
    // could come from the filter or default. "plan.dio.drawio" with "dio" known has typed "dio"
    // and appended "drawio", and becomes "plan.dio"; "plan.drawio.drawio" stays, since both are
    // the same.
    if (typed.isEmpty() || !KnownSuffixes.contains(typed, Qt::CaseInsensitive)
        || !filterSuffixes.contains(appended, Qt::CaseInsensitive) || typed.compare(appended, Qt::CaseInsensitive) == 0)
        return answer;
    stripped = true;
    return answer.left(answer.size() - appended.size() - 1);
}
TFileDialog::TFileDialog(TKind kind, QString filter, QString defaultExt)
    : Kind(kind)
    , Filter(std::move(filter))
    , DefaultExt(std::move(defaultExt))
{
}

bool TFileDialog::Execute(QWidget *owner)
{
    const QString kindName = Kind == TKind::Open ? QStringLiteral("open") : QStringLiteral("save");
    if (TDialogScript::Enabled()) {
        const auto answer = TDialogScript::Take(kindName, Title, Filter, StartPath());
        // Any answer other than a string, such as Cancel, counts as a cancelled dialog.
        const auto *path = std::get_if<QString>(&answer);
        if (!path)
            return false;
        return Take(owner, *path);
    }

    QString answer;
    { // the dialog gone before its owner is made active again
        const std::unique_ptr<QFileDialog> dialog = CreateDialog(owner);
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
            SelectedFilter = dialog->selectedNameFilter();
            answer = dialog->selectedFiles().constFirst();
        }
    }
    ActivateAfterDialog(owner);
    // An empty answer means the dialog was cancelled or gave no file.
    return !answer.isEmpty() && Take(owner, answer);
}

bool TFileDialog::Take(QWidget *owner, const QString &answer)
{
    bool stripped = false;
    const QString path = Chosen(answer, stripped);
    // The dialog could only ask about the longer name, so the shortened one needs its own
    // question. A refusal leaves before anything is stored.
    if (stripped && OverwritePrompt && !MayReplace(owner, path))
        return false;
    FileName = path;
    TStartFolder::Remember(FileName);
    return true;
}

std::unique_ptr<QFileDialog> TFileDialog::CreateDialog(QWidget *owner) const
{
    auto dialog = std::make_unique<TTypedNameDialog>(owner, Title);
    dialog->setNameFilter(Filter);
    if (!SelectedFilter.isEmpty())
        dialog->selectNameFilter(SelectedFilter);
    dialog->setDefaultSuffix(DefaultExt);
    if (Kind == TKind::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!OverwritePrompt)
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    const QString start = StartPath();
    // With no FileName the start path is normally the bare folder, and no file is proposed.
    if (QFileInfo(start).isDir()) {
        dialog->setDirectory(start);
    } else {
        dialog->setDirectory(QFileInfo(start).absolutePath());
        dialog->selectFile(start);
    }
    return dialog;
}

QString TFileDialog::StartPath() const
{
    // The folder comes from TStartFolder and only the last part of FileName is kept:
    // "/a/plan.drawio" with the folder "/b" starts at "/b/plan.drawio". ProjectFile may be unset;
    // an empty name is passed then.
    const QString folder = TStartFolder::For(ProjectFile ? ProjectFile() : QString());
    if (FileName.isEmpty())
        return folder;
    return QDir(folder).filePath(QFileInfo(FileName).fileName());
}
