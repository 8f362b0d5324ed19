/*
 * Turns system error codes, paths and byte counts into German messages for the user. A path is
 * judged by its file information first and by a trial opening last, and both stages draw on the
 * same table of error codes, so a missing file reads alike whichever stage notices it. The size
 * messages compare nothing with the limit themselves: the caller decides when they apply.
 */
#include "TFileReason.h"

#include "OdxFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cstring>

QString SystemReason(int code)
{
    switch (code) {
    case ENOENT:
        return QStringLiteral("Datei oder Verzeichnis nicht gefunden");
    case EACCES:
    case EPERM:
        return QStringLiteral("Keine Berechtigung");
    case EISDIR:
        return QStringLiteral("Es ist ein Ordner");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname ist zu lang");
    case EIO:
        return QStringLiteral("Ein- oder Ausgabefehler");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Zu viele offene Dateien");
    case EROFS:
        return QStringLiteral("Das Dateisystem lässt nur Lesen zu");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz frei.");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

// Where opening fails, Linux leaves its reason in errno; Windows does not,
// and Qt then gives the system's own (translated) message.
QString WhyNotReadable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return SystemReason(ENOENT);
    if (info.isDir())
        return SystemReason(EISDIR);
    // Turned away before the trial opening, since opening a pipe for reading can wait for a
    // writer.
    if (!info.isFile())
        return QStringLiteral("Es ist keine gewöhnliche Datei");
    QFile file(path);
    // A successful call need not clear errno, so a value left by earlier work would otherwise pass
    // for this opening's reason. Zero after a failure means the system left none, and Qt's message
    // is used.
    errno = 0;
    if (file.open(QIODevice::ReadOnly))
        return {};
    return errno != 0 ? SystemReason(errno) : file.errorString();
}

QString TooLargeForProject(const QString &path)
{
    const QFileInfo info(path);
    // SI units count in thousands: 1 100 000 000 bytes read "1,1 GB".
    const QString size = QLocale(QLocale::German).formattedDataSize(info.size(), 1, QLocale::DataSizeSIFormat);
    // Both values go into one arg call, so a "%2" within the file name is kept and not replaced by
    // the size.
    return QStringLiteral("„%1“ ist zu groß für eine Ordanix-Projektdatei (%2).").arg(info.fileName(), size);
}

// Two decimals: the limit and a project just beyond it both read "1,1 GB".
QString ProjectBeyondReadableSize(std::uint64_t bytes)
{
    const QLocale german(QLocale::German);
    return QStringLiteral("Das Projekt wäre %1 groß; Ordanix öffnet Projektdateien nur bis %2.")
        .arg(german.formattedDataSize(qint64(bytes), 2, QLocale::DataSizeSIFormat),
             german.formattedDataSize(qint64(kMaxOdxFileBytes), 2, QLocale::DataSizeSIFormat));
}
