#include "TSheetAccessible.h"

#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TReaderBridge.h"
#include "TReaderNotice.h"
#include "TSheetInterface.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// More changes than this in one paint are told as one change of the
// sheet's counts.
constexpr int kChangesTold = 64;

void Tell(QAccessibleInterface *about, QAccessible::Event event)
{
    QAccessibleEvent told(about, event);
    ReaderBridge::Tell(told);
}

} // namespace

TSheetAccessibility::TSheetAccessibility(TMainForm &form, TKeyboardPlace &place)
    : QObject(&form)
    , form(form)
    , place(place)
{
    InstallSheetInterface();
    connect(&form, &TMainForm::SheetPainted, this, &TSheetAccessibility::SheetPainted);
    connect(&place, &TKeyboardPlace::CurrentChanged, this, &TSheetAccessibility::CurrentChanged);
    panel = form.Panel3;
    qApp->installEventFilter(this); // the sheet's focus and menus closing
    typedText.setSingleShot(true);
    typedText.setInterval(kTypedTextPauseMs);
    connect(&typedText, &QTimer::timeout, this, &TSheetAccessibility::TellTypedText);
}

// Qt tells the reader that the list has the keyboard after the list's
// focus-in event: the current box is told after that, so that the reader
// lands on the box (back from a dialog, the find window or F6). A menu
// closing gives no focus-in (the sheet kept the keyboard), so the box is
// told then as well.
bool TSheetAccessibility::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the filter also sees the panel's last events while
    // the window is being taken down, and every event of the program.
    const bool back = (event->type() == QEvent::FocusIn && watched == panel)
        || (event->type() == QEvent::Hide && qobject_cast<QMenu *>(watched));
    if (back && ReaderBridge::Listening())
        QTimer::singleShot(0, this, &TSheetAccessibility::TellCurrentIfBack);
    return QObject::eventFilter(watched, event);
}

void TSheetAccessibility::TellCurrentIfBack()
{
    if (!QApplication::activePopupWidget() && form.Panel3->hasFocus() && place.Current() >= 0)
        CurrentChanged(place.Current());
}

// Typing is told as the box's new text once the typist pauses: the reader
// echoes each key itself, and a name change of a list item it passes over.
void TSheetAccessibility::TellTypedText()
{
    if (form.inedit && std::uint32_t(form.editnr) < form.ideen.Count())
        ReaderNotice::Tell(form, QStringLiteral("Text: %1").arg(BoxName(form, form.editnr)));
}

std::vector<TSheetAccessibility::TSeen> TSheetAccessibility::Look(const TSheetInterface &sheet) const
{
    std::vector<TSeen> now;
    for (const std::uint32_t i : sheet.Listed()) {
        const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(i));
        now.push_back({i, idee.revision, idee.selected != 0});
    }
    return now;
}

// The current box gets the reader's focus, listed first so that the
// reader finds it among the sheet's items. Without one (the last box
// deleted, a new document) the sheet itself has it: a reader left on a
// box that is gone said nothing more.
void TSheetAccessibility::CurrentChanged(int index)
{
    if (!ReaderBridge::Listening() || !form.Panel3->hasFocus())
        return;
    // A command that makes many boxes holds the paints; its boxes become
    // current one after the other, and the reader hears the last one after
    // the paint (5,000 imported lines had been 5,000 focus changes).
    if (form.paintHeld) {
        currentToTell = true;
        return;
    }
    currentToTell = false;
    TSheetInterface *sheet = SheetOf(form);
    if (!sheet)
        return;
    sheet->Refresh();
    if (index >= 0)
        Tell(sheet->Item(index), QAccessible::Focus);
    else if (form.ideen.Count() == 0)
        Tell(sheet, QAccessible::Focus);
}

// Tells the reader what the paint shows anew, item by item, or as one
// change of the whole list where much changed at once. The listed boxes
// before and after are both in index order: one pass over the two finds
// the boxes that stayed, came and went.
void TSheetAccessibility::SheetPainted()
{
    if (!ReaderBridge::Listening()) {
        listening = false;
        seen.clear();
        return;
    }
    TSheetInterface *sheet = SheetOf(form);
    if (!sheet)
        return;
    sheet->Refresh();
    std::vector<TSeen> now = Look(*sheet);
    const int edited = form.inedit ? form.editnr : -1;
    const std::uint32_t count = form.ideen.Count();
    // The first look, and what changes under a dialog (a progress's work)
    // are taken in without a word: the reader is in the dialog, and each
    // paint of a long import told it up to 64 changes.
    if (!std::exchange(listening, true) || QApplication::activeModalWidget()) {
        seen = std::move(now);
        seenEdited = edited;
        seenCount = count;
        return;
    }
    int told = 0;
    auto tell = [&](std::uint32_t index, QAccessible::Event event) {
        if (++told <= kChangesTold)
            Tell(sheet->Item(int(index)), event);
    };
    auto tellState = [&](std::uint32_t index, auto setFlag) {
        QAccessible::State changed;
        setFlag(changed);
        if (++told <= kChangesTold) {
            QAccessibleStateChangeEvent event(sheet->Item(int(index)), changed);
            ReaderBridge::Tell(event);
        }
    };
    bool selectionChanged = false;
    const bool manyCame = count > seenCount + std::uint32_t(kChangesTold);
    std::vector<std::uint32_t> gone;
    std::size_t b = 0, a = 0;
    while (b < seen.size() || a < now.size()) {
        if (a == now.size() || (b < seen.size() && seen[b].box < now[a].box)) {
            gone.push_back(seen[b++].box);
            continue;
        }
        if (b == seen.size() || now[a].box < seen[b].box) {
            // A new box; one that only came into view or into the selection
            // is not told (a reader asks for the items it wants), nor are
            // more new ones than the bound (an opened document): the counts
            // tell them.
            if (now[a].box >= seenCount && !manyCame)
                tell(now[a].box, QAccessible::ObjectCreated);
            ++a;
            continue;
        }
        const TSeen &was = seen[b++], &is = now[a++];
        if (was.revision != is.revision) {
            tell(is.box, QAccessible::NameChanged);
            if (int(is.box) == edited && edited == seenEdited)
                typedText.start();
        }
        if (was.selected != is.selected) {
            selectionChanged = true;
            tellState(is.box, [](QAccessible::State &s) { s.selected = true; });
            tell(is.box, is.selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        }
    }
    // Deleted boxes are told gone and their items let go. The items of
    // boxes that only left the list stay: Qt gives a new item the number
    // of the newest one let go, and the reader, which keeps an object's
    // role and name by its number, would take it for that one.
    for (const std::uint32_t i : gone)
        if (i >= count)
            tell(i, QAccessible::ObjectDestroyed);
    sheet->Forget(int(count));
    for (const int i : {seenEdited, edited})
        if (seenEdited != edited && i >= 0 && std::uint32_t(i) < count)
            tellState(std::uint32_t(i), [](QAccessible::State &s) { s.editable = true; });
    // The counts in the sheet's description. Beyond kChangesTold this one
    // event stands for the rest: a reader asks again for what it needs
    // (Qt would answer a "reordered" sheet with one signal per box).
    if (selectionChanged || seenCount != count)
        Tell(sheet, QAccessible::DescriptionChanged);
    seen = std::move(now);
    seenEdited = edited;
    seenCount = count;
    if (std::exchange(currentToTell, false))
        CurrentChanged(place.Current());
}
