/*
 * Turns a room into one line to pass on and back again, and reads servers typed by hand. Line puts
 * the room in the path, and the key and further servers in the query; Parse takes them from the
 * same places, so the two must change together. Parse and Servers both send each address through
 * ServerOf, and one bad address fails the whole input.
 */
#include "TShareInvitation.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace TShareInvitation {

QString Line(const TShareRoom &room)
{
    QUrl url(room.server);
    url.setPath(u'/' + room.room);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), room.key);
    for (const QString &other : room.others)
        query.addQueryItem(QStringLiteral("server"), other);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

namespace {

// The server part of a ws:// or wss:// address; empty for anything else.
QString ServerOf(const QUrl &url)
{
    if (!url.isValid() || (url.scheme() != u"ws" && url.scheme() != u"wss") || url.host().isEmpty())
        return {};
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(url.host());
    server.setPort(url.port());
    return server.toString();
}

} // namespace

std::optional<TShareRoom> Parse(const QString &line)
{
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    TShareRoom room;
    room.server = ServerOf(url);
    if (room.server.isEmpty())
        return std::nullopt;
    const QUrlQuery query(url);
    // The path /raum gives raum. It is decoded before the check for a slash, so a second path
    // segment, plain or as %2F, means no invitation.
    room.room = url.path(QUrl::FullyDecoded).mid(1);
    room.key = query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    if (room.room.isEmpty() || room.room.contains(u'/') || room.key.isEmpty())
        return std::nullopt;
    for (const QString &other : query.allQueryItemValues(QStringLiteral("server"), QUrl::FullyDecoded)) {
        const QString server = ServerOf(QUrl(other, QUrl::StrictMode));
        if (server.isEmpty())
            return std::nullopt;
        room.others << server;
    }
    return room;
}

std::optional<QStringList> Servers(const QString &typed)
{
    QStringList servers;
    for (const QString &one : typed.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        // A server alone: the room and the key are not typed into it.
        const QUrl url(one, QUrl::StrictMode);
        const QString server = ServerOf(url);
        if (server.isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
            return std::nullopt;
        servers << server;
    }
    if (servers.isEmpty())
        return std::nullopt;
    return servers;
}

QString NewKey()
{
    // Six words of 4 bytes are 24 bytes, which base64 turns into 32 characters with nothing to
    // pad.
    std::array<quint32, 6> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace TShareInvitation
