#pragma once

#include <QByteArray>

#include <optional>

// Raw deflate data (no zlib header: draw.io's compressed pages) unpacked,
// at most `limit` bytes of it; nothing where it is damaged or larger.
std::optional<QByteArray> InflateRaw(const QByteArray &packed, qsizetype limit);
// The other way, for tests and for writers that want it.
QByteArray DeflateRaw(const QByteArray &plain);
