/*
 * Gathers what others change, per name, and tells each batch in German. Add merges a change into
 * the entry of its name and starts a single-shot timer; when that fires, Tell turns every entry
 * into a sentence, empties the list and emits Told once. Sentence and OwnStep are static and keep
 * no state: both phrase the same kinds of change, one as "X hat ...", the other as nouns for an
 * undo or redo.
 */
#include "TShareNotes.h"

#include <QStringList>

#include <algorithm>

namespace {

// "einen Rahmen" / "3 Rahmen"; "einen Text" / "3 Texte".
QString Count(std::size_t count, const QString &one, const QString &many)
{
    // `one` comes with its article and already in the case the sentence needs. Zero would give "0
    // Rahmen", so callers check for an empty count first.
    return count == 1 ? one : QStringLiteral("%1 %2").arg(count).arg(many);
}

QString Joined(const QStringList &parts)
{
    // value(0) gives an empty string for an empty list, where first() must not be called. "a",
    // "b", "c" become "a, b und c".
    if (parts.size() < 2)
        return parts.value(0);
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + parts.last();
}

} // namespace

TShareNotes::TShareNotes(QObject *parent)
    : QObject(parent)
{
    timer.setSingleShot(true);
    timer.setInterval(kGatherMs);
    connect(&timer, &QTimer::timeout, this, &TShareNotes::Tell);
}

void TShareNotes::Add(const QString &who, const TShareMirror::TApplied &applied)
{
    if (!applied.Any())
        return;
    // New names go to the end, so the sentences come in the order in which people first changed
    // something.
    auto same = std::find_if(gathered.begin(), gathered.end(), [&](const auto &entry) { return entry.first == who; });
    if (same == gathered.end())
        same = gathered.insert(gathered.end(), {who, TCounts()});
    same->second.Add(applied);
    // A running timer is not started again: that would put the sentence off for as long as someone
    // keeps dragging.
    if (!timer.isActive())
        timer.start();
}

void TShareNotes::TCounts::Add(const TShareMirror::TApplied &applied)
{
    // Sets of ids: a box moved in ten updates counts once as moved. One both made and moved counts
    // under each kind.
    made.insert(applied.made.begin(), applied.made.end());
    deleted.insert(applied.deleted.begin(), applied.deleted.end());
    moved.insert(applied.moved.begin(), applied.moved.end());
    typed.insert(applied.typed.begin(), applied.typed.end());
    restyled.insert(applied.restyled.begin(), applied.restyled.end());
    // A plain sum, without ids: two updates with one connection each give 2, even for the same
    // connection.
    connections += applied.connections;
    settings = settings || applied.settings;
}

void TShareNotes::Tell()
{
    QStringList sentences;
    for (const auto &[who, applied] : gathered)
        sentences << Sentence(who, applied);
    // Emptied before the signal, so that an Add from a connected slot begins a new batch.
    gathered.clear();
    if (!sentences.isEmpty())
        Q_EMIT Told(sentences.join(QStringLiteral(". ")));
}

QString TShareNotes::Sentence(const QString &who, const TCounts &applied)
{
    const QString box = QStringLiteral("einen Rahmen"), boxes = QStringLiteral("Rahmen");
    QStringList parts;
    if (!applied.made.empty())
        parts << Count(applied.made.size(), box, boxes) + QStringLiteral(" erstellt");
    if (!applied.typed.empty())
        parts << Count(applied.typed.size(), QStringLiteral("einen Text"), QStringLiteral("Texte")) + QStringLiteral(" geändert");
    if (!applied.moved.empty())
        parts << Count(applied.moved.size(), box, boxes) + QStringLiteral(" verschoben");
    if (!applied.restyled.empty())
        parts << Count(applied.restyled.size(), box, boxes) + QStringLiteral(" umgestaltet");
    if (applied.connections)
        parts << Count(applied.connections, QStringLiteral("eine Verbindung"), QStringLiteral("Verbindungen"))
                + QStringLiteral(" geändert");
    if (!applied.deleted.empty())
        parts << Count(applied.deleted.size(), box, boxes) + QStringLiteral(" gelöscht");
    if (applied.settings)
        parts << QStringLiteral("die Einstellungen geändert");
    // Needs at least one part, or the sentence breaks off after "hat"; Add lets nothing in for
    // which Any() is false. The two-argument arg() fills both places at once, so a "%2" within a
    // name stays as it is.
    return QStringLiteral("%1 hat %2").arg(who.isEmpty() ? QStringLiteral("Jemand") : who, Joined(parts));
}

QString TShareNotes::OwnStep(bool redo, const TShareMirror::TApplied &applied)
{
    // Dative, for the "von" before it: "Verschieben von einem Rahmen", "Ändern von 3 Texten".
    const QString box = QStringLiteral("einem Rahmen"), boxes = QStringLiteral("Rahmen");
    QStringList parts;
    if (!applied.made.empty())
        parts << QStringLiteral("Erstellen von ") + Count(applied.made.size(), box, boxes);
    if (!applied.typed.empty())
        parts << QStringLiteral("Ändern von ") + Count(applied.typed.size(), QStringLiteral("einem Text"), QStringLiteral("Texten"));
    if (!applied.moved.empty())
        parts << QStringLiteral("Verschieben von ") + Count(applied.moved.size(), box, boxes);
    if (!applied.restyled.empty())
        parts << QStringLiteral("Umgestalten von ") + Count(applied.restyled.size(), box, boxes);
    if (applied.connections)
        parts << Count(applied.connections, QStringLiteral("eine Verbindung"), QStringLiteral("Verbindungen"));
    if (!applied.deleted.empty())
        parts << QStringLiteral("Löschen von ") + Count(applied.deleted.size(), box, boxes);
    if (applied.settings)
        parts << QStringLiteral("Einstellungen");
    const QString what = redo ? QStringLiteral("Wiederherstellen") : QStringLiteral("Rückgängig");
    return parts.isEmpty() ? what : what + QStringLiteral(": ") + Joined(parts);
}
