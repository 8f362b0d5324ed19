#include "MainUnit.h"

#include <QAction>
#include <QToolButton>

void TMainForm::SetUndoState()
{
    UndoBtn->setEnabled(std::int64_t(undos.Count()) > undosdone);
    ReDoBtn->setEnabled(undosdone > 1);
    Rckgngig1->setEnabled(UndoBtn->isEnabled());
    Wiederherstellen1->setEnabled(ReDoBtn->isEnabled());
}

// Undo and redo

void TMainForm::ReleaseSnapshot(TUndo &undo)
{
    ReleaseAllIdeen(*undo.ideen);
    delete undo.ideen;
    delete undo.links;
    undo.ideen = nullptr;
    undo.links = nullptr;
}

// Stores the present document as the newest snapshot, dropping the states
// redo could have brought back. Leaves both cursors and the current-record
// variables as they were, so it may run in the middle of a walk.
void TMainForm::CreateUndo()
{
    const std::int32_t ideenNr = ideen.ObjNr(), linksNr = links.ObjNr();
    void *const ideenCurrent = ideen.Current();
    void *const linksCurrent = links.Current();
    TIdee *const savedIdee = aidee;
    TLink *const savedLink = alink;

    const int count = int(undos.Count());
    for (int i = count - 1; i >= count - undosdone && i >= 0; --i) {
        ReleaseSnapshot(*static_cast<TUndo *>(undos.GetObject(std::uint32_t(i))));
        undos.Delete(i);
    }
    undosdone = 0;

    if (auto *undo = static_cast<TUndo *>(undos.Add())) {
        undo->ideen = new TDynaArray(sizeof(TIdee), &aidee);
        undo->links = new TDynaArray(sizeof(TLink), &alink);
        AppendLinkCopies(*undo->links, links);
        AppendIdeeCopies(*undo->ideen, ideen);
    }
    SetUndoState();

    ideen.SetCursor(ideenNr, ideenCurrent);
    links.SetCursor(linksNr, linksCurrent);
    aidee = savedIdee;
    alink = savedLink;
}

// Puts the snapshot count - 1 - undosdone into the document. The first undo
// after a change stores the present document first, so redo can return.
void TMainForm::RestoreUndo(bool redoit)
{
    if (std::int64_t(undos.Count()) <= undosdone)
        return;
    if (!redoit && undosdone == 0) {
        CreateUndo();
        undosdone = 1;
    }
    ClearAll();
    const auto &snapshot = *static_cast<const TUndo *>(undos.At(undos.Count() - 1 - std::uint32_t(undosdone)));
    AppendLinkCopies(links, *snapshot.links);
    AppendIdeeCopies(ideen, *snapshot.ideen);
    ++undosdone;
    PaintBox1Paint();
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
    RestoreUndo(false);
    SetUndoState();
}

void TMainForm::ReDoBtnClick()
{
    ReDoItAgain();
}

void TMainForm::Kopieren1Click()
{
}

void TMainForm::Einfgen1Click()
{
}

void TMainForm::extindieZwischenablagekopieren1Click()
{
}

void TMainForm::extausderZwischenablageeinfgen1Click()
{
}

void TMainForm::extdateiimportieren1Click()
{
}

void TMainForm::AlsTextdateiexportieren1Click()
{
}

void TMainForm::Anordnen(int)
{
}

void TMainForm::berdasProgramm1Click()
{
}
