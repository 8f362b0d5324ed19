#include "MainUnit.h"
#include "TSharingHooks.h"

#include "AboutBoxUnit.h"
#include "DisplayText.h"
#include "SheetBoxes.h"
#include "QtText.h"
#include "TAnsiCodePage.h"
#include "TBoundedRead.h"
#include "TLongWork.h"
#include "TMemo.h"
#include "TMessageBox.h"
#include "TProgress.h"
#include "TRxSpinEdit.h"
#include "TIdleSnapshot.h"
#include "TKeyboardPlace.h"
#include "TSnapshot.h"
#include "TextLines.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QToolButton>

#include <utility>

void TMainForm::SetUndoState()
{
    const bool shared = sharing && sharing->Sharing();
    UndoBtn->setEnabled(shared ? sharing->CanUndo(false) : std::int64_t(undos.Count()) > undosdone);
    ReDoBtn->setEnabled(shared ? sharing->CanUndo(true) : undosdone > 1);
    Rckgngig1->setEnabled(UndoBtn->isEnabled());
    Wiederherstellen1->setEnabled(ReDoBtn->isEnabled());
}

// Undo and redo

void TMainForm::ReleaseSnapshot(TUndo &undo)
{
    delete undo.snapshot;
    undo.snapshot = nullptr;
}

void TMainForm::ReleaseHistory()
{
    for (std::uint32_t i = 0; i < undos.Count(); ++i)
        ReleaseSnapshot(*static_cast<TUndo *>(undos.At(i)));
    undos.Clear();
    undosdone = 0;
    unchangedBoxes = 0;
    idleSnapshot->Drop();
}

const TSnapshot *TMainForm::SnapshotAt(std::int64_t index) const
{
    if (index < 0 || index >= std::int64_t(undos.Count()))
        return nullptr;
    return static_cast<const TUndo *>(undos.At(std::uint32_t(index)))->snapshot;
}

// Stores the present document as the newest snapshot, dropping the states
// redo could have brought back. The snapshot shares what did not change
// with the one the document came from: the state it was restored from, or
// else the newest. Leaves both cursors and the current-record variables as
// they were, so it may run in the middle of a walk.
void TMainForm::CreateUndo()
{
    if (sharing && sharing->Sharing()) {
        sharing->StepBegins();
        return;
    }
    const std::int32_t ideenNr = ideen.ObjNr(), linksNr = links.ObjNr();
    void *const ideenCurrent = ideen.Current();
    void *const linksCurrent = links.Current();
    TIdee *const savedIdee = aidee;
    TLink *const savedLink = alink;

    const int count = int(undos.Count());
    // The hint holds for the newest snapshot only, and for one use.
    const std::uint32_t knownSame = undosdone == 0 && count > 0 ? unchangedBoxes : 0;
    unchangedBoxes = 0;
    // The first snapshot shares with the one taken while the program waited.
    const TSnapshot *neighbour = count == 0 ? idleSnapshot->Taken() : SnapshotAt(count - std::max(undosdone, 1));
    // Between the lines of an import no connection changes either.
    auto snapshot = std::make_unique<TSnapshot>(ideen, links, neighbour, knownSame, knownSame > 0 ? links.Count() : 0);
    idleSnapshot->Drop();
    savedMark.SnapshotTaking(count, undosdone);
    for (int i = count - 1; i >= count - undosdone && i >= 0; --i) {
        ReleaseSnapshot(*static_cast<TUndo *>(undos.GetObject(std::uint32_t(i))));
        undos.Delete(i);
    }
    undosdone = 0;

    if (auto *undo = static_cast<TUndo *>(undos.Add()))
        undo->snapshot = snapshot.release();
    SetUndoState();

    ideen.SetCursor(ideenNr, ideenCurrent);
    links.SetCursor(linksNr, linksCurrent);
    aidee = savedIdee;
    alink = savedLink;
}

