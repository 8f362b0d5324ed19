#include "TShareMenu.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "MenuPlacement.h"
#include "TKeyboardPlace.h"
#include "TMessageBox.h"
#include "TProgress.h"
#include "TShareDialog.h"
#include "TShareInvitation.h"
#include "TShareNotes.h"
#include "TPeerFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

const QString kDefaultServer = QStringLiteral("ws://localhost:1234");

} // namespace

TShareMenu::TShareMenu(TMainForm &form, TKeyboardPlace &place, QMenu &datei, QAction *before)
    : QObject(&form)
    , form(form)
    , place(place)
    , notes(new TShareNotes(this))
    , stateLabel(new QLabel(&form))
{
    Gemeinsambearbeiten1 = new QAction(QStringLiteral("&Gemeinsam bearbeiten..."), &datei);
    Beitreten1 = new QAction(QStringLiteral("Gemeins&am bearbeiten beitreten..."), &datei);
    Beenden1 = new QAction(QStringLiteral("Ge&meinsames Bearbeiten beenden"), &datei);
    auto *separator = new QAction(&datei);
    separator->setSeparator(true);
    datei.insertActions(before, {separator, Gemeinsambearbeiten1, Beitreten1, Beenden1});
    connect(Gemeinsambearbeiten1, &QAction::triggered, this, &TShareMenu::GemeinsambearbeitenClick);
    connect(Beitreten1, &QAction::triggered, this, &TShareMenu::BeitretenClick);
    connect(Beenden1, &QAction::triggered, this, &TShareMenu::BeendenClick);
    UpdateEntries();

    stateLabel->hide();
    form.statusBar()->addPermanentWidget(stateLabel);
    form.sharing = this;
    connect(&form, &TMainForm::ChangedStateSet, this, [this](bool changed) {
        if (changed && !applying) {
            dirty = true;
            ScheduleFlush();
        }
    });
    connect(&form, &TMainForm::SheetPainted, this, &TShareMenu::SendAwareness);
    connect(notes, &TShareNotes::Told, &form, &TMainForm::ShowNote);
}

// Deleted with the window, after its own destructor: the window is not
// touched any more, only the helper is let go.
TShareMenu::~TShareMenu() = default;

