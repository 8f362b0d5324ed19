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
        NotifyBox(place.Current(), QAccessible::Focus);
}

// Typing is told as the box's new text once the typist pauses: the reader
// echoes each key itself, and a name change of a list item it passes over.
void TSheetAccessibility::TellTypedText()
{
    if (form.inedit && std::uint32_t(form.editnr) < form.ideen.Count())
        ReaderNotice::Tell(form, QStringLiteral("Text: %1").arg(BoxName(form, form.editnr)));
}

std::vector<TSheetAccessibility::TSeen> TSheetAccessibility::Look() const
{
    std::vector<TSeen> now;
    now.reserve(form.ideen.Count());
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(i));
        now.push_back({idee.revision, idee.selected != 0});
    }
    return now;
}

void TSheetAccessibility::NotifyBox(int index, int event)
{
    if (TSheetInterface *sheet = SheetOf(form))
        Tell(sheet->Item(index), QAccessible::Event(event));
}

void TSheetAccessibility::CurrentChanged(int index)
{
    if (ReaderBridge::Listening() && index >= 0 && form.Panel3->hasFocus())
        NotifyBox(index, QAccessible::Focus);
}

// Tells the reader what the paint shows anew, item by item, or as one
// change of the whole list where much changed at once.
void TSheetAccessibility::SheetPainted()
{
    if (!ReaderBridge::Listening()) {
        listening = false;
        seen.clear();
        return;
    }
    TSheetInterface *sheet = SheetOf(form);
    std::vector<TSeen> now = Look();
    const int edited = form.inedit ? form.editnr : -1;
    if (!sheet || !std::exchange(listening, true)) {
        seen = std::move(now);
        seenEdited = edited;
        return;
    }
    const int before = int(seen.size()), after = int(now.size());
    int told = 0;
    auto tell = [&](int index, QAccessible::Event event) {
        if (++told <= kChangesTold)
            Tell(sheet->Item(index), event);
    };
    auto tellState = [&](int index, auto setFlag) {
        QAccessible::State changed;
        setFlag(changed);
        QAccessibleStateChangeEvent event(sheet->Item(index), changed);
        if (++told <= kChangesTold)
            ReaderBridge::Tell(event);
    };
    bool selectionChanged = false;
    for (int i = 0; i < std::min(before, after); ++i) {
        if (seen[std::size_t(i)].revision != now[std::size_t(i)].revision) {
            tell(i, QAccessible::NameChanged);
            if (i == edited && edited == seenEdited)
                typedText.start();
        }
        if (seen[std::size_t(i)].selected != now[std::size_t(i)].selected) {
            selectionChanged = true;
            tellState(i, [](QAccessible::State &s) { s.selected = true; });
            tell(i, now[std::size_t(i)].selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
        }
    }
    for (int i = before; i < after; ++i)
        tell(i, QAccessible::ObjectCreated);
    for (int i = after; i < before; ++i)
        if (sheet->Has(i))
            tell(i, QAccessible::ObjectDestroyed);
    sheet->Forget(after);
    for (const int i : {seenEdited, edited})
        if (seenEdited != edited && i >= 0 && i < after)
            tellState(i, [](QAccessible::State &s) { s.editable = true; });
    // The counts in the sheet's description. Beyond kChangesTold this one
    // event stands for the rest: a reader asks again for what it needs
    // (Qt would answer a "reordered" sheet with one signal per box).
    if (selectionChanged || before != after)
        Tell(sheet, QAccessible::DescriptionChanged);
    seen = std::move(now);
    seenEdited = edited;
}
