#include "TSheetContextMenu.h"

#include "MainUnit.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

TSheetContextMenu::TSheetContextMenu(TMainForm &form, TKeyboardPlace &place, QAction *verbinden)
    : QObject(&form)
    , form(form)
    , place(place)
    , menu(new QMenu(&form))
{
    menu->addAction(form.extimDialogfensterbearbeiten1);
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Schriftart..."), &form, &TMainForm::FontBtnClick);
    menu->addAction(QStringLiteral("&Linienfarbe..."), &form, &TMainForm::LineColorBtnClick);
    menu->addAction(QStringLiteral("&Füllfarbe..."), &form, &TMainForm::FillColorBtnClick);
    menu->addSeparator();
    for (QAction *arrange : {form.Objekteuntereinanderanordnen1, form.Objektenebeneinanderanordnen1,
                             form.Objektelinksbndiganordnen1, form.ObjektebndigamoberenRandanordnen1,
                             form.Objekterechtsbndiganordnen1, form.ObjektebndigamunterenRandanordnen1,
                             form.Objektezentriertanordnen1})
        menu->addAction(arrange);
    menu->addSeparator();
    menu->addAction(form.Kopieren1);
    menu->addAction(form.MarkierteObjektelschen1);
    menu->addAction(verbinden);
    form.Panel3->installEventFilter(this);
    form.PaintBox1->OnContextMenu = [this](QPoint at) { PopupAt(this->form.PaintBox1->mapToGlobal(at)); };
}

void TSheetContextMenu::PopupAt(const QPoint &global)
{
    menu->popup(global);
}

// Below the current box's left end, where the eye already is.
void TSheetContextMenu::PopupAtCurrent()
{
    const int index = place.Current();
    if (index < 0) {
        const QPoint pointer = form.PaintBox1->mapFromGlobal(QCursor::pos());
        PopupAt(form.PaintBox1->mapToGlobal(form.PaintBox1->rect().contains(pointer) ? pointer
                                                                                     : form.PaintBox1->rect().center()));
        return;
    }
    const auto &idee = *static_cast<const TIdee *>(form.ideen.At(std::uint32_t(index)));
    const QRect box = TMainForm::BoxPixels(idee, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
    const QPoint at(box.left(), box.bottom() + 1);
    const QRect view = form.PaintBox1->rect();
    PopupAt(form.PaintBox1->mapToGlobal(QPoint(std::clamp(at.x(), 0, view.right()), std::clamp(at.y(), 0, view.bottom()))));
}

bool TSheetContextMenu::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return false;
    PopupAtCurrent();
    return true;
}
