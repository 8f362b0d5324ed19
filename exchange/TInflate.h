#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

struct z_stream_s;

// Raw deflate data (no zlib header: draw.io's compressed pages) unpacked as
// a device to read from, a piece at a time, so that a reader walks what a
// few megabytes stand for without all of it in memory. It ends (read gives
// -1) at the end of the data, where it is damaged, and once it would give
// more than `limit` bytes; Failed() tells the last two.
class TInflatingDevice : public QIODevice
{
public:
    TInflatingDevice(QByteArray packed, qsizetype limit);
    ~TInflatingDevice() override;

    bool isSequential() const override { return true; }
    bool Failed() const { return failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray packed;
    std::unique_ptr<z_stream_s> stream;
    qsizetype limit;
    qsizetype given = 0;
    bool ended = false, failed = false;
};

// The other way, for tests and for writers that want it.
QByteArray DeflateRaw(const QByteArray &plain);
