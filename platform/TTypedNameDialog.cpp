#include "TTypedNameDialog.h"

#include <QFileInfo>
#include <QLineEdit>

QString TTypedNameDialog::ExistingFileFor(const QDir &folder, const QString &typed, const QString &suffix)
{
    if (typed.isEmpty())
        return {};
    const QFileInfo asTyped(folder.filePath(typed));
    QStringList names{asTyped.fileName()};
    if (!suffix.isEmpty())
        names << asTyped.fileName() + QLatin1Char('.') + suffix;
    for (const QString &name : names) {
        const QFileInfo file(asTyped.dir().filePath(name));
        if (file.isFile())
            return file.filePath();
    }
    QStringList matches;
    for (const QFileInfo &file : asTyped.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (names.contains(file.fileName(), Qt::CaseInsensitive))
            matches << file.filePath();
    }
    return matches.size() == 1 ? matches.front() : QString();
}

// Qt's own dialog (not a system one, which has its own rules) checks the
// typed name as it stands; a name that means one file is put in its place.
// (selectFile() leaves a name field that has the focus alone.)
void TTypedNameDialog::accept()
{
    auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (acceptMode() == AcceptOpen && nameField) {
        const QString found = ExistingFileFor(directory(), nameField->text(), defaultSuffix());
        if (!found.isEmpty())
            nameField->setText(found);
    }
    QFileDialog::accept();
}