// Puts the snapshot count - 1 - undosdone into the document. The first undo
// after a change stores the present document first, so redo can return.
// The step marks the document changed, or unchanged when it is back at the
// state last saved or opened.
void TMainForm::RestoreUndo(bool redoit)
{
    if (std::int64_t(undos.Count()) <= undosdone)
        return;
    if (!redoit && undosdone == 0) {
        CreateUndo();
        undosdone = 1;
    }
    EndEditing();
    const std::uint32_t boxesBefore = ideen.Count(), linksBefore = links.Count();
    TSnapshot::TChange change;
    // The document equals the snapshot after the one restored (before it,
    // for redo, which stepped back two): what the two share is passed over.
    const std::int64_t restored = std::int64_t(undos.Count()) - 1 - undosdone;
    const std::uint32_t boxesAfter = SnapshotAt(restored)->BoxCount();
    const TLongWork busy(*this, std::max(boxesBefore, boxesAfter) - std::min(boxesBefore, boxesAfter)
                            >= boxesForBusyPointer);
    keyboardPlace->KeepToItsBox(
        [&] { SnapshotAt(restored)->RestoreOver(ideen, links, &change, SnapshotAt(restored + (redoit ? -1 : 1))); });
    // The box is named as it is now: after an undone typing, by the text
    // it holds again (the typed text named a box the user no longer has).
    const QString name = change.box < ideen.Count() ? BoxName(IdeeAt(change.box)) : BoxName(change.textBefore);
    ++undosdone;
    ShowWhetherSaved();
    PaintBox1Paint();
    const qint64 older = redoit ? boxesBefore : ideen.Count(), newer = redoit ? ideen.Count() : boxesBefore;
    const qint64 linksApart = std::abs(qint64(links.Count()) - qint64(linksBefore));
    const QString step = StepWords(change, name, older, newer, linksApart);
    ShowNote((redoit ? QStringLiteral("Wiederherstellen") : QStringLiteral("Rückgängig"))
             + (step.isEmpty() ? QString() : QStringLiteral(": ") + step));
}

// What a step of the history did, in a few words: "Text von Schirm",
// "Verschieben von 3 Rahmen". `older` and `newer` are the numbers of boxes
// before and after the step, `linksApart` how many connections it made or
// removed ("5 Verbindungen" of one "Verbinden...").
QString TMainForm::StepWords(const TSnapshot::TChange &change, const QString &name, qint64 older, qint64 newer,
                             qint64 linksApart)
{
    using TKind = TSnapshot::TChange::TKind;
    const auto which = [&] {
        return change.boxes == 1 ? name : BoxCount(change.boxes);
    };
    switch (change.kind) {
    case TKind::BoxCount:
        if (newer > older)
            return newer - older == 1 ? QStringLiteral("Neuer Rahmen") : QStringLiteral("%1 neue Rahmen").arg(newer - older);
        return QStringLiteral("Löschen von ") + BoxCount(older - newer);
    case TKind::Text:
        return QStringLiteral("Text von ") + which();
    case TKind::Font:
        return QStringLiteral("Schrift von ") + which();
    case TKind::Position:
        return QStringLiteral("Verschieben von ") + which();
    case TKind::Colour:
        return QStringLiteral("Farbe von ") + which();
    case TKind::Links:
        return linksApart > 1 ? QStringLiteral("%1 Verbindungen").arg(linksApart) : QStringLiteral("Verbindung");
    case TKind::Selection:
        return QStringLiteral("Auswahl");
    case TKind::None:
        break;
    }
    return {};
}

// A step back or forth changes the document like any command, unless it
// arrives at the state last saved or opened.
void TMainForm::ShowWhetherSaved()
{
    if (savedMark.IsAt(undos.Count(), undosdone, CurrentSettings()))
        SetUnChanged();
    else
        SetChanged();
}

void TMainForm::ReDoItAgain()
{
    if (undosdone > 1) {
        undosdone -= 2;
        RestoreUndo(true);
    }
    SetUndoState();
}

void TMainForm::UndoBtnClick()
{
    if (sharing && sharing->Sharing()) {
        sharing->Undo(false);
        return;
    }
    RestoreUndo(false);
    SetUndoState();
}

void TMainForm::ReDoBtnClick()
{
    if (sharing && sharing->Sharing()) {
        sharing->Undo(true);
        return;
    }
    ReDoItAgain();
}

// Arranging

namespace {

// One selected box on the command's axis.
struct TOrdnung
{
    double position; // start edge, mm
    double extent;   // size on the axis, mm
    std::int32_t nr; // index in the box array
};

} // namespace

