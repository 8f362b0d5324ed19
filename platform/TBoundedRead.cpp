/*
 * Rules out anything but a regular file before opening it, then reads under a bound; every failure
 * hands back empty bytes, never a partial content.
 */
#include "TBoundedRead.h"

#include "TFileReason.h"

#include <QFile>
#include <QFileInfo>

TBoundedRead ReadWholeFile(const QString &path, qint64 most)
{
    TBoundedRead read;
    if (!QFileInfo(path).isFile()) {
        read.error = WhyNotReadable(path);
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why = WhyNotReadable(path);
        read.error = why.isEmpty() ? file.errorString() : why;
        return read;
    }
    read.opened = true;
    // Spares reading a file that admits its size; one claiming 0 goes on to the bounded read.
    if (file.size() > most) {
        read.tooLarge = true;
        return read;
    }
    // One byte beyond the bound tells a file that grew, or claimed less.
    read.bytes = file.read(most + 1);
    if (file.error() != QFileDevice::NoError) {
        read.error = file.errorString();
        read.bytes.clear();
    } else if (read.bytes.size() > most) {
        // With `most` 100, 101 bytes read end here, while exactly 100 are kept.
        read.tooLarge = true;
        read.bytes.clear();
    }
    return read;
}
