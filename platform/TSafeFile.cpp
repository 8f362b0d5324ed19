#include "TSafeFile.h"

#include "TFileReason.h"
#include "TPrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

std::optional<qint64> failAfter;
QString failReason;

// Old content is copied and put back in pieces of this size, so a large
// file is never held in memory twice.
constexpr qint64 kPiece = qint64(1) << 20;

const QString kUnchanged = QStringLiteral(" Die Datei ist unverändert.");

// A reason that another sentence follows.
QString Sentence(const QString &reason)
{
    return reason.endsWith(QLatin1Char('.')) ? reason : reason + QLatin1Char('.');
}

// A short write says nothing of its reason; writing the rest fails with it
// (a full disk, a file-size limit), which the user is then told.
bool WriteAll(QFileDevice &file, const char *data, qint64 size, QString &error)
{
    for (qint64 done = 0; done < size;) {
        errno = 0;
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0) {
            error = WriteFailureReason(errno, file.errorString());
            return false;
        }
        done += written;
    }
    return true;
}

// The test's simulated failure, where one is set for a write of this size.
bool FailsForTest(QFileDevice &file, std::string_view bytes, QString &error)
{
    if (!failAfter || *failAfter >= qint64(bytes.size()))
        return false;
    file.write(bytes.data(), *failAfter);
    error = failReason;
    return true;
}

// Flushed and on the disk, as QSaveFile leaves a file when it commits.
bool SyncToDisk(QFile &file, QString &error)
{
    errno = 0;
    if (!file.flush()) {
        error = WriteFailureReason(errno, file.errorString());
        return false;
    }
#ifndef Q_OS_WIN
    // Windows gives no descriptor for a file opened by name; its cache
    // outlives the program, only a power cut does not wait for it.
    if (::fsync(file.handle()) != 0) {
        error = WriteFailureReason(errno, file.errorString());
        return false;
    }
#endif
    return true;
}

bool CopyContent(QFile &from, QFile &to, QString &error)
{
    for (;;) {
        const QByteArray piece = from.read(kPiece);
        if (piece.isEmpty())
            break;
        if (!WriteAll(to, piece.constData(), piece.size(), error))
            return false;
    }
    if (from.error() != QFileDevice::NoError) {
        error = from.errorString();
        return false;
    }
    return true;
}

// Where the folder takes no new file (read-only, a project 0666 in a 0555
// folder, on Windows a folder whose rights forbid new files) but the file
// itself may be written.
bool OnlyTheFileTakesWrites(const QString &path, int code)
{
#ifndef Q_OS_WIN
    if (code != EACCES && code != EPERM)
        return false;
#else
    Q_UNUSED(code);
#endif
    const QFileInfo target(path);
    return target.isFile() && target.isWritable();
}

// The file's present content copied into the recovery folder (private to
// the user), so that neither a failed write nor a crash during it loses it.
bool KeepOldContent(const QString &path, QString &copyPath, QString &reason)
{
    if (!PreparePrivateFolder(RecoveryFolder(), reason))
        return false;
    QTemporaryFile copy(QDir(RecoveryFolder()).filePath(QFileInfo(path).fileName() + QStringLiteral(".alt-XXXXXX")));
    copy.setAutoRemove(false);
    QFile old(path);
    errno = 0;
    if (!copy.open()) {
        reason = WriteFailureReason(errno, copy.errorString());
        return false;
    }
    errno = 0;
    if (!old.open(QIODevice::ReadOnly)) {
        reason = WriteFailureReason(errno, old.errorString());
        copy.remove();
        return false;
    }
    if (!CopyContent(old, copy, reason) || !SyncToDisk(copy, reason)) {
        copy.remove();
        return false;
    }
    copyPath = copy.fileName();
    return true;
}

// The new bytes over the file itself from its start, the rest cut off.
bool Overwrite(QFile &file, std::string_view bytes, QString &error)
{
    if (!file.seek(0)) {
        error = file.errorString();
        return false;
    }
    if (FailsForTest(file, bytes, error))
        return false;
    if (!WriteAll(file, bytes.data(), qint64(bytes.size()), error))
        return false;
    errno = 0;
    if (!file.resize(qint64(bytes.size()))) {
        error = WriteFailureReason(errno, file.errorString());
        return false;
    }
    return SyncToDisk(file, error);
}

