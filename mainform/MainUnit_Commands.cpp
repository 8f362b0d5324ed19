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

void TMainForm::UndoBtnClick()
{
}

void TMainForm::ReDoBtnClick()
{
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
