/*
 * Unpacks raw deflate data on demand and packs bytes the other way in one go. The constructor sets
 * zlib up over the packed bytes and opens the device; each read lets inflate go on from where it
 * stopped, straight into the caller's buffer. After the end or a failure, reads give only -1.
 */
#include "TInflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

TInflatingDevice::TInflatingDevice(QByteArray packed, qsizetype limit)
    : packed(std::move(packed)), stream(std::make_unique<z_stream>()), limit(limit)
{
    failed = inflateInit2(stream.get(), -MAX_WBITS) != Z_OK;
    // The parameter has been moved from, so this must be the member, which zlib goes on reading
    // from.
    stream->next_in = reinterpret_cast<Bytef *>(this->packed.data());
    stream->avail_in = uInt(this->packed.size());
    open(QIODevice::ReadOnly);
}

TInflatingDevice::~TInflatingDevice()
{
    inflateEnd(stream.get());
}

qint64 TInflatingDevice::readData(char *data, qint64 maxSize)
{
    if (ended || failed)
        return -1;
    stream->next_out = reinterpret_cast<Bytef *>(data);
    stream->avail_out = uInt(std::min<qint64>(maxSize, INT_MAX));
    const uInt room = stream->avail_out;
    while (stream->avail_out == room) { // until it gives something
        const int status = inflate(stream.get(), Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (status != Z_OK) { // damaged, or cut off (no input left: Z_BUF_ERROR)
            failed = true;
            return -1;
        }
    }
    const qint64 got = room - stream->avail_out;
    given += got;
    // The piece that crosses the limit is withheld whole: with a limit of 100 and 90 given, 20
    // more bytes give -1.
    if (given > limit) {
        failed = true;
        return -1;
    }
    return got > 0 ? got : -1;
}

QByteArray DeflateRaw(const QByteArray &plain)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single deflate call finish.
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return packed;
}