// The old content back from its copy, the file cut to its old size.
bool PutBack(QFile &file, const QString &copyPath, qint64 size)
{
    QFile copy(copyPath);
    QString ignored;
    return copy.open(QIODevice::ReadOnly) && file.seek(0) && CopyContent(copy, file, ignored) && file.resize(size)
        && SyncToDisk(file, ignored);
}

// Written over in place, the one way where the folder takes no file beside
// it. Unlike QSaveFile's direct write, which cuts the file before writing,
// this keeps the old content and puts it back when the write fails, and
// does not begin where the disk has no room for what the file grows by.
bool WriteInPlace(const QString &path, std::string_view bytes, QString &error)
{
    QString copyPath;
    if (!KeepOldContent(path, copyPath, error)) {
        error = QStringLiteral("Der Ordner nimmt keine neue Datei auf, und der alte Inhalt lässt sich nicht sichern: %1")
                    .arg(Sentence(error))
            + kUnchanged;
        return false;
    }
    const qint64 oldSize = QFileInfo(copyPath).size();
    const qint64 growth = qint64(bytes.size()) - oldSize;
    // Where the system tells nothing of the disk (a root changed with
    // chroot, whose mounts Qt cannot match), the write itself finds out.
    const QStorageInfo disk(path);
    const qint64 available = disk.isValid() ? disk.bytesAvailable() : -1;
    if (growth > 0 && available >= 0 && available < growth) {
        QFile::remove(copyPath);
        error = Sentence(SystemReason(ENOSPC)) + kUnchanged;
        return false;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        error = Sentence(WriteFailureReason(errno, file.errorString())) + kUnchanged;
        QFile::remove(copyPath);
        return false;
    }
    if (Overwrite(file, bytes, error)) {
        QFile::remove(copyPath);
        return true;
    }
    if (PutBack(file, copyPath, oldSize)) {
        QFile::remove(copyPath);
        error = Sentence(error) + QStringLiteral(" Der alte Inhalt ist zurückgeschrieben, die Datei ist unverändert.");
        return false;
    }
    error = Sentence(error)
        + QStringLiteral(" Der alte Inhalt ließ sich nicht zurückschreiben; er liegt in „%1“.")
              .arg(QDir::toNativeSeparators(copyPath));
    return false;
}

} // namespace

QString WriteFailureReason(int code, const QString &fallback)
{
#ifdef EDQUOT
    if (code == EDQUOT)
        return WriteFailureReason(ENOSPC, fallback);
#endif
    if (code != 0)
        return SystemReason(code);
    return fallback;
}

void SetWriteFailureForTest(std::optional<qint64> bytes, const QString &reason)
{
    failAfter = bytes;
    failReason = reason;
}

bool WriteFileSafely(const QString &path, std::string_view bytes, QString &error)
{
    // QSaveFile would happily write beside a directory of that name and then
    // fail with a vague text; say what is wrong instead.
    if (QFileInfo(path).isDir()) {
        error = SystemReason(EISDIR);
        return false;
    }
    // Without QSaveFile's direct write fallback: it truncates the old file
    // before writing, and a full disk then left a stump of it.
    QSaveFile file(path);
    // Unbuffered, so that a failing write says so at once, with its reason.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int code = errno;
        if (OnlyTheFileTakesWrites(path, code))
            return WriteInPlace(path, bytes, error);
        error = WriteFailureReason(code, file.errorString());
        return false;
    }
    if (FailsForTest(file, bytes, error)) {
        file.cancelWriting();
        return false;
    }
    if (!WriteAll(file, bytes.data(), qint64(bytes.size()), error)) {
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        error = WriteFailureReason(errno, file.errorString());
        return false;
    }
    return true;
}

std::optional<QString> WriteFileOrExplain(const QString &path, std::string_view bytes)
{
    QString reason;
    if (WriteFileSafely(path, bytes, reason))
        return std::nullopt;
    return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(QFileInfo(path).fileName(), reason);
}

bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                                  std::filesystem::path(b.toStdU16String()), ec);
    return !ec && same;
}

bool FileSystemCanName(const QString &name)
{
    if (name.contains(QChar::ReplacementCharacter))
        return false;
#ifdef Q_OS_WIN
    return true; // Windows names files in UTF-16 itself.
#else
    return QFile::decodeName(QFile::encodeName(name)) == name;
#endif
}
