#include "TSheetContextMenu.h"

#include "MainUnit.h"
#include "MenuLetters.h"
#include "TKeyNames.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include <utility>

TSheetContextMenu::TSheetContextMenu(TMainForm &form, TKeyboardPlace &place, QAction *verbinden)
    : QObject(&form)
    , form(form)
    , place(place)
    , menu(new QMenu(&form))
{
    menu->addAction(EditInDialogEntry());
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Schriftart..."), &form, &TMainForm::FontBtnClick);
    menu->addAction(QStringLiteral("&Linienfarbe..."), &form, &TMainForm::LineColorBtnClick);
    menu->addAction(QStringLiteral("&Füllfarbe..."), &form, &TMainForm::FillColorBtnClick);
    menu->addSeparator();
    for (QAction *arrange : {form.Objekteuntereinanderanordnen1, form.Objektenebeneinanderanordnen1,
                             form.Objektelinksbndiganordnen1, form.ObjektebndigamoberenRandanordnen1,
                             form.Objekterechtsbndiganordnen1, form.ObjektebndigamunterenRandanordnen1,
                             form.Objektezentriertanordnen1})
        menu->addAction(Entry(arrange));
    menu->addSeparator();
    menu->addAction(Entry(form.Kopieren1));
    menu->addAction(Entry(form.MarkierteObjektelschen1));
    menu->addAction(Entry(verbinden));
    GiveOwnLetters(menu->actions());
    ShowKeys();
    form.Panel3->installEventFilter(this);
    form.PaintBox1->OnContextMenu = [this](QPoint at) { PopupAt(this->form.PaintBox1->mapToGlobal(at)); };
}

// The window's entries keep their captions and letters in their menus;
// here each stands for its entry under a letter of its own in this menu.
QAction *TSheetContextMenu::Entry(QAction *original)
{
    auto *entry = new QAction(original->text(), menu);
    standsFor.emplace_back(entry, original);
    entry->setEnabled(original->isEnabled());
    connect(original, &QAction::changed, entry, [entry, original] { entry->setEnabled(original->isEnabled()); });
    connect(entry, &QAction::triggered, original, &QAction::trigger);
    return entry;
}

// The window's "Text im Dialogfenster bearbeiten..." acts only on a box
// being typed into; here, where the menu was opened for a box, the entry
// first takes up the current box for typing (as F2 does), so that it acts
// wherever it is offered.
QAction *TSheetContextMenu::EditInDialogEntry()
{
    QAction *original = form.extimDialogfensterbearbeiten1;
    auto *entry = new QAction(original->text(), menu);
    standsFor.emplace_back(entry, original);
    connect(menu, &QMenu::aboutToShow, entry, [this, entry] { entry->setEnabled(form.inedit || place.Current() >= 0); });
    connect(entry, &QAction::triggered, this, [this] {
        if (!form.inedit)
            place.EditCurrent();
        if (form.inedit)
            form.extimDialogfensterbearbeiten1Click();
    });
    return entry;
}

// The keys of the entries stood for are shown beside them, as the menu
// bar shows them (an entry whose caption names its keys keeps those); an
// entry of its own with the same key would make that key ambiguous, so it
// is only written.
void TSheetContextMenu::ShowKeys()
{
    for (const auto &[entry, original] : standsFor)
        if (!original->shortcut().isEmpty() && !original->text().contains(u'\t'))
            entry->setText(entry->text() + u'\t' + GermanKeys(original->shortcut()));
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
    const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index)));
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
    // Opened from the keyboard, the first entry is highlighted, so that a
    // screen reader names it and the arrows start from it.
    for (QAction *entry : menu->actions())
        if (!entry->isSeparator() && entry->isEnabled()) {
            menu->setActiveAction(entry);
            break;
        }
    return true;
}
