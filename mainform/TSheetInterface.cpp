/*
 * Answers a screen reader's questions about the sheet as a list of boxes. Qt reaches it through
 * SheetFactory, which makes one TSheetInterface for a main window's Panel3; Item then makes a
 * TBoxItem for a box when it is first asked for and hands it to Qt. Up to kListedBoxes boxes, a
 * position in the list is the box's index; beyond that, positions lead through `listed`, which
 * only Refresh fills. So Refresh must run after the view, selection or current box changes, or the
 * document outgrows the bound, and Forget after boxes are deleted.
 */
#include "TSheetInterface.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"
#include "TSheetIndex.h"

#include <QAccessible>
#include <QPointer>

#include <algorithm>

namespace {

// The index is not checked here: who calls must have held it against ideen.Count() first.
const TIdee &BoxAt(const TMainForm &form, int index)
{
    return *static_cast<const TIdee *>(form.ideen.At(std::uint32_t(index)));
}

// In pixels of PaintBox1, not of the screen, and worked out anew at each call, since zoom and
// scroll position move the boxes.
QRect OnSheet(const TMainForm &form, int index)
{
    return TMainForm::BoxPixels(BoxAt(form, index), form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
}

qint64 SelectedCount(TMainForm &form)
{
    return form.IndexedSheet().SelectedCount();
}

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

    // The other answers lean on this before they touch the form or the box. The cast also turns
    // away negative indexes: -1 becomes 4294967295, which is past the count.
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
            return BoxDescription(*form, index);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = OnSheet(*form, index);
        // Only the corner is mapped to the screen, the size stays. The rectangle is not cut to the
        // view, so a box scrolled away lies outside it and has the state offscreen.
        return QRect(form->PaintBox1->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // With the box or the window gone, invalid is the only state told; the lines below would
        // read a box that is not there.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = BoxAt(*form, index).selected != 0;
        // The same condition as in focusChild, so that the sheet and its item name the same box as
        // focused.
        s.focused = form->Panel3->hasFocus() && form->keyboardPlace && form->keyboardPlace->Current() == index;
        s.editable = form->inedit && form->editnr == index;
        // A box that shows even in part is not offscreen.
        s.offscreen = !form->PaintBox1->rect().intersects(OnSheet(*form, index));
        return s;
    }

    int Index() const { return index; }

private:
    // Stays good as long as the item lives: the sheet's destructor lets its items go through
    // Forget(0).
    TSheetInterface &sheet;
    // Becomes null when the window is destroyed, which isValid turns into an invalid item.
    QPointer<TMainForm> form;
    int index;
};

QAccessibleInterface *SheetFactory(const QString &, QObject *object)
{
    auto *panel = qobject_cast<TKeyPanel *>(object);
    auto *form = panel ? qobject_cast<TMainForm *>(panel->window()) : nullptr;
    // Null leaves the object to Qt's other factories; a TKeyPanel that is not its window's Panel3
    // gets no sheet.
    if (!form || form->Panel3 != panel)
        return nullptr;
    return new TSheetInterface(*form);
}

} // namespace

QAccessibleInterface *TBoxItem::parent() const
{
    return &sheet;
}

TSheetInterface::TSheetInterface(TMainForm &form)
    : QAccessibleWidget(form.Panel3, QAccessible::List, QStringLiteral("Zeichenblatt"))
    , form(form)
{
    Refresh();
}

TSheetInterface::~TSheetInterface()
{
    Forget(0);
}

bool TSheetInterface::AllListed() const
{
    return form.ideen.Count() <= kListedBoxes;
}

int TSheetInterface::ListedCount() const
{
    // Boxes may have been deleted since the last Refresh. As `listed` ascends, those without a box
    // are at its end: with 3, 70, 200 listed and 150 boxes left, two still count.
    return int(std::lower_bound(listed.begin(), listed.end(), form.ideen.Count()) - listed.begin());
}

int TSheetInterface::childCount() const
{
    return AllListed() ? int(form.ideen.Count()) : ListedCount();
}

QAccessibleInterface *TSheetInterface::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The argument is a position in the list, Item wants the index of a box: with 3, 70, 200
    // listed, position 2 is box 200.
    return Item(AllListed() ? index : int(listed[std::size_t(index)]));
}

