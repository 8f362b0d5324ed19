#pragma once

#include "TShareMirror.h"
#include "TShareSession.h"
#include "TSharingHooks.h"

#include <QObject>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class TKeyboardPlace;
class TMainForm;
class TShareNotes;

// "Gemeinsam bearbeiten...", "... beitreten..." and "Gemeinsames Bearbeiten
// beenden" in the "Datei" menu: the open diagram shared in a room with
// others, live. The window's part of it: after each command the changed
// records go to the room as one batch (TShareMirror), what the room sends
// is put into the document and painted, the others' selections are drawn
// as frames in their colours, and undo takes back the user's own steps.
class TShareMenu : public QObject, public TSharingHooks
{
    Q_OBJECT

public:
    TShareMenu(TMainForm &form, TKeyboardPlace &place, QMenu &datei, QAction *before);
    ~TShareMenu() override;

    QAction *Gemeinsambearbeiten1;
    QAction *Beitreten1;
    QAction *Beenden1;

    // The open diagram into `room` (a fresh one: `room.key` is its key), or
    // the room's diagram in place of it (`seed` false: joining). False
    // where the helper cannot start (told in a message box).
    bool Open(const TShareRoom &room, bool seed);
    // Leaves the room; the diagram stays as a document of its own.
    void Leave();

    // The command line's --share and --join: an invitation line.
    bool ShareInvitation(const QString &line, const QString &name);
    bool JoinInvitation(const QString &line, const QString &name);

    // A diagram that takes longer than this into a room shows how far it is.
    static constexpr int kSeedQuietMs = 2000;
    // A batch from the room goes into the document in parts of this many
    // boxes, one a turn of the event loop: 2,000 take the window about 7 ms.
    static constexpr std::size_t kBoxesPerPart = 2000;

    // The user's name as suggested: the login name.
    static QString LoginName();

    // TSharingHooks
    bool Sharing() const override;
    void StepBegins() override;
    void Undo(bool redo) override;
    bool CanUndo(bool redo) const override;
    void DrawOthers(TCanvas &canvas) override;
    void DocumentReplaced() override;

    // For the status bar and the tests.
    bool InRoom() const { return mirror != nullptr; }
    bool Connected() const { return connected; }
    const std::vector<TSharePeer> &Peers() const { return peers; }
    const TShareRoom &Room() const { return room; }
    // Whether the server has confirmed all of the diagram this copy began
    // the room with.
    bool SeedArrived() const { return seedArrived; }
    // Batches from the room not yet taken in (held while a drag is on).
    std::size_t Waiting() const { return deferred.size(); }
    // The changes of this window's commands, out to the room now.
    void Flush();

Q_SIGNALS:
    // The room's diagram is shown (after sharing into it or joining).
    void Entered();
    // A batch from the room, or a part of a large one, was put into the
    // document.
    void Applied(const TShareMirror::TApplied &applied);
    void PeersChanged();
    // The session ended: left, refused or lost.
    void Left();

private:
    std::optional<TShareRoom> RoomOf(const QString &line, const QString &name);
    void GemeinsambearbeitenClick();
    void BeitretenClick();
    void BeendenClick();
    void Received(const TShareMessage &message);
    void OnReady(const TShareMessage &message);
    void OnRemote(const TShareMessage &message);
    void ShowSeedProgress();
    // A batch from the room on its way into the document, in parts.
    struct TIncoming
    {
        TShareMessage message;
        std::size_t done = 0; // boxes applied so far
        TShareMirror::TApplied applied;
    };
    // What one turn of the event loop takes in of the room's batches before
    // it paints and lets the user's input through.
    static constexpr qint64 kApplyMsPerTurn = 8;
    void ScheduleApply(int delayMs);
    void ApplyDeferred();
    bool ApplyPart(TIncoming &incoming, std::vector<TShareMirror::TApplied> &parts);
    void Finish(const TIncoming &incoming);
    void Ended(const QString &why);
    void EndSession(bool sendLast);
    void ScheduleFlush();
    void SendAwareness();
    void ShowState();
    void UpdateEntries();

    TMainForm &form;
    TKeyboardPlace &place;
    std::unique_ptr<TShareSession> session;
    std::unique_ptr<TShareMirror> mirror;
    TShareNotes *notes;
    QLabel *stateLabel;
    TShareRoom room;
    bool seeding = false;
    bool connected = false;
    bool stepBegun = true;
    bool flushScheduled = false;
    bool applyScheduled = false;
    // The document changed by the user since the last batch went out.
    bool dirty = true;
    // A batch from the room is being put in (its SetChanged is not the user's).
    bool applying = false;
    TOdxSettings sentSettings;
    bool canUndo = false;
    bool canRedo = false;
    bool redoAsked = false; // what the next own step from the room is
    // The updates of this copy the server has not yet confirmed, and the
    // most of them since the diagram went into the room.
    std::uint32_t unsynced = 0;
    std::uint32_t seedParts = 0;
    bool seedArrived = true;
    std::int64_t lastSeq = 0;
    // What the room sent and the window has not yet taken in (all of it
    // while a drag is on).
    std::deque<TIncoming> deferred;
    std::vector<TSharePeer> peers;
    std::vector<TShareId> awareSelected;
    TShareId awareCurrent = 0;
    bool awareSent = false;
};
