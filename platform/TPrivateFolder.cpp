#include "TPrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool IsLink(const QFileInfo &info)
{
    return info.isSymbolicLink() || info.isJunction();
}

// Windows keeps a profile's folders to their user by access rights; only
// Unix has an owner to compare.
bool OwnedByUser(const QFileInfo &info)
{
#ifdef Q_OS_WIN
    Q_UNUSED(info);
    return true;
#else
    return info.ownerId() == uint(::geteuid());
#endif
}

QString Shown(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

// A dangling link is there too, though QFileInfo::exists looks through it.
bool IsThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || IsLink(info);
}

// Makes every missing folder of `path` from the top down, owner-only; the
// folders that are there stay as they are.
bool MakeMissingFolders(const QString &path)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(QDir(path).absolutePath()); !IsThere(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    // The mode is set again: mkdir's is narrowed by the umask.
    for (const QString &folder : missing)
        if (!QDir().mkdir(folder, kOwnerOnlyFolder) || !QFile::setPermissions(folder, kOwnerOnlyFolder))
            return false;
    return true;
}

} // namespace

QString RecoveryFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a home there is no data folder, and "/recovery" is nobody's.
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

QString WhyNotPrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (IsLink(info))
        return QStringLiteral("Der Ordner \"%1\" ist eine symbolische Verknüpfung; Ordanix folgt ihr nicht.")
            .arg(Shown(folder));
    if (!info.exists())
        return {};
    if (!info.isDir())
        return QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(Shown(folder));
    if (!OwnedByUser(info))
        return QStringLiteral("Der Ordner \"%1\" gehört einem anderen Benutzer; Ordanix benutzt ihn nicht.")
            .arg(Shown(folder));
    return {};
}

bool PreparePrivateFolder(const QString &folder, QString &reason)
{
    if (folder.isEmpty()) {
        reason = QStringLiteral("Es gibt keinen Ordner für die Daten des Benutzers.");
        return false;
    }
    reason = WhyNotPrivateFolder(folder);
    if (!reason.isEmpty())
        return false;
    if (MakeMissingFolders(folder)) {
        // Looked at again once made: a link may have come in its place meanwhile.
        reason = WhyNotPrivateFolder(folder);
        if (!reason.isEmpty())
            return false;
        if (QFile::setPermissions(folder, kOwnerOnlyFolder))
            return true;
    }
    reason = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(Shown(folder));
    return false;
}

bool IsOwnPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return !IsLink(info) && info.isFile() && OwnedByUser(info);
}

void KeepFilePrivate(const QString &path)
{
    const QFileInfo info(path);
    // A linked file (the user's dotfiles kept elsewhere) is the user's own
    // arrangement and left as it is.
    if (IsLink(info))
        return;
    if (info.exists()) {
        if (IsOwnPlainFile(path))
            QFile::setPermissions(path, kOwnerOnlyFile);
        return;
    }
    if (!MakeMissingFolders(info.path()))
        return;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile);
}
