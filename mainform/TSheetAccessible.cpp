#include "TSheetAccessible.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"
#include "TReaderBridge.h"
#include "TReaderNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <unordered_map>

namespace {

// More changes than this in one paint are told as one "the list changed".
constexpr int kChangesTold = 64;

const TIdee &BoxAt(const TMainForm &form, int index)
{
    return *static_cast<const TIdee *>(form.ideen.At(std::uint32_t(index)));
}

QRect OnSheet(const TMainForm &form, int index)
{
    return TMainForm::BoxPixels(BoxAt(form, index), form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
}

qint64 SelectedCount(const TMainForm &form)
{
    qint64 count = 0;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        count += BoxAt(form, int(i)).selected != 0;
    return count;
}

class TSheetInterface;

// One box, known by its index: it answers for whatever box is there now.
class TBoxItem : public QAccessibleInterface
{
public:
    TBoxItem(TSheetInterface &sheet, TMainForm &form, int index)
        : sheet(sheet)
        , form(&form)
        , index(index)
    {
    }

    bool isValid() const override { return form && std::uint32_t(index) < form->ideen.Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return form ? form->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return BoxName(BoxAt(*form, index));
        if (t == QAccessible::Description)
            return TSheetAccessibility::Description(*form, index);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = OnSheet(*form, index);
        return QRect(form->PaintBox1->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = BoxAt(*form, index).selected != 0;
        s.focused = form->Panel3->hasFocus() && form->keyboardPlace && form->keyboardPlace->Current() == index;
        s.editable = form->inedit && form->editnr == index;
        s.offscreen = !form->PaintBox1->rect().intersects(OnSheet(*form, index));
        return s;
    }

    int Index() const { return index; }

private:
    TSheetInterface &sheet;
    QPointer<TMainForm> form;
    int index;
};

// The sheet: a list of the boxes, made when a reader first asks for it.
class TSheetInterface : public QAccessibleWidget
{
public:
    explicit TSheetInterface(TMainForm &form)
        : QAccessibleWidget(form.Panel3, QAccessible::List, QStringLiteral("Zeichenblatt"))
        , form(form)
    {
    }

    ~TSheetInterface() override { Forget(0); }

    int childCount() const override { return int(form.ideen.Count()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return Item(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *item = dynamic_cast<const TBoxItem *>(child);
        return item && item->isValid() ? item->Index() : -1;
    }

    // The box drawn on top under the point, as a press would take it.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = form.PaintBox1->mapFromGlobal(QPoint(x, y));
        for (int i = childCount() - 1; i >= 0; --i)
            if (OnSheet(form, i).adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin).contains(at))
                return Item(i);
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const int current = form.keyboardPlace ? form.keyboardPlace->Current() : -1;
        return current >= 0 && form.Panel3->hasFocus() ? Item(current) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description) {
            QString counts = GermanCount(form.ideen.Count(), QStringLiteral("Rahmen"), QStringLiteral("Rahmen"));
            if (const qint64 selected = SelectedCount(form))
                counts += QStringLiteral(", %1 ausgewählt").arg(selected);
            return counts + QStringLiteral(", ")
                + GermanCount(form.links.Count(), QStringLiteral("Verbindung"), QStringLiteral("Verbindungen"));
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = true;
        return s;
    }

    TBoxItem *Item(int index) const
    {
        const auto found = items.find(index);
        if (found != items.end()) {
            if (auto *known = static_cast<TBoxItem *>(QAccessible::accessibleInterface(found->second)))
                return known;
            items.erase(found); // Qt let it go (its accessibility was shut down)
        }
        auto *item = new TBoxItem(const_cast<TSheetInterface &>(*this), form, index);
        items.emplace(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    bool Has(int index) const { return items.count(index) != 0; }

    // The items from `count` on have no box any more.
    void Forget(int count)
    {
        for (auto it = items.begin(); it != items.end();) {
            if (it->first >= count) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = items.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    TMainForm &form;
    mutable std::unordered_map<int, QAccessible::Id> items;
};

QAccessibleInterface *TBoxItem::parent() const
{
    return &sheet;
}

QAccessibleInterface *SheetFactory(const QString &, QObject *object)
{
    auto *panel = qobject_cast<TKeyPanel *>(object);
    auto *form = panel ? qobject_cast<TMainForm *>(panel->window()) : nullptr;
    if (!form || form->Panel3 != panel)
        return nullptr;
    return new TSheetInterface(*form);
}

TSheetInterface *SheetOf(TMainForm &form)
{
    return dynamic_cast<TSheetInterface *>(QAccessible::queryAccessibleInterface(form.Panel3));
}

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
    static const bool installed = [] {
        QAccessible::installFactory(SheetFactory);
        return true;
    }();
    (void)installed;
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

QString TSheetAccessibility::Description(const TMainForm &form, int index)
{
    const bool selected = BoxAt(form, index).selected != 0;
    QString words = selected ? QStringLiteral("ausgewählt") : QStringLiteral("nicht ausgewählt");
    if (const qint64 count = SelectedCount(form); count > (selected ? 1 : 0))
        words += QStringLiteral(" (%1 ausgewählt)").arg(GermanCount(count, QStringLiteral("Rahmen"), QStringLiteral("Rahmen")));
    return words + QStringLiteral(", ") + Connections(form, index);
}

// Typing is told as the box's new text once the typist pauses: the reader
// echoes each key itself, and a name change of a list item it passes over.
void TSheetAccessibility::TellTypedText()
{
    if (form.inedit && std::uint32_t(form.editnr) < form.ideen.Count())
        ReaderNotice::Tell(form, QStringLiteral("Text: %1").arg(BoxName(BoxAt(form, form.editnr))));
}

QString TSheetAccessibility::Connections(const TMainForm &form, int index)
{
    QStringList parts;
    for (std::uint32_t i = 0; i < form.links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(form.links.At(i));
        if (link.nr1 != index && link.nr2 != index)
            continue;
        const int other = link.nr1 == index ? link.nr2 : link.nr1;
        if (other < 0 || std::uint32_t(other) >= form.ideen.Count())
            continue;
        const bool headAtFirst = link.arrows == 1 || link.arrows == 3;
        const bool headAtSecond = link.arrows == 2 || link.arrows == 3;
        const bool toOther = link.nr1 == other ? headAtFirst : headAtSecond;
        const bool toThis = link.nr1 == index ? headAtFirst : headAtSecond;
        const QString name = BoxName(BoxAt(form, other));
        if (toOther && toThis)
            parts << QStringLiteral("%1 (Pfeile in beide Richtungen)").arg(name);
        else if (toOther)
            parts << QStringLiteral("%1 (Pfeil zu %1)").arg(name);
        else if (toThis)
            parts << QStringLiteral("%1 (Pfeil von %1)").arg(name);
        else
            parts << name;
    }
    if (parts.isEmpty())
        return QStringLiteral("nicht verbunden");
    return QStringLiteral("verbunden mit: ") + parts.join(QStringLiteral(", "));
}

std::vector<TSheetAccessibility::TSeen> TSheetAccessibility::Look() const
{
    std::vector<TSeen> now;
    now.reserve(form.ideen.Count());
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        const auto &idee = *static_cast<const TIdee *>(form.ideen.At(i));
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
