#include "TShareInvitation.h"

#include <QRandomGenerator>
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
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<TShareRoom> Parse(const QString &line)
{
    const QUrl url(line.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"ws" && url.scheme() != u"wss") || url.host().isEmpty())
        return std::nullopt;
    TShareRoom room;
    room.room = url.path(QUrl::FullyDecoded).mid(1);
    room.key = QUrlQuery(url).queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    if (room.room.isEmpty() || room.room.contains(u'/') || room.key.isEmpty())
        return std::nullopt;
    QUrl server;
    server.setScheme(url.scheme());
    server.setHost(url.host());
    server.setPort(url.port());
    room.server = server.toString();
    return room;
}

QString NewKey()
{
    std::array<quint32, 6> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace TShareInvitation