int TSheetInterface::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *item = dynamic_cast<const TBoxItem *>(child);
    if (!item || !item->isValid())
        return -1;
    if (AllListed())
        return item->Index();
    const auto end = listed.begin() + ListedCount();
    const auto found = std::lower_bound(listed.begin(), end, std::uint32_t(item->Index()));
    // lower_bound finds the first entry not below the index, so it must be compared: with 3, 70,
    // 200 listed, box 70 gives 1, but box 71 lands on 200 and gives -1.
    return found != end && *found == std::uint32_t(item->Index()) ? int(found - listed.begin()) : -1;
}

QAccessibleInterface *TSheetInterface::childAt(int x, int y) const
{
    const QPoint at = form.PaintBox1->mapFromGlobal(QPoint(x, y));
    // From the highest index down, so that of overlapping boxes the one drawn last is found. The
    // margin lets a point just beside a box still hit it.
    for (int i = childCount() - 1; i >= 0; --i) {
        const int box = AllListed() ? i : int(listed[std::size_t(i)]);
        if (OnSheet(form, box).adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin).contains(at))
            return Item(box);
    }
    return nullptr;
}

QAccessibleInterface *TSheetInterface::focusChild() const
{
    const int current = form.keyboardPlace ? form.keyboardPlace->Current() : -1;
    return current >= 0 && form.Panel3->hasFocus() ? Item(current) : nullptr;
}

QString TSheetInterface::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && form.ideen.Count() == 0)
        return QStringLiteral("Zeichenblatt, leer");
    if (t == QAccessible::Description) {
        // Reads like "150 Rahmen, 3 ausgewählt, 2 Verbindungen"; the middle part is left out when
        // nothing is selected.
        QString counts = BoxCount(form.ideen.Count());
        if (const qint64 selected = SelectedCount(form))
            counts += QStringLiteral(", %1 ausgewählt").arg(selected);
        return counts + QStringLiteral(", ")
            + GermanCount(form.links.Count(), QStringLiteral("Verbindung"), QStringLiteral("Verbindungen"));
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State TSheetInterface::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiSelectable = true;
    return s;
}

// The current and the edited box first, then selected boxes to half the
// room, then what shows, then more of the selection as long as there is
// room. Only the boxes the sheet index places near the view are looked
// at, except where the view shows most of the sheet: then the boxes in
// index order until the list is full.
void TSheetInterface::Refresh()
{
    // Cleared before the return, so that a document that has shrunk to the bound keeps no old
    // list.
    listed.clear();
    if (AllListed())
        return;
    const std::uint32_t count = form.ideen.Count();
    std::vector<std::uint32_t> wanted;
    wanted.reserve(kListedBoxes + 2);
    const int current = form.keyboardPlace ? form.keyboardPlace->Current() : -1;
    for (const int i : {current, form.inedit ? form.editnr : -1})
        if (i >= 0 && std::uint32_t(i) < count)
            wanted.push_back(std::uint32_t(i));
    const QRect view = form.PaintBox1->rect();
    // The index only gives boxes near the view; this tests the box's real pixels.
    const auto addIfShown = [&](std::uint32_t i) {
        if (OnSheet(form, int(i)).intersects(view))
            wanted.push_back(i);
    };
    const TSheetIndex &index = form.IndexedSheet();
    std::size_t selectedTaken = 0; // the first ones, in index order
    // `room` bounds the whole of `wanted`, not the selected boxes alone. A second call passes over
    // those already taken: with the current box in and 100 selected, the first call takes 63 to
    // reach 64, and the second goes on with the 64th.
    const auto addSelected = [&](std::size_t room) {
        std::size_t visited = 0;
        index.ForEachSelected([&](std::uint32_t i) {
            if (visited++ >= selectedTaken && wanted.size() < room) {
                wanted.push_back(i);
                ++selectedTaken;
            }
        });
    };
    addSelected(kListedBoxes / 2);
    const auto mmX = [&](int pixel) { return TMainForm::PixeltoMM(pixel, form.Zoom(), form.ScrollX(), form.gdpi); };
    const auto mmY = [&](int pixel) { return TMainForm::PixeltoMM(pixel, form.Zoom(), form.ScrollY(), form.gdpi); };
    std::vector<std::uint32_t> near;
    // The index is asked in millimetres. QRect's right() and bottom() are the last pixels inside,
    // so 1 is added to reach the view's far edges.
    if (index.Boxes().Query(mmX(view.left()), mmY(view.top()), mmX(view.right() + 1), mmY(view.bottom() + 1), near)) {
        for (std::size_t k = 0; k < near.size() && wanted.size() < kListedBoxes; ++k)
            if (near[k] < count)
                addIfShown(near[k]);
    } else {
        for (std::uint32_t i = 0; i < count && wanted.size() < kListedBoxes; ++i)
            addIfShown(i);
    }
    addSelected(kListedBoxes);
    // unique drops only neighbours that are equal, and the binary searches need ascending order,
    // so the sort comes first. A box taken twice, say as current and as selected, used up two
    // places: the list may end up shorter than kListedBoxes, never longer.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    listed = std::move(wanted);
}