// k: 0 stack, 1 line up, 2 left, 3 top, 4 right, 5 bottom, 6 centre.
void TMainForm::Anordnen(int k)
{
    const bool vertical = k == 0 || k == 3 || k == 5;
    TOrdnung *aordnung = nullptr;
    TDynaArray entries(sizeof(TOrdnung), &aordnung);
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        const TIdee &idee = *static_cast<const TIdee *>(std::as_const(ideen).At(i));
        if (!idee.selected)
            continue;
        auto *entry = static_cast<TOrdnung *>(entries.Add());
        if (!entry)
            return;
        *entry = {vertical ? idee.y : idee.x, vertical ? idee.height : idee.width, std::int32_t(i)};
    }
    if (entries.Count() < 2)
        return;
    CreateUndo();

    // An exchange sort: equal keys never swap, so index order breaks ties.
    const bool byEnd = k == 4 || k == 5;
    auto at = [&](std::uint32_t i) -> TOrdnung & { return *static_cast<TOrdnung *>(entries.At(i)); };
    const std::uint32_t n = entries.Count();
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const bool swap = byEnd ? at(j).position + at(j).extent > at(i).position + at(i).extent
                                    : at(j).position < at(i).position;
            if (swap)
                entries.Change(std::int32_t(i), std::int32_t(j));
        }

    double largestEnd = at(0).position + at(0).extent;
    for (std::uint32_t i = 1; i < n; ++i)
        largestEnd = std::max(largestEnd, at(i).position + at(i).extent);
    const TOrdnung &first = at(0);
    double reference = k == 6 ? first.position + (largestEnd - first.position) / 2
        : byEnd               ? first.position + first.extent
        : k == 2 || k == 3    ? first.position
                              : first.position + first.extent + AbstandEd->Value();

    for (std::uint32_t e = k == 6 ? 0 : 1; e < n; ++e) {
        TOrdnung &entry = at(e);
        entry.position = reference;
        TIdee &idee = IdeeAt(std::uint32_t(entry.nr));
        switch (k) {
        case 0:
        case 3:
            idee.y = reference;
            break;
        case 1:
        case 2:
            idee.x = reference;
            break;
        case 4:
            idee.x = reference - idee.width;
            break;
        case 5:
            idee.y = reference - idee.height;
            break;
        case 6:
            idee.x = reference - idee.width / 2;
            break;
        }
        if (k == 0 || k == 1)
            reference = AbstandEd->Value() + entry.position + entry.extent;
    }
    SetChanged();
    PaintBox1Paint();
}

// Internal copy and paste

void TMainForm::CopyObjects()
{
    clinks.Clear();
    ReleaseAllIdeen(cideen);
    const std::vector<int> selected = SelectedIndexes();
    const TLongWork busy(*this, selected.size() >= boxesForBusyPointer);
    // A box's index among the selected boxes.
    auto newIndex = [&](int box) {
        return int(std::lower_bound(selected.begin(), selected.end(), box) - selected.begin());
    };
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        const TLink link = *static_cast<const TLink *>(std::as_const(links).At(i));
        if (!static_cast<const TIdee *>(std::as_const(ideen).At(std::uint32_t(link.nr1)))->selected
            || !static_cast<const TIdee *>(std::as_const(ideen).At(std::uint32_t(link.nr2)))->selected)
            continue;
        auto *copy = static_cast<TLink *>(clinks.Add());
        if (!copy)
            return;
        *copy = link;
        copy->nr1 = newIndex(link.nr1);
        copy->nr2 = newIndex(link.nr2);
    }
    for (const int i : selected) {
        auto *copy = static_cast<TIdee *>(cideen.Add());
        if (!copy)
            return;
        CopyIdee(*copy, *static_cast<const TIdee *>(std::as_const(ideen).At(std::uint32_t(i))));
    }
}

void TMainForm::ClearSelection()
{
    SelectOnly(-1);
}

// Pasted boxes land 5 mm right of and below their originals, and are
// exactly the selection afterwards.
void TMainForm::PasteObjects()
{
    const TLongWork busy(*this, cideen.Count() >= boxesForBusyPointer);
    CreateUndo();
    ClearSelection();
    const auto base = std::int32_t(ideen.Count());
    const std::uint32_t firstLink = links.Count();
    AppendLinkCopies(links, clinks);
    for (std::uint32_t i = firstLink; i < links.Count(); ++i) {
        auto &link = *static_cast<TLink *>(links.At(i));
        link.nr1 += base;
        link.nr2 += base;
    }
    const std::uint32_t firstBox = ideen.Count();
    AppendIdeeCopies(ideen, cideen);
    for (std::uint32_t i = firstBox; i < ideen.Count(); ++i) {
        IdeeAt(i).x += 5.0;
        IdeeAt(i).y += 5.0;
    }
    PaintBox1Paint();
    SetChanged();
}

void TMainForm::Kopieren1Click()
{
    CopyObjects();
}

void TMainForm::Einfgen1Click()
{
    PasteObjects();
}

// Text exchange

