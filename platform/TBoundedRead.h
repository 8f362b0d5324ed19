#pragma once

#include <QByteArray>
#include <QString>

// A file read whole for an import, or why not. Only a regular file is read
// (a symlink to one too): a FIFO would wait for a writer for ever and a
// device such as /dev/zero never ends. At most `most` bytes are taken,
// whatever the file's size claims (files in /proc claim none).
struct TBoundedRead
{
    QByteArray bytes;
    QString error;         // the reason it was not read, in German; empty when read
    bool opened = false;   // the error came while reading, not opening
    bool tooLarge = false; // it holds more than `most` bytes
};

TBoundedRead ReadWholeFile(const QString &path, qint64 most);
