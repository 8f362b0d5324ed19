#include "MainUnit.h"

void TMainForm::HideEditCaret()
{
    Caret.Hide();
}

void TMainForm::extimDialogfensterbearbeiten1Click()
{
}

void TMainForm::MarkierteObjektelschen1Click()
{
}

void TMainForm::FontBtnClick()
{
}

void TMainForm::LineColorBtnClick()
{
}

void TMainForm::FillColorBtnClick()
{
}

void TMainForm::PfeilFarbeBtnClick()
{
}

// Shared by the seven numeric settings.
void TMainForm::PfeilSpitzeEdChange()
{
    SetChanged();
    PaintBox1Paint();
}
