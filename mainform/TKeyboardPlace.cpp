#include "TKeyboardPlace.h"

#include "IndexedNavigation.h"
#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TCanvas.h"
#include "TKeyNames.h"
#include "TKeyPanel.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TSheetIndex.h"
#include "ViewScroll.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace {

// A box made by Insert with no current box sits this far into the view.
constexpr int kInsetPixels = 10;

// The menus show the sheet's keys; the keys themselves reach the sheet
// only while it has the keyboard (Tab and Insert belong to the side
// panel's fields elsewhere), so the entries' shortcuts never fire.
QAction *AddKeyEntry(QMenu &menu, const QString &caption, const QKeySequence &key)
{
    QAction *action = menu.addAction(caption);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

} // namespace

TKeyboardPlace::TKeyboardPlace(TMainForm &form, QMenu &bearbeiten, QMenu &auswahl)
    : QObject(&form)
    , form(form)
{
    bearbeiten.addSeparator();
    Rahmenbearbeiten1 = AddKeyEntry(bearbeiten, QStringLiteral("Rahmen &bearbeiten"), QKeySequence(Qt::Key_F2));
    NeuerRahmen1 = AddKeyEntry(bearbeiten, QStringLiteral("&Neuer Rahmen darunter"), QKeySequence(Qt::Key_Insert));
    // Enter does the same while no box is being typed into (a screen reader
    // keeps Insert for itself). A menu shows one key per entry, so the
    // caption names both; Enter is no shortcut, it would take the open
    // menu's Enter.
    NeuerRahmen1->setText(NeuerRahmen1->text() + u'\t' + GermanKeys(QKeySequence(Qt::Key_Insert))
                          + QStringLiteral(", ") + GermanKeys(QKeySequence(Qt::Key_Return)));
    auswahl.addSeparator();
    NaechsterRahmen1 = AddKeyEntry(auswahl, QStringLiteral("Nä&chster Rahmen"), QKeySequence(Qt::Key_Tab));
    VorherigerRahmen1 = AddKeyEntry(auswahl, QStringLiteral("&Vorheriger Rahmen"), QKeySequence(Qt::SHIFT | Qt::Key_Tab));
    NaechsterOhneAuswahl1 = AddKeyEntry(auswahl, QStringLiteral("Nächster Rahmen, Auswahl be&halten"),
                                        QKeySequence(Qt::CTRL | Qt::Key_Tab));
    VorherigerOhneAuswahl1 = AddKeyEntry(auswahl, QStringLiteral("Vorheriger Rahmen, Auswahl behal&ten"),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    Auswahlumschalten1 = AddKeyEntry(auswahl, QStringLiteral("Rahmen in die Auswahl &aufnehmen oder herausnehmen"),
                                     QKeySequence(Qt::CTRL | Qt::Key_Space));
    connect(Rahmenbearbeiten1, &QAction::triggered, this, &TKeyboardPlace::EditCurrent);
    connect(NeuerRahmen1, &QAction::triggered, this, &TKeyboardPlace::InsertBelow);
    connect(NaechsterRahmen1, &QAction::triggered, this, [this] { Step(false); });
    connect(VorherigerRahmen1, &QAction::triggered, this, [this] { Step(true); });
    connect(NaechsterOhneAuswahl1, &QAction::triggered, this, [this] { Pass(false); });
    connect(VorherigerOhneAuswahl1, &QAction::triggered, this, [this] { Pass(true); });
    connect(Auswahlumschalten1, &QAction::triggered, this, &TKeyboardPlace::ToggleSelected);
}

void TKeyboardPlace::Attach()
{
    form.Panel3->installEventFilter(this);
    // Tab stays on the sheet; F6 takes the keyboard to the side panel and back.
    auto *toPanel = new QShortcut(QKeySequence(Qt::Key_F6), &form);
    connect(toPanel, &QShortcut::activated, this, [this] {
        if (this->form.Panel3->hasFocus())
            this->form.FontBtn->setFocus(Qt::ShortcutFocusReason);
        else
            this->form.Panel3->setFocus(Qt::ShortcutFocusReason);
    });
}

int TKeyboardPlace::Current() const
{
    return current >= 0 && std::uint32_t(current) < form.ideen.Count() ? current : -1;
}

// A box taken up for editing is in view already, except a new one made
// below the view's edge; commands that make many boxes hold the paints
// and keep the view where it was.
void TKeyboardPlace::Follow(int index)
{
    SetCurrent(index);
    if (form.paintHeld)
        return;
    const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index)));
    const QRect box = TMainForm::BoxPixels(idee, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
    if (!form.PaintBox1->rect().intersects(box))
        ScrollBoxIntoView(form, idee);
}