QString TShareMenu::LoginName()
{
    for (const char *variable : {"USER", "USERNAME", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return name;
    return QStringLiteral("Gast");
}

bool TShareMenu::Sharing() const
{
    return session != nullptr;
}

void TShareMenu::UpdateEntries()
{
    Gemeinsambearbeiten1->setEnabled(!session);
    Beitreten1->setEnabled(!session);
    Beenden1->setEnabled(session != nullptr);
}

// Menu entries

void TShareMenu::GemeinsambearbeitenClick()
{
    const QString project = QFileInfo(form.DocumentName()).completeBaseName();
    const auto answers = TShareDialog::AskRoom(&form, {kDefaultServer, project, LoginName()});
    if (!answers)
        return;
    const auto servers = TShareInvitation::Servers(answers->first);
    if (!servers || answers->room.isEmpty() || answers->room.contains(u'/')) {
        MessageBox(&form, QStringLiteral("Server und Raum sind nicht gültig: ein Server wie %1 und ein Raum ohne \"/\".")
                              .arg(kDefaultServer),
                   QApplication::applicationName(), TMessageIcon::Stop);
        return;
    }
    TShareRoom wanted{servers->first(), answers->room, TShareInvitation::NewKey(), answers->name, servers->mid(1)};
    if (wanted.name.isEmpty())
        wanted.name = LoginName();
    if (Open(wanted, true))
        TShareDialog::ShowInvitation(&form, TShareInvitation::Line(room));
}

void TShareMenu::BeitretenClick()
{
    const auto answers = TShareDialog::AskInvitation(&form, LoginName());
    if (answers)
        JoinInvitation(answers->first, answers->name);
}

void TShareMenu::BeendenClick()
{
    Leave();
}

// The room an invitation names, entered under `name`; none (told in a
// message box) where the line is no invitation.
std::optional<TShareRoom> TShareMenu::RoomOf(const QString &line, const QString &name)
{
    auto parsed = TShareInvitation::Parse(line);
    if (!parsed) {
        MessageBox(&form, QStringLiteral("Das ist keine Einladung: %1").arg(line), QApplication::applicationName(),
                   TMessageIcon::Stop);
        return std::nullopt;
    }
    parsed->name = name.isEmpty() ? LoginName() : name;
    return parsed;
}

bool TShareMenu::ShareInvitation(const QString &line, const QString &name)
{
    const auto parsed = RoomOf(line, name);
    return parsed && Open(*parsed, true);
}

bool TShareMenu::JoinInvitation(const QString &line, const QString &name)
{
    const auto parsed = RoomOf(line, name);
    if (!parsed)
        return false;
    // The room's diagram takes the window's place.
    if (!form.AskSaveFirst(kSaveFirstNew))
        return false;
    form.NewAll();
    return Open(*parsed, false);
}

// The session

bool TShareMenu::Open(const TShareRoom &wanted, bool seed)
{
    Leave();
    form.EndEditing();
    room = wanted;
    seeding = seed;
    lastSeq = 0;
    stepBegun = true;
    dirty = true;
    canUndo = canRedo = false;
    session = std::make_unique<TShareSession>();
    connect(session.get(), &TShareSession::Received, this, &TShareMenu::Received);
    connect(session.get(), &TShareSession::Ended, this, &TShareMenu::Ended);
    QString error;
    if (!session->Start(room, seed, &error)) {
        session.reset();
        MessageBox(&form, error, QApplication::applicationName(), TMessageIcon::Stop);
        return false;
    }
    UpdateEntries();
    stateLabel->setText(QStringLiteral("Verbinde mit %1 ...").arg(room.server));
    stateLabel->show();
    form.SetUndoState();
    return true;
}

void TShareMenu::Leave()
{
    EndSession(true);
}

void TShareMenu::DocumentReplaced()
{
    EndSession(false);
    form.ShowNote(QStringLiteral("Gemeinsames Bearbeiten beendet: ein anderes Dokument ist geöffnet"));
}

// `sendLast`: the last changes still go to the room (not when the window's
// document has been replaced by another).
void TShareMenu::EndSession(bool sendLast)
{
    if (!session)
        return;
    if (sendLast)
        Flush();
    // The helper says goodbye to the room by itself; the window does not
    // wait for it (it goes once the helper has ended).
    TShareSession *ending = session.release();
    ending->setParent(this);
    disconnect(ending, nullptr, this, nullptr);
    ending->EndAndDelete();
    mirror.reset();
    peers.clear();
    deferred.clear();
    connected = false;
    stateLabel->hide();
    UpdateEntries();
    // The snapshots begin again from the diagram as it is: an undo must not
    // bring back a state from before the others' work.
    if (sendLast) {
        form.StartNewHistory();
        form.PaintBox1Paint();
    }
    form.SetUndoState();
    Q_EMIT Left();
}

void TShareMenu::Ended(const QString &why)
{
    const bool wasIn = mirror != nullptr;
    Leave();
    MessageBox(&form,
               wasIn ? QStringLiteral("Das gemeinsame Bearbeiten wurde beendet: %1 Das Diagramm bleibt geöffnet.").arg(why)
                     : QStringLiteral("Gemeinsames Bearbeiten ist nicht möglich: %1").arg(why),
               QApplication::applicationName(), TMessageIcon::Stop);
}

void TShareMenu::Received(const TShareMessage &message)
{
    using TKind = TShareMessage::TKind;
    switch (message.kind) {
    case TKind::Ready:
        OnReady(message);
        break;
    case TKind::Remote:
        OnRemote(message);
        break;
    case TKind::Peers:
        peers = message.peers;
        ShowState();
        form.PaintBox1Paint();
        Q_EMIT PeersChanged();
        break;
    case TKind::Status:
        connected = message.connected;
        ShowState();
        break;
    case TKind::UndoState:
        canUndo = message.canUndo;
        canRedo = message.canRedo;
        form.SetUndoState();
        break;
    case TKind::Unsynced:
        unsynced = message.unsynced;
        seedParts = std::max(seedParts, unsynced);
        // Once the server has all of this copy's updates, after the first
        // of them, the diagram it began the room with is there.
        seedArrived = seedArrived || (unsynced == 0 && seedParts > 0);
        break;
    case TKind::Refused:
        Leave();
        MessageBox(&form, QStringLiteral("Der Server hat den Raum „%1“ nicht geöffnet: der Schlüssel passt nicht.")
                              .arg(room.room),
                   QApplication::applicationName(), TMessageIcon::Stop);
        break;
    case TKind::Error:
        Ended(message.text);
        break;
    case TKind::Unknown:
        break;
    }
}

// The room answered: an empty one takes the diagram, else its diagram follows.
void TShareMenu::OnReady(const TShareMessage &message)
{
    connected = true;
    // A room that already holds a diagram shows it instead of the window's.
    if (seeding && !message.seeded && !form.AskSaveFirst(kSaveFirstNew)) {
        Leave();
        return;
    }
    mirror = std::make_unique<TShareMirror>(message.client);
    if (message.seeded) {
        const TShareBatch all = mirror->Adopt(form.ideen, form.links, form.CurrentSettings());
        session->Send(TShareJson::BatchLine(all, lastSeq, true, true));
        seedParts = 0;
        seedArrived = false;
        QTimer::singleShot(kSeedQuietMs, this, &TShareMenu::ShowSeedProgress);
        ShowState();
        form.PaintBox1Paint();
        Q_EMIT Entered();
    } else {
        ShowState();
    }
}

// A diagram still on its way into the room after a while shows how far it
// is (by the updates the server has confirmed); "Abbrechen" leaves the room.
void TShareMenu::ShowSeedProgress()
{
    if (!session || seedArrived)
        return;
    // One step for the diagram sent, one for each update confirmed.
    TProgress progress(&form, QStringLiteral("Das Diagramm wird in den Raum „%1“ gebracht ...").arg(room.room),
                       std::uint64_t(seedParts) + 1, {});
    QEventLoop wait;
    while (session && !seedArrived) {
        if (!progress.Step(1 + seedParts - std::min(unsynced, seedParts))) {
            Leave();
            form.ShowNote(QStringLiteral("Gemeinsames Bearbeiten abgebrochen"));
            return;
        }
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

void TShareMenu::OnRemote(const TShareMessage &message)
{
    if (!mirror)
        return;
    deferred.push_back(TIncoming{message, 0, {}});
    ScheduleApply(0);
}

// After the lines that came together: they go in under one paint.
void TShareMenu::ScheduleApply(int delayMs)
{
    if (applyScheduled)
        return;
    applyScheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        applyScheduled = false;
        ApplyDeferred();
    });
}

// What the room sent, in parts, for some 8 ms a turn of the event loop and
// under one paint, so that a large batch (a room joined, a layout of
// thousands) never holds the window long and a stream of small ones is not
// painted one by one. A drag or a band selection holds it all until it
// ends: the boxes under the pointer keep their indices while they move.
void TShareMenu::ApplyDeferred()
{
    if (deferred.empty() || !mirror)
        return;
    if (form.inmove || form.inselect) {
        ScheduleApply(30);
        return;
    }
    QElapsedTimer turn;
    turn.start();
    std::vector<TShareMirror::TApplied> parts;
    while (!deferred.empty() && mirror && turn.elapsed() < kApplyMsPerTurn) {
        TIncoming &incoming = deferred.front();
        if (ApplyPart(incoming, parts)) {
            Finish(incoming);
            deferred.pop_front();
        }
    }
    form.PaintBox1Paint();
    for (const TShareMirror::TApplied &part : parts)
        Q_EMIT Applied(part);
    if (!deferred.empty())
        ScheduleApply(0);
}

// The next kBoxesPerPart boxes of the batch, the connections and settings
// with the last part (they may name any of its boxes). True when done.
bool TShareMenu::ApplyPart(TIncoming &incoming, std::vector<TShareMirror::TApplied> &parts)
{
    TShareBatch &batch = incoming.message.batch;
    if (incoming.done == 0 && incoming.message.full) {
        // The room's whole diagram in place of the window's (empty) one.
        form.ClearAll();
        mirror = std::make_unique<TShareMirror>(mirror->Client());
    } else {
        Flush();
    }
    TShareBatch part;
    const std::size_t end = std::min(incoming.done + kBoxesPerPart, batch.boxes.size());
    part.boxes.assign(std::make_move_iterator(batch.boxes.begin() + std::ptrdiff_t(incoming.done)),
                      std::make_move_iterator(batch.boxes.begin() + std::ptrdiff_t(end)));
    incoming.done = end;
    const bool last = end == batch.boxes.size();
    if (last) {
        part.links = std::move(batch.links);
        part.settingValues = std::move(batch.settingValues);
    }

    const TShareId edited = form.inedit ? mirror->IdAt(std::uint32_t(form.editnr)) : 0;
    const TShareId current = place.Current() >= 0 ? mirror->IdAt(std::uint32_t(place.Current())) : 0;
    TOdxSettings settings = form.CurrentSettings();
    TShareMirror::TApplied applied;
    place.KeepToItsBox([&] { applied = mirror->Apply(part, form.ideen, form.links, settings); });
    if (applied.settings)
        form.ApplySettings(settings);
    if (edited) {
        if (const auto index = mirror->IndexOf(edited))
            form.editnr = int(*index);
        else
            form.EndEditing();
    }
    if (const auto index = current ? mirror->IndexOf(current) : std::nullopt; index && int(*index) != place.Current())
        place.Follow(int(*index));
    if (applied.Any() || incoming.message.full) {
        // The room's change, not the user's: nothing to send back.
        applying = true;
        form.SetChanged();
        applying = false;
    }
    parts.push_back(applied);
    incoming.applied.Add(applied);
    return last;
}

// What the whole batch did, told once.
void TShareMenu::Finish(const TIncoming &incoming)
{
    const TShareMessage &message = incoming.message;
    lastSeq = std::max(lastSeq, message.seq);
    if (message.full) {
        place.StartAtFirstBox();
        form.ShowNote(QStringLiteral("Raum „%1“: %2")
                          .arg(room.room, GermanCount(form.ideen.Count(), QStringLiteral("Rahmen"), QStringLiteral("Rahmen"))));
        Q_EMIT Entered();
    } else if (message.own) {
        form.ShowNote(TShareNotes::OwnStep(redoAsked, incoming.applied));
    } else {
        notes->Add(message.by, incoming.applied);
    }
    if (message.leftOut > 0)
        form.ShowNote(QStringLiteral("Aus dem Raum kamen %1 ungültige Angaben; sie wurden ausgelassen.").arg(message.leftOut));
}

// Local changes

void TShareMenu::ScheduleFlush()
{
    if (!mirror || flushScheduled)
        return;
    flushScheduled = true;
    // After the command's handler has made all its changes: one batch.
    QTimer::singleShot(0, this, [this] {
        flushScheduled = false;
        Flush();
    });
}

// Only after a change of the user's own: a look over every box is the
// costliest step of a batch from the room at 10,000 boxes.
void TShareMenu::Flush()
{
    if (!mirror || !session || !dirty)
        return;
    dirty = false;
    const TShareBatch batch = mirror->Changes(form.ideen, form.links, form.CurrentSettings());
    if (batch.Empty())
        return;
    session->Send(TShareJson::BatchLine(batch, lastSeq, stepBegun));
    stepBegun = false;
}

void TShareMenu::StepBegins()
{
    Flush();
    stepBegun = true;
}

void TShareMenu::Undo(bool redo)
{
    if (!session)
        return;
    form.EndEditing();
    Flush();
    stepBegun = true;
    redoAsked = redo;
    session->Send(TShareJson::UndoLine(redo));
}

bool TShareMenu::CanUndo(bool redo) const
{
    return redo ? canRedo : canUndo;
}

// The others

void TShareMenu::SendAwareness()
{
    if (!mirror || !session)
        return;
    // A setting changed without the document being marked (the paper's frame).
    const TOdxSettings settings = form.CurrentSettings();
    dirty = dirty || !(settings == sentSettings);
    Flush();
    sentSettings = settings;
    std::vector<TShareId> selected;
    for (const int index : form.SelectedIndexes())
        selected.push_back(mirror->IdAt(std::uint32_t(index)));
    const TShareId current = place.Current() >= 0 ? mirror->IdAt(std::uint32_t(place.Current())) : 0;
    if (awareSent && selected == awareSelected && current == awareCurrent)
        return;
    awareSelected = std::move(selected);
    awareCurrent = current;
    awareSent = true;
    session->Send(TShareJson::AwareLine(awareSelected, awareCurrent));
}

void TShareMenu::ShowState()
{
    if (!session)
        return;
    if (!connected) {
        stateLabel->setText(QStringLiteral("Verbindung unterbrochen: Änderungen werden nachgereicht"));
        return;
    }
    QStringList names;
    for (const TSharePeer &peer : peers)
        names << peer.name;
    stateLabel->setText(names.isEmpty() ? QStringLiteral("Raum „%1“: nur Sie").arg(room.room)
                                        : QStringLiteral("Raum „%1“: %2").arg(room.room, names.join(QStringLiteral(", "))));
}

void TShareMenu::DrawOthers(TCanvas &canvas)
{
    if (mirror)
        DrawPeerFrames(canvas, form, *mirror, peers);
}
