#pragma once

#include "TShareBatch.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Another editor in the room, as its awareness tells.
struct TSharePeer
{
    std::uint32_t client = 0;
    QString name;
    QString color; // "#rrggbb"
    std::vector<TShareId> selected;
    TShareId current = 0; // 0: none
};

// One line from the share helper, read and checked.
struct TShareMessage
{
    enum class TKind { Ready, Remote, Peers, Status, UndoState, Unsynced, Refused, Error, Unknown };
    TKind kind = TKind::Unknown;
    // Ready
    std::uint32_t client = 0;
    QString color;
    bool seeded = false;
    // Remote
    TShareBatch batch;
    std::int64_t seq = 0;
    bool full = false;
    bool own = false;
    QString by;
    // What the checks left out of a remote batch.
    std::uint32_t leftOut = 0;
    // Peers
    std::vector<TSharePeer> peers;
    // Status, UndoState
    bool connected = false;
    bool canUndo = false;
    bool canRedo = false;
    // Unsynced: updates the server has not yet confirmed
    std::uint32_t unsynced = 0;
    // Refused, Error
    QString text;
};
Q_DECLARE_METATYPE(TShareMessage)

// The lines between the program and its share helper (one JSON object
// each): what goes out is written from the program's records, what comes in
// is checked field by field, and whatever fails is left out and counted.
namespace TShareJson {

// `urls`: the room's servers, the first tried first.
QByteArray OpenLine(const QStringList &urls, const QString &room, const QString &key, const QString &name, bool seed);
// `seed`: the diagram a room begins with, which no undo takes back.
QByteArray BatchLine(const TShareBatch &batch, std::int64_t ack, bool step, bool seed = false);
QByteArray UndoLine(bool redo);
QByteArray AwareLine(const std::vector<TShareId> &selected, TShareId current);
QByteArray CloseLine();

TShareMessage Read(const QByteArray &line);

} // namespace TShareJson
