/*
 * Answers accessibility queries about the sheet by reading the form's boxes and links afresh at
 * each call; what is kept between calls is only which items exist. A factory given to Qt makes the
 * list interface for a main window's Panel3, and the list makes one item per box index when asked
 * for it. Qt owns the registered items, while the list keeps their ids, through which it finds an
 * item again or has it deleted. The factory has to be installed before Panel3 is first queried,
 * because Qt keeps the interface it made for an object.
 */
#include "TSheetInterface.h"

#include "GermanUi.h"
#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"

#include <QAccessible>
#include <QPointer>

namespace {

const TIdee &BoxAt(const TMainForm &form, int index)
{
    // The index isn't checked here: callers pass one from 0 to Count() - 1.
    return *static_cast<const TIdee *>(form.ideen.At(std::uint32_t(index)));
}

QRect OnSheet(const TMainForm &form, int index)
{
    // In PaintBox1's own pixels at the present zoom and scroll position, so it needs mapToGlobal
    // before it goes to a reader.
    return TMainForm::BoxPixels(BoxAt(form, index), form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
}

qint64 SelectedCount(const TMainForm &form)
{
    qint64 count = 0;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        count += BoxAt(form, int(i)).selected != 0;
    return count;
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

    // A negative index becomes a huge unsigned number, so one comparison rejects it as well as an
    // index past the end. The QPointer turns null once the window is destroyed.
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
        // The keyboard focus belongs to the whole panel; the current box counts as focused only
        // while the panel has it.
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

// Returning null for any other object leaves it to Qt's other factories and its defaults.
QAccessibleInterface *SheetFactory(const QString &, QObject *object)
{
    auto *panel = qobject_cast<TKeyPanel *>(object);
    auto *form = panel ? qobject_cast<TMainForm *>(panel->window()) : nullptr;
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
}

TSheetInterface::~TSheetInterface()
{
    // Every index is at least 0, so this deletes all items; none is left holding a reference to a
    // destroyed sheet.
    Forget(0);
}

int TSheetInterface::childCount() const
{
    return int(form.ideen.Count());
}

QAccessibleInterface *TSheetInterface::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return Item(index);
}

int TSheetInterface::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *item = dynamic_cast<const TBoxItem *>(child);
    return item && item->isValid() ? item->Index() : -1;
}

QAccessibleInterface *TSheetInterface::childAt(int x, int y) const
{
    const QPoint at = form.PaintBox1->mapFromGlobal(QPoint(x, y));
    // From the last box down, so that where boxes overlap the one with the highest index wins.
    // Each rectangle is widened by kBoxMargin, so a point just outside a box still finds it.
    for (int i = childCount() - 1; i >= 0; --i)
        if (OnSheet(form, i).adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin).contains(at))
            return Item(i);
    return nullptr;
}

QAccessibleInterface *TSheetInterface::focusChild() const
{
    const int current = form.keyboardPlace ? form.keyboardPlace->Current() : -1;
    return current >= 0 && form.Panel3->hasFocus() ? Item(current) : nullptr;
}

QString TSheetInterface::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description) {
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

QAccessibleInterface *TSheetInterface::Item(int index) const
{
    // The map holds ids rather than pointers: an id Qt no longer knows gives null, where a kept
    // pointer would dangle.
    const auto found = items.find(index);
    if (found != items.end()) {
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(found->second))
            return known;
        items.erase(found); // Qt let it go (its accessibility was shut down)
    }
    auto *item = new TBoxItem(const_cast<TSheetInterface &>(*this), form, index);
    // Registering hands the item to Qt, so it must be removed with deleteAccessibleInterface, as
    // Forget does, and never with delete.
    items.emplace(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

void TSheetInterface::Forget(int count)
{
    // With items 0, 2 and 5 and a count of 3, only 5 goes. Pointers to a deleted item are dead
    // afterwards.
    for (auto it = items.begin(); it != items.end();) {
        if (it->first >= count) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

void InstallSheetInterface()
{
    static const bool installed = [] {
        QAccessible::installFactory(SheetFactory);
        return true;
    }();
    (void)installed;
}

TSheetInterface *SheetOf(TMainForm &form)
{
    // The query makes the interface if there is none yet. The result is null if Panel3 got some
    // other interface, so callers have to check it.
    return dynamic_cast<TSheetInterface *>(QAccessible::queryAccessibleInterface(form.Panel3));
}

QString BoxDescription(const TMainForm &form, int index)
{
    const bool selected = BoxAt(form, index).selected != 0;
    QString words = selected ? QStringLiteral("ausgewählt") : QStringLiteral("nicht ausgewählt");
    // The count includes this box, so it is told only when another is selected too: a selected box
    // needs at least 2, an unselected one at least 1.
    if (const qint64 count = SelectedCount(form); count > (selected ? 1 : 0))
        words += QStringLiteral(" (%1 ausgewählt)").arg(BoxCount(count));
    return words + QStringLiteral(", ") + BoxConnections(form, index);
}

QString BoxConnections(const TMainForm &form, int index)
{
    QStringList parts;
    for (std::uint32_t i = 0; i < form.links.Count(); ++i) {
        const auto &link = *static_cast<const TLink *>(form.links.At(i));
        if (link.nr1 != index && link.nr2 != index)
            continue;
        const int other = link.nr1 == index ? link.nr2 : link.nr1;
        // A link whose other end is no existing box is left out, since BoxAt would read past the
        // list.
        if (other < 0 || std::uint32_t(other) >= form.ideen.Count())
            continue;
        // With nr1 = 4, nr2 = 7 and arrows = 2 the head is at box 7: box 4 tells an arrow to 7,
        // and box 7 an arrow from 4. Values other than 1 to 3 give the bare name.
        const bool headAtFirst = link.arrows == 1 || link.arrows == 3;
        const bool headAtSecond = link.arrows == 2 || link.arrows == 3;
        const bool toOther = link.nr1 == other ? headAtFirst : headAtSecond;
        const bool toThis = link.nr1 == index ? headAtFirst : headAtSecond;
        const QString name = BoxName(BoxAt(form, other));
        // One arg() call fills every %1, which is how the name comes twice in the one-way texts.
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
