#include "TFileDialog.h"

#include "TDialogScript.h"

#include "TTypedNameDialog.h"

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
        const auto answer = TDialogScript::Take(kindName, Title, Filter);
        const auto *path = std::get_if<QString>(&answer);
        if (!path)
            return false;
        FileName = *path;
        return true;
    }

    const std::unique_ptr<QFileDialog> dialog = CreateDialog(owner);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    FileName = dialog->selectedFiles().constFirst();
    return true;
}

std::unique_ptr<QFileDialog> TFileDialog::CreateDialog(QWidget *owner) const
{
    auto dialog = std::make_unique<TTypedNameDialog>(owner, Title);
    dialog->setNameFilter(Filter);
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
    if (!FileName.isEmpty())
        dialog->selectFile(FileName);
    return dialog;
}
