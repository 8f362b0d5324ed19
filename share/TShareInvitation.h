#pragma once

#include "TShareSession.h"

#include <QString>

#include <optional>

// The one line a user passes on to invite others into a room:
//   ws://host:1234/raum?key=Ab3...
// (wss:// behind a reverse proxy), with further servers of the same rooms
// where there are several: ...?key=Ab3...&server=ws://host2:1235. The key
// admits into the room: whoever holds the line may edit.
namespace TShareInvitation {

QString Line(const TShareRoom &room);
// The room a line names, without the user's name; none where the line is
// no invitation (another scheme, no room, no key).
std::optional<TShareRoom> Parse(const QString &line);
// The servers a user typed, apart by spaces or commas (the first is tried
// first); none where one of them is no ws:// or wss:// address of a server
// alone (with a path or a query).
std::optional<QStringList> Servers(const QString &typed);
// A fresh key: 24 random bytes from the system, in base64url.
QString NewKey();

} // namespace TShareInvitation