// A column of new boxes at the origin, one per line, each its own undo
// step; all of them selected, the last one left in in-place editing. The
// sheet is painted once at the end (and now and then while many lines go
// in): a paint per line made a long import quadratic. Each new box is
// measured as that paint would measure it, for the place of the next one.
// Many lines show their progress and can be stopped; the lines in by then
// stay, each its own undo step.
void TMainForm::ImportStringList(const std::vector<std::u16string> &lines)
{
    const double gap = AbstandEd->Value();
    const bool held = std::exchange(paintHeld, true);
    std::unique_ptr<TProgress> progress;
    if (lines.size() > kLinesWithoutProgress)
        progress = std::make_unique<TProgress>(this, QStringLiteral("Zeilen werden eingefügt ..."), lines.size(),
                                               [this] { PaintNow(); });
    double x = 0, y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (progress && !progress->Step(i))
            break;
        if (i > 0) {
            const TIdee &previous = *static_cast<const TIdee *>(std::as_const(ideen).At(ideen.Count() - 1));
            x = previous.x;
            y = previous.y + previous.height + gap;
        }
        const std::uint32_t before = ideen.Count();
        CreateNewIdee(x, y);
        if (ideen.Count() == before)
            break;
        TIdee &created = IdeeAt(ideen.Count() - 1);
        AssignIdeeText(created, lines[i]);
        created.selected = 1;
        // Measured with its text, as the paints meanwhile measure it: a box
        // measured empty grew at the next paint, unseen by the snapshot that
        // takes the boxes before the last one as unchanged.
        MeasureOnSheet(ideen.Count() - 1);
        // Up to the box just made, the next snapshot equals the last one.
        unchangedBoxes = ideen.Count() - 1;
    }
    unchangedBoxes = 0;
    paintHeld = held;
    PaintBox1Paint();
}

void TMainForm::extdateiimportieren1Click()
{
    if (!OpenDialog2.Execute(this))
        return;
    ClearSelection();
    const QString name = QFileInfo(OpenDialog2.FileName).fileName();
    const TBoundedRead file = ReadWholeFile(OpenDialog2.FileName, qint64(kMaxImportText));
    if (file.tooLarge) {
        RefuseTooMuchText(QStringLiteral("Die Datei \"%1\" ist zu groß zum Importieren").arg(name));
        return;
    }
    if (!file.error.isEmpty()) {
        const QString message = file.opened ? QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden: %2")
                                             : QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden: %2");
        MessageBox(this, message.arg(name, file.error), QApplication::applicationName(), TMessageIcon::Stop);
        PaintBox1Paint();
        return;
    }
    const QByteArray &bytes = file.bytes;
    const TBusyPointer busy;
    ImportStringList(DecodeTextLines(std::string_view(bytes.constData(), std::size_t(bytes.size())), DecodeSystemAnsi));
    PaintBox1Paint();
}

// More text than the program takes is refused whole, before anything
// changes: never a part of it, never an empty box in its place.
void TMainForm::RefuseTooMuchText(const QString &what)
{
    MessageBox(this, QStringLiteral("%1: höchstens %2 MB Text werden eingefügt.").arg(what).arg(kMaxImportText >> 20),
               QApplication::applicationName(), TMessageIcon::Stop);
    PaintBox1Paint();
}

void TMainForm::extausderZwischenablageeinfgen1Click()
{
    if (std::uint64_t(TMemo::ClipboardTextLength()) > kMaxImportText) {
        RefuseTooMuchText(QStringLiteral("Der Text in der Zwischenablage ist zu groß"));
        return;
    }
    const TBusyPointer busy;
    CreateUndo();
    Memo1->clear();
    Memo1->PasteFromClipboard();
    ImportStringList(Memo1->Lines());
    SetChanged();
}

void TMainForm::extindieZwischenablagekopieren1Click()
{
    Memo1->clear();
    std::vector<std::u16string> lines;
    for (const int i : SelectedIndexes())
        lines.emplace_back(IdeeText(*static_cast<const TIdee *>(std::as_const(ideen).At(std::uint32_t(i)))));
    if (!lines.empty())
        Memo1->CopyLinesToClipboard(lines);
}

// Every box's text, one per line in index order, as UTF-8 with LF line
// ends: the text import reads it back box for box.
void TMainForm::AlsTextdateiexportieren1Click()
{
    if (SaveDialog2.Execute(this))
        ExportText(SaveDialog2.FileName);
}

bool TMainForm::ExportText(const QString &path)
{
    return ExportOrReport(path, TextBytes(), QStringLiteral("Als Textdatei exportieren"));
}

std::string TMainForm::TextBytes() const
{
    std::string bytes;
    for (std::uint32_t i = 0; i < ideen.Count(); ++i) {
        // One line per box: a control character in a text (an imported
        // CR) would break it, an unpaired surrogate is no UTF-8.
        bytes += ToUtf8(WithoutForbiddenCharacters(IdeeText(*static_cast<const TIdee *>(ideen.At(i)))));
        bytes += '\n';
    }
    return bytes;
}

void TMainForm::berdasProgramm1Click()
{
    if (TDialogScript::Enabled()) {
        TDialogScript::Take(QStringLiteral("about"), AboutBox->windowTitle());
        return;
    }
    AboutBox->exec();
}