void TKeyboardPlace::BoxesDeleted(const std::vector<std::int32_t> &renumber)
{
    if (current < 0 || std::size_t(current) >= renumber.size())
        return;
    for (std::size_t i = std::size_t(current); i < renumber.size(); ++i)
        if (renumber[i] >= 0) {
            SetCurrent(renumber[i]);
            return;
        }
    SetCurrent(int(form.ideen.Count()) - 1);
}

void TKeyboardPlace::Step(bool backwards)
{
    const int next = NextInReadingOrder(form.IndexedSheet(), Current(), backwards);
    if (next >= 0)
        MoveTo(next);
}

// Ctrl+Tab: the place moves on and the selection stays, so that Ctrl+Space
// can gather boxes that are not next to each other.
void TKeyboardPlace::Pass(bool backwards)
{
    const int next = NextInReadingOrder(form.IndexedSheet(), Current(), backwards);
    if (next < 0)
        return;
    SetCurrent(next);
    ScrollBoxIntoView(form, *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(next))));
    form.PaintBox1Paint();
}

void TKeyboardPlace::Go(TDirection direction)
{
    static constexpr TNavDirection kWays[] = {TNavDirection::Left, TNavDirection::Right, TNavDirection::Up,
                                              TNavDirection::Down};
    const int next = NearestInDirection(form.IndexedSheet(), form.ideen, Current(), kWays[int(direction)]);
    if (next >= 0)
        MoveTo(next);
}

// As a click with Ctrl: the box joins the selection or leaves it.
void TKeyboardPlace::ToggleSelected()
{
    const int index = Current();
    if (index < 0)
        return;
    auto &idee = *static_cast<TIdee *>(form.ideen.GetObject(std::uint32_t(index)));
    idee.selected = !idee.selected;
    form.PaintBox1Paint();
}

// As a press on the box: it alone selected, and edited.
void TKeyboardPlace::EditCurrent()
{
    const int index = Current();
    if (index < 0)
        return;
    form.SelectOnly(index);
    form.EditIdee(index);
    form.ShowNote(QStringLiteral("Bearbeiten: %1").arg(BoxName(form, index)));
}

void TKeyboardPlace::KeepToItsBox(const std::function<void()> &change)
{
    const int before = Current();
    const auto revisionAt = [this](int index) {
        return static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index)))->revision;
    };
    const std::uint64_t revision = before >= 0 ? revisionAt(before) : 0;
    const int countBefore = int(form.ideen.Count());
    change();
    // Boxes keep their order; only where some came or went do the indices
    // change (an undone typing gives the box another revision in place).
    const int count = int(form.ideen.Count());
    if (before < 0 && countBefore == 0 && count > 0) {
        StartAtFirstBox(); // the boxes of an emptied sheet back
        return;
    }
    if (before < 0 || count == countBefore || (before < count && revisionAt(before) == revision))
        return;
    // Copies share a revision: of those, the one nearest the old index.
    int found = -1;
    for (int i = 0; i < count; ++i)
        if (revisionAt(i) == revision && (found < 0 || std::abs(i - before) < std::abs(found - before)))
            found = i;
    SetCurrent(found >= 0 ? found : std::min(before, count - 1));
}

void TKeyboardPlace::StartAtFirstBox()
{
    SetCurrent(NextInReadingOrder(form.IndexedSheet(), -1, false));
}

// Below `y`, as far down as it takes for a box of the current one's size
// at `x` to meet no other box, with the gap between.
double TKeyboardPlace::ClearBelow(const TIdee &current, double x, double y) const
{
    const double gap = form.AbstandEd->Value();
    const TSheetIndex &index = form.IndexedSheet();
    std::vector<std::uint32_t> near;
    // Each round moves below a box it met; a column of boxes ends.
    for (std::uint32_t round = 0; round <= form.ideen.Count(); ++round) {
        near.clear();
        const double right = x + current.width, bottom = y + current.height;
        if (!index.Boxes().Query(x, y, right, bottom, near)) {
            near.resize(form.ideen.Count());
            std::iota(near.begin(), near.end(), 0u);
        }
        double below = y;
        for (const std::uint32_t i : near) {
            const auto &other = *static_cast<const TIdee *>(std::as_const(form.ideen).At(i));
            const bool meets = other.x < right && x < other.x + other.width && other.y < bottom
                && y < other.y + other.height;
            if (meets)
                below = std::max(below, other.y + other.height + gap);
        }
        if (!(below > y))
            return y;
        y = below;
    }
    return y;
}

