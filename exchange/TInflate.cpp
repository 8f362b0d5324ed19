/*
 * Packs and unpacks raw deflate data with zlib, each call using a stream of its own. The negative
 * window bits on both sides mean no header and no checksum.
 */
#include "TInflate.h"

#include <zlib.h>

std::optional<QByteArray> InflateRaw(const QByteArray &packed, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray plain;
    char chunk[64 * 1024];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype got = qsizetype(sizeof chunk - stream.avail_out);
        // The limit is tested before the chunk is added, so `plain` never grows beyond it. Data
        // that breaks off early ends here too, as inflate then reports that it cannot go on.
        if ((status != Z_OK && status != Z_STREAM_END) || plain.size() + got > limit) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        plain.append(chunk, got);
    }
    inflateEnd(&stream);
    return plain;
}

QByteArray DeflateRaw(const QByteArray &plain)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so one call with Z_FINISH is enough; the array
    // is then cut to what was written.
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
