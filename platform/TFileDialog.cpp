/*
 * Runs an open or save dialog, or takes a scripted answer in its place, and keeps the result for
 * the next use. Both ways store the path in FileName and report it to TStartFolder; a cancelled
 * dialog changes neither. StartPath joins the folder for the project with the file part of the
 * last name, and CreateDialog opens the dialog there.
 */
#include "TFileDialog.h"

#include "TDialogScript.h"

#include "TStartFolder.h"
#include "TTypedNameDialog.h"

#include <QDir>
#include <QFileInfo>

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
        const auto *path = std::get_if<QString>(&answer);
        if (!path)
            return false;
        FileName = *path;
        TStartFolder::Remember(FileName);
        return true;
    }

    const std::unique_ptr<QFileDialog> dialog = CreateDialog(owner);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    FileName = dialog->selectedFiles().constFirst();
    SelectedFilter = dialog->selectedNameFilter();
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
    // While no name is known StartPath gives a bare folder, which is only opened. Otherwise the
    // dialog opens the folder around the file and offers its name.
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
    // An unset ProjectFile counts as an unnamed project, since calling an empty function would
    // throw.
    const QString folder = TStartFolder::For(ProjectFile ? ProjectFile() : QString());
    if (FileName.isEmpty())
        return folder;
    // The old folder is dropped: folder /b and last name /a/plan.odx give /b/plan.odx.
    return QDir(folder).filePath(QFileInfo(FileName).fileName());
}