// As Enter while editing: an empty box below, separated by the gap for
// arranging, clear of the boxes there, being edited; the first one at the
// top left of the view.
void TKeyboardPlace::InsertBelow()
{
    const int from = Current();
    double x, y;
    if (from >= 0) {
        const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(from)));
        x = idee.x;
        y = ClearBelow(idee, x, (idee.y + idee.height) + form.AbstandEd->Value());
    } else {
        x = TMainForm::PixeltoMM(kInsetPixels, form.Zoom(), form.ScrollX(), form.gdpi);
        y = TMainForm::PixeltoMM(kInsetPixels, form.Zoom(), form.ScrollY(), form.gdpi);
    }
    form.CreateNewIdee(x, y);
    const int made = int(form.ideen.Count()) - 1;
    form.SelectOnly(made);
    ScrollBoxIntoView(form, *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(made))));
    form.PaintBox1Paint();
}

void TKeyboardPlace::DrawFocusFrame(TCanvas &canvas) const
{
    const int index = Current();
    if (index < 0 || !form.Panel3->hasFocus())
        return;
    const auto &idee = *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index)));
    QRect r = TMainForm::BoxPixels(idee, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
    if (form.inmove && idee.selected)
        r.translate(form.amovex, form.amovey);
    // Outside the thickest border a box can wear; white under black dots
    // shows on any fill and any background.
    const int away = std::max(2, TMainForm::MMtoPixel(2 * form.LinienstarkEd->Value(), form.Zoom(), 0, form.gdpi)) / 2 + 3;
    r.adjust(-away, -away, away + 1, away + 1);
    canvas.SetBrushStyle(TBrushStyle::Clear);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(TPenStyle::Solid);
    canvas.SetPenColor(clWhite);
    canvas.Rectangle(r.left(), r.top(), r.right(), r.bottom());
    canvas.SetPenStyle(TPenStyle::Dot);
    canvas.SetPenColor(clBlack);
    canvas.Rectangle(r.left(), r.top(), r.right(), r.bottom());
    canvas.SetPenStyle(TPenStyle::Solid);
    canvas.SetBrushStyle(TBrushStyle::Solid);
}

bool TKeyboardPlace::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (Current() >= 0)
            form.PaintBox1Paint(); // the dotted frame comes or goes
        return false;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        return HandleKey(key->key(), key->modifiers() & ~Qt::KeypadModifier);
    }
    default:
        return false;
    }
}

bool TKeyboardPlace::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Left: Go(TDirection::Left); return true;
        case Qt::Key_Right: Go(TDirection::Right); return true;
        case Qt::Key_Up: Go(TDirection::Up); return true;
        case Qt::Key_Down: Go(TDirection::Down); return true;
        default: return false;
        }
    }
    // Shift+Tab arrives as Backtab on most platforms, as Shift and Tab on some.
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool backwards = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        if (modifiers & Qt::AltModifier)
            return false;
        if (ctrl)
            Pass(backwards);
        else
            Step(backwards);
        return true;
    }
    if (key == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        ToggleSelected();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    if (key == Qt::Key_F2) {
        EditCurrent();
        return true;
    }
    // Screen readers keep Insert for themselves, so Enter does the same
    // while no box is being edited (typing gives Enter its own meaning).
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Insert || (enter && !form.inedit)) {
        InsertBelow();
        return true;
    }
    return false;
}

// The box alone selected, out of any editing (typing would otherwise go
// into a box the keyboard has left), and in view.
void TKeyboardPlace::MoveTo(int index)
{
    form.EndEditing();
    form.SelectOnly(index);
    SetCurrent(index);
    ScrollBoxIntoView(form, *static_cast<const TIdee *>(std::as_const(form.ideen).At(std::uint32_t(index))));
    form.PaintBox1Paint();
}

void TKeyboardPlace::SetCurrent(int index)
{
    if (std::exchange(current, index) != index)
        Q_EMIT CurrentChanged(index);
}
