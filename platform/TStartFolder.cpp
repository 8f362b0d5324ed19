/*
 * Tries the candidate folders in order and takes the first that exists, with the home folder as
 * the unchecked last resort.
 */
#include "TStartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kLastFolderKey = QStringLiteral("LastFolder");

bool IsFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString TStartFolder::For(const QString &projectFile)
{
    if (!projectFile.isEmpty()) {
        const QString folder = QFileInfo(projectFile).absolutePath();
        if (IsFolder(folder))
            return folder;
    }
    // The stored folder may have been removed since, so it is checked before use.
    const QString last = QSettings().value(kLastFolderKey).toString();
    if (IsFolder(last))
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return IsFolder(documents) ? documents : QDir::homePath();
}

void TStartFolder::Remember(const QString &chosenFile)
{
    // Only the folder is kept: /a/b.txt is stored as /a.
    QSettings().setValue(kLastFolderKey, QFileInfo(chosenFile).absolutePath());
}