std::vector<std::uint32_t> TSheetInterface::Listed() const
{
    if (!AllListed())
        return {listed.begin(), listed.begin() + ListedCount()};
    std::vector<std::uint32_t> all(form.ideen.Count());
    for (std::uint32_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

QAccessibleInterface *TSheetInterface::Item(int index) const
{
    // Only the id is kept, because Qt owns the item and may delete it; looking the id up shows
    // whether it still lives. While it does, a box index keeps the same item, and so the same id
    // for the reader.
    const auto found = items.find(index);
    if (found != items.end()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(found->second))
            return known;
        items.erase(found); // Qt let it go (its accessibility was shut down)
    }
    auto *item = new TBoxItem(const_cast<TSheetInterface &>(*this), form, index);
    items.emplace(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

void TSheetInterface::Forget(int count)
{
    for (auto it = items.begin(); it != items.end();) {
        if (it->first >= count) {
            // Qt may have deleted the item already, so the id is looked up first. Forget(5) keeps
            // the items 0 to 4.
            if (QAccessible::accessibleInterface(it->second))
                QAccessible::deleteAccessibleInterface(it->second);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

void InstallSheetInterface()
{
    // The static is set up once, so further windows do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(SheetFactory);
        return true;
    }();
    (void)installed;
}

TSheetInterface *SheetOf(TMainForm &form)
{
    // The first query makes the interface through SheetFactory, later ones get the one Qt keeps.
    // Null if Qt answers with another kind or none, so callers must check.
    return dynamic_cast<TSheetInterface *>(QAccessible::queryAccessibleInterface(form.Panel3));
}

QString BoxDescription(TMainForm &form, int index)
{
    const bool selected = BoxAt(form, index).selected != 0;
    QString words = selected ? QStringLiteral("ausgewählt") : QStringLiteral("nicht ausgewählt");
    // The count is told only if it says more than the box's own state: a box selected alone gets
    // none, one selected among three reads "ausgewählt (3 Rahmen ausgewählt)".
    if (const qint64 count = SelectedCount(form); count > (selected ? 1 : 0))
        words += QStringLiteral(" (%1 ausgewählt)").arg(BoxCount(count));
    return words + QStringLiteral(", ") + BoxConnections(form, index);
}

QString BoxConnections(TMainForm &form, int index)
{
    // The connections at the box, from the sheet index: a walk over all of
    // them for each description was a reader's wait in a large document.
    std::vector<std::uint32_t> atBox;
    form.IndexedSheet().ForEachLinkOf(std::uint32_t(index), [&](std::uint32_t k) { atBox.push_back(k); });
    // Sorted for connection order, and so that unique can drop a connection the index names more
    // than once.
    std::sort(atBox.begin(), atBox.end());
    atBox.erase(std::unique(atBox.begin(), atBox.end()), atBox.end());
    QStringList parts;
    for (const std::uint32_t i : atBox) {
        if (i >= form.links.Count())
            continue;
        const auto &link = *static_cast<const TLink *>(std::as_const(form.links).At(i));
        if (link.nr1 != index && link.nr2 != index)
            continue;
        const int other = link.nr1 == index ? link.nr2 : link.nr1;
        // An end without a box has no name to tell, so the connection is left out.
        if (other < 0 || std::uint32_t(other) >= form.ideen.Count())
            continue;
        const bool headAtFirst = link.arrows == 1 || link.arrows == 3;
        const bool headAtSecond = link.arrows == 2 || link.arrows == 3;
        // `arrows` tells the ends with a head: 1 at nr1, 2 at nr2, 3 at both. For box 4 and a
        // connection from 4 to 9 with arrows 2, `other` is 9 and sits at nr2, so toOther holds and
        // toThis does not: "Pfeil zu" box 9.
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
    // Also reached when the box's connections were all passed over above.
    if (parts.isEmpty())
        return QStringLiteral("nicht verbunden");
    return QStringLiteral("verbunden mit: ") + parts.join(QStringLiteral(", "));
}
