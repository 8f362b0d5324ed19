#include "TShareNotes.h"

#include <QStringList>

#include <algorithm>

namespace {

// "einen Rahmen" / "3 Rahmen"; "einen Text" / "3 Texte".
QString Count(std::uint32_t count, const QString &one, const QString &many)
{
    return count == 1 ? one : QStringLiteral("%1 %2").arg(count).arg(many);
}

QString Joined(const QStringList &parts)
{
    if (parts.size() < 2)
        return parts.value(0);
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + parts.last();
}

void Sum(TShareMirror::TApplied &into, const TShareMirror::TApplied &more)
{
    into.made += more.made;
    into.deleted += more.deleted;
    into.moved += more.moved;
    into.typed += more.typed;
    into.restyled += more.restyled;
    into.connections += more.connections;
    into.settings = into.settings || more.settings;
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
    auto same = std::find_if(gathered.begin(), gathered.end(), [&](const auto &entry) { return entry.first == who; });
    if (same == gathered.end())
        gathered.emplace_back(who, applied);
    else
        Sum(same->second, applied);
    if (!timer.isActive())
        timer.start();
}

void TShareNotes::Tell()
{
    QStringList sentences;
    for (const auto &[who, applied] : gathered)
        sentences << Sentence(who, applied);
    gathered.clear();
    if (!sentences.isEmpty())
        Q_EMIT Told(sentences.join(QStringLiteral(". ")));
}

QString TShareNotes::Sentence(const QString &who, const TShareMirror::TApplied &applied)
{
    const QString box = QStringLiteral("einen Rahmen"), boxes = QStringLiteral("Rahmen");
    QStringList parts;
    if (applied.made)
        parts << Count(applied.made, box, boxes) + QStringLiteral(" erstellt");
    if (applied.typed)
        parts << Count(applied.typed, QStringLiteral("einen Text"), QStringLiteral("Texte")) + QStringLiteral(" geändert");
    if (applied.moved)
        parts << Count(applied.moved, box, boxes) + QStringLiteral(" verschoben");
    if (applied.restyled)
        parts << Count(applied.restyled, box, boxes) + QStringLiteral(" umgestaltet");
    if (applied.connections)
        parts << Count(applied.connections, QStringLiteral("eine Verbindung"), QStringLiteral("Verbindungen"))
                + QStringLiteral(" geändert");
    if (applied.deleted)
        parts << Count(applied.deleted, box, boxes) + QStringLiteral(" gelöscht");
    if (applied.settings)
        parts << QStringLiteral("die Einstellungen geändert");
    return QStringLiteral("%1 hat %2").arg(who.isEmpty() ? QStringLiteral("Jemand") : who, Joined(parts));
}

QString TShareNotes::OwnStep(bool redo, const TShareMirror::TApplied &applied)
{
    const QString box = QStringLiteral("einem Rahmen"), boxes = QStringLiteral("Rahmen");
    QStringList parts;
    if (applied.made)
        parts << QStringLiteral("Erstellen von ") + Count(applied.made, box, boxes);
    if (applied.typed)
        parts << QStringLiteral("Ändern von ") + Count(applied.typed, QStringLiteral("einem Text"), QStringLiteral("Texten"));
    if (applied.moved)
        parts << QStringLiteral("Verschieben von ") + Count(applied.moved, box, boxes);
    if (applied.restyled)
        parts << QStringLiteral("Umgestalten von ") + Count(applied.restyled, box, boxes);
    if (applied.connections)
        parts << Count(applied.connections, QStringLiteral("eine Verbindung"), QStringLiteral("Verbindungen"));
    if (applied.deleted)
        parts << QStringLiteral("Löschen von ") + Count(applied.deleted, box, boxes);
    if (applied.settings)
        parts << QStringLiteral("Einstellungen");
    const QString what = redo ? QStringLiteral("Wiederherstellen") : QStringLiteral("Rückgängig");
    return parts.isEmpty() ? what : what + QStringLiteral(": ") + Joined(parts);
}
