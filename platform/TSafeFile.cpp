#include "TSafeFile.h"

#include <filesystem>

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

std::optional<qint64> failAfter;
QString failReason;

} // namespace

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
        error = QString::fromLocal8Bit(std::strerror(EISDIR));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (failAfter && *failAfter < qint64(bytes.size())) {
        file.write(bytes.data(), *failAfter);
        error = failReason;
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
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
