#include "TSafeFile.h"

#include "TFileReason.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>

namespace {

std::optional<qint64> failAfter;
QString failReason;

// A short write says nothing of its reason; writing the rest fails with it
// (a full disk, a file-size limit), which the user is then told.
bool WriteAll(QSaveFile &file, std::string_view bytes, QString &error)
{
    const qint64 size = qint64(bytes.size());
    for (qint64 done = 0; done < size;) {
        errno = 0;
        const qint64 written = file.write(bytes.data() + done, size - done);
        if (written <= 0) {
            error = WriteFailureReason(errno, file.errorString());
            return false;
        }
        done += written;
    }
    return true;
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
    QSaveFile file(path);
    // A folder that takes no new file (read-only, a project 0666 in a 0555
    // folder) is no reason to refuse a file that may itself be written: it
    // is then written in place, the one case without the safe replacement.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a failing write says so at once, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    if (failAfter && *failAfter < qint64(bytes.size())) {
        file.write(bytes.data(), *failAfter);
        error = failReason;
        file.cancelWriting();
        return false;
    }
    if (!WriteAll(file, bytes, error)) {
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
