#include "MainUnit.h"

#include "TBoxExtents.h"
#include "TLongWork.h"
#include "TSheetIndex.h"
#include "TKeyboardPlace.h"
#include "SheetBoxes.h"

#include "QtText.h"
#include "TFontDialog.h"
#include "TKeyPanel.h"
#include "TKeyState.h"
#include "TRxSpinEdit.h"
#include "TextBearbeitenFUnit.h"

#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool CtrlHeld()
{
    return KeyState::IsDown(Qt::Key_Control);
}

// Whether the connection joins boxes a and b, in either direction.
bool Joins(const TLink &link, int a, int b)
{
    return (link.nr1 == a && link.nr2 == b) || (link.nr1 == b && link.nr2 == a);
}

} // namespace

// Selection

bool TMainForm::RectanglesOverlap(int x1, int y1, int x2, int y2, int bx1, int by1, int bx2, int by2)
{
    const auto [ax1, ax2] = std::minmax(x1, x2);
    const auto [ay1, ay2] = std::minmax(y1, y2);
    const auto [cx1, cx2] = std::minmax(bx1, bx2);
    const auto [cy1, cy2] = std::minmax(by1, by2);
    return !(ax2 < cx1 || ax1 > cx2 || ay2 < cy1 || ay1 > cy2);
}

// The box's rectangle on the sheet at its stored place, without the margin.
QRect TMainForm::BoxOnSheet(const TIdee &idee) const
{
    return BoxPixels(idee, Zoom(), ScrollX(), ScrollY(), gdpi);
}

// A click hits a box within 4 pixels of its rectangle, bounds inclusive.
bool TMainForm::HitsBox(const TIdee &idee, int x, int y) const
{
    const QRect r = BoxOnSheet(idee);
    return r.left() - kBoxMargin <= x && x <= r.right() + kBoxMargin && r.top() - kBoxMargin <= y
        && y <= r.bottom() + kBoxMargin;
}

TIdee &TMainForm::IdeeAt(std::uint32_t index)
{
    return *static_cast<TIdee *>(ideen.GetObject(index));
}

// Selects or deselects box `index`, writing its record only where that
// changes it. True when it did.
bool TMainForm::SetSelected(std::uint32_t index, bool selected)
{
    const std::uint8_t value = selected ? 1 : 0;
    if (BoxToRead(index).selected == value)
        return false;
    static_cast<TIdee *>(ideen.At(index))->selected = value;
    return true;
}

void TMainForm::PaintBox1MouseDown(Qt::MouseButton, int x, int y)
{
    Panel3->setFocus();
    if (!GrabSelection(x, y)) {
        const int picked = PickBox(x, y);
        if (picked >= 0) {
            EditIdee(picked); // which paints the sheet as it now is
            return;
        }
        inselect = true;
        selectx = selectx2 = x;
        selecty = selecty2 = y;
    }
    PaintBox1Paint();
}

const TSheetIndex &TMainForm::IndexedSheet()
{
    sheetIndex->Update(ideen, links);
#ifdef ORDANIX_CHECK_CHANGE_MARKS
    if (!sheetIndex->Holds(ideen, links)) {
        std::fprintf(stderr, "A box or connection changed without a mark: the sheet's index missed it.\n");
        std::abort();
    }
#endif
    return *sheetIndex;
}

// The query is widened by the hit margin and a pixel of rounding on either
// side. Where the pixel transform would clamp far coordinates, only the walk
// gives the answers it always gave.
void TMainForm::ForEachBoxNear(const QRect &pixels, const std::function<void(std::uint32_t)> &visit)
{
    const double zoom = Zoom();
    const double pixelsPerMm = zoom * gdpi / 25.4;
    const double farthest = (TSpatialGrid::kReachMm * gdpi / 25.4 + std::abs(ScrollX()) + std::abs(ScrollY())) * zoom;
    std::vector<std::uint32_t> near;
    if (pixelsPerMm > 0 && farthest < double(1 << 27)) {
        const double slack = (kBoxMargin + 2) / pixelsPerMm;
        const QRect r = pixels.normalized();
        if (IndexedSheet().Boxes().Query(PixeltoMM(r.left(), zoom, ScrollX(), gdpi) - slack,
                                         PixeltoMM(r.top(), zoom, ScrollY(), gdpi) - slack,
                                         PixeltoMM(r.right() + 1, zoom, ScrollX(), gdpi) + slack,
                                         PixeltoMM(r.bottom() + 1, zoom, ScrollY(), gdpi) + slack, near)) {
            for (const std::uint32_t i : near)
                visit(i);
            return;
        }
    }
    for (std::uint32_t i = 0; i < ideen.Count(); ++i)
        visit(i);
}

// A press on a selected box grabs the whole selection for a move.
bool TMainForm::GrabSelection(int x, int y)
{
    bool grabbed = false;
    ForEachBoxNear(QRect(x, y, 1, 1), [&](std::uint32_t i) {
        const TIdee &idee = BoxToRead(i);
        grabbed = grabbed || (idee.selected && HitsBox(idee, x, y));
    });
    if (grabbed) {
        inmove = true;
        movex = x;
        movey = y;
        amovex = amovey = 0;
    }
    WalkedToEnd(ideen);
    return grabbed;
}

// The topmost box under the pointer is selected; the others lose their
// selection unless Ctrl is held. Returns the picked index or -1. The key is
// read once: on X11 every reading is a round trip to the server.
int TMainForm::PickBox(int x, int y)
{
    const bool ctrl = CtrlHeld();
    int picked = -1;
    ForEachBoxNear(QRect(x, y, 1, 1), [&](std::uint32_t i) {
        if (HitsBox(BoxToRead(i), x, y))
            picked = int(i);
    });
    if (!ctrl)
        IndexedSheet().ForEachSelected([&](std::uint32_t i) {
            if (int(i) != picked)
                SetSelected(i, false);
        });
    if (picked >= 0)
        SetSelected(std::uint32_t(picked), true);
    if (ideen.Count() > 0)
        ideen.GetObject(0); // where the walk down leaves the cursor
    return picked;
}

void TMainForm::PaintBox1MouseMove(int x, int y)
{
    if (inselect) {
        selectx2 = x;
        selecty2 = y;
        PaintBox1Paint();
    } else if (inmove) {
        DragSelection(x, y);
    }
}

void TMainForm::PaintBox1MouseUp(Qt::MouseButton, int x, int y)
{
    if (inselect)
        EndBand();
    else if (inmove)
        DropSelection(x, y);
}

// Only the band's frame and the boxes whose selection changed are painted
// again: at a small zoom the view may show tens of thousands of boxes.
void TMainForm::EndBand()
{
    inselect = false;
    const bool ctrl = CtrlHeld();
    const QRect band = QRect(QPoint(selectx, selecty), QPoint(selectx2, selecty2)).normalized();
    QRect changed = band.adjusted(-1, -1, 1, 1);
    std::vector<std::uint32_t> inBand;
    ForEachBoxNear(band, [&](std::uint32_t i) {
        const QRect r = BoxOnSheet(BoxToRead(i));
        if (!RectanglesOverlap(selectx, selecty, selectx2, selecty2, r.left(), r.top(), r.right(), r.bottom()))
            return;
        inBand.push_back(i);
        if (SetSelected(i, true))
            changed |= SelectionFrameArea(r);
    });
    if (!ctrl)
        IndexedSheet().ForEachSelected([&](std::uint32_t i) {
            if (!std::binary_search(inBand.begin(), inBand.end(), i) && SetSelected(i, false))
                changed |= SelectionFrameArea(BoxOnSheet(BoxToRead(i)));
        });
    WalkedToEnd(ideen);
    PaintArea(changed);
}

// Where a box's frame is drawn, thick or thin: its rectangle widened by the
// selected pen and a pixel for rounding and smoothing on either side.
QRect TMainForm::SelectionFrameArea(const QRect &box) const
{
    const int pen = std::max(2, MMtoPixel(2 * LinienstarkEd->Value(), Zoom(), 0, gdpi));
    return box.adjusted(-pen - 2, -pen - 2, pen + 2, pen + 2);
}

// Moving and connecting

int TMainForm::DropTarget(int x, int y)
{
    int target = -1;
    ForEachBoxNear(QRect(x, y, 1, 1), [&](std::uint32_t i) {
        const TIdee &idee = BoxToRead(i);
        if (target < 0 && !idee.selected && HitsBox(idee, x, y))
            target = int(i);
    });
    // The cursor ends where a walk box by box would leave it.
    if (ideen.Count() > 0)
        ideen.GetObject(target >= 0 ? std::uint32_t(target) : ideen.Count() - 1);
    return target;
}

bool TMainForm::Connected(int a, int b) const
{
    for (std::uint32_t i = 0; i < links.Count(); ++i) {
        if (Joins(*static_cast<const TLink *>(links.At(i)), a, b))
            return true;
    }
    return false;
}

// Ctrl gives 1, Shift 2, both 3, read as the keys are now.
int TMainForm::ArrowsFromKeys()
{
    const bool ctrl = KeyState::IsDown(Qt::Key_Control);
    const bool shift = KeyState::IsDown(Qt::Key_Shift);
    return ctrl && shift ? 3 : ctrl ? 1 : shift ? 2 : 0;
}

bool TMainForm::AddLink(int nr1, int nr2, int arrows, bool temp)
{
    auto *link = static_cast<TLink *>(links.Add());
    if (!link)
        return false;
    link->nr1 = nr1;
    link->nr2 = nr2;
    link->arrows = arrows;
    link->temp = temp;
    return true;
}

std::vector<int> TMainForm::SelectedIndexes() const
{
    std::vector<int> selected;
    for (std::uint32_t i = 0; i < ideen.Count(); ++i)
        if (static_cast<const TIdee *>(ideen.At(i))->selected)
            selected.push_back(int(i));
    return selected;
}

// Over an unselected box the sheet shows what a drop there would do: new
// connections appear and those it would remove vanish. Everything is taken
// back right after the paint.
void TMainForm::DragSelection(int x, int y)
{
    const int target = DropTarget(x, y);
    const TSheetIndex &index = IndexedSheet();
    if (target < 0 || index.SelectedCount() == 0) {
        amovex = x - movex;
        amovey = y - movey;
        PaintBox1Paint();
        return;
    }
    const int arrows = ArrowsFromKeys();
    // The target's connections to selected boxes vanish; every other
    // selected box gets a preview connection, added at the end.
    std::vector<std::uint32_t> hidden;
    std::vector<std::uint32_t> joined;
    index.ForEachLinkOf(std::uint32_t(target), [&](std::uint32_t k) {
        const TLink &link = *static_cast<const TLink *>(std::as_const(links).At(k));
        const int other = link.nr1 == target ? link.nr2 : link.nr1;
        if (Joins(link, other, target) && BoxToRead(std::uint32_t(other)).selected) {
            hidden.push_back(k);
            joined.push_back(std::uint32_t(other));
        }
    });
    std::sort(joined.begin(), joined.end());
    const std::uint32_t previews = links.Count();
    index.ForEachSelected([&](std::uint32_t s) {
        if (!std::binary_search(joined.begin(), joined.end(), s))
            AddLink(int(s), target, arrows, true);
    });
    for (const std::uint32_t k : hidden)
        static_cast<TLink *>(links.At(k))->hidden = 1;
    amovex = amovey = 0;
    PaintBox1Paint();
    for (const std::uint32_t k : hidden)
        static_cast<TLink *>(links.At(k))->hidden = 0;
    std::vector<bool> gone(links.Count(), false);
    std::fill(gone.begin() + previews, gone.end(), true);
    if (links.Count() > previews)
        links.DeleteMarked(gone);
    if (links.Count() > 0)
        links.GetObject(0); // where the walk taking the previews back left the cursor
}

// One pass that reads the connections and one deletion, so that the others
// count as unchanged.
void TMainForm::DeleteLinksBetween(int a, int b)
{
    std::vector<bool> gone(links.Count(), false);
    bool any = false;
    for (std::uint32_t i = 0; i < links.Count(); ++i)
        if (Joins(*static_cast<const TLink *>(std::as_const(links).At(i)), a, b))
            gone[i] = any = true;
    if (any)
        links.DeleteMarked(gone);
    if (links.Count() > 0)
        links.GetObject(0); // where the walk down the connections left the cursor
}

// A drop on an unselected box connects each selected box to it, or
// disconnects the pairs already connected, one undo step per pair. Any
// other release moves the selection by the last drag offset.
void TMainForm::DropSelection(int x, int y)
{
    inmove = false;
    const int target = DropTarget(x, y);
    if (target >= 0) {
        ConnectSelectionTo(target, ArrowsFromKeys());
        return;
    }
    CreateUndo();
    const double zoom = Zoom();
    IndexedSheet().ForEachSelected([&](std::uint32_t i) {
        auto &idee = *static_cast<TIdee *>(ideen.At(i));
        idee.x += PixeltoMM(amovex, zoom, 0, gdpi);
        idee.y += PixeltoMM(amovey, zoom, 0, gdpi);
    });
    WalkedToEnd(ideen);
    SetChanged();
    PaintBox1Paint();
}

void TMainForm::ConnectSelectionTo(int target, int arrows, bool oneStep)
{
    bool first = true;
    for (const int s : SelectedIndexes()) {
        if (s == target)
            continue;
        const bool connected = Connected(s, target);
        if (first || !oneStep)
            CreateUndo();
        first = false;
        if (connected)
            DeleteLinksBetween(s, target);
        else
            AddLink(s, target, arrows, false);
        SetChanged();
    }
    PaintBox1Paint();
}

// Only the boxes whose selection changes are written.
void TMainForm::SelectOnly(int index)
{
    IndexedSheet().ForEachSelected([&](std::uint32_t i) {
        if (int(i) != index)
            SetSelected(i, false);
    });
    if (index >= 0 && std::uint32_t(index) < ideen.Count())
        SetSelected(std::uint32_t(index), true);
    if (ideen.Count() > 0)
        ideen.GetObject(ideen.Count() - 1); // where the walk over all boxes left the cursor
}

// In-place editing

void TMainForm::EditIdee(int nr)
{
    const TIdee &idee = IdeeAt(std::uint32_t(nr));
    inedit = true;
    editnr = nr;
    keyboardPlace->Follow(nr);
    Caret.Hide();
    Caret.Create(2, int(std::trunc(ZoomEd->Value() * std::abs(double(idee.font->Height())) / 100)));
    const double zoom = Zoom();
    const double inset = RandEd->Value();
    const double border = LinienstarkEd->Value();
    Caret.SetPos(MMtoPixel((inset + idee.x) + border, zoom, ScrollX(), gdpi),
                 MMtoPixel((inset + idee.y) + border, zoom, ScrollY(), gdpi));
    PaintBox1Paint();
    Caret.Show();
    Panel3->setFocus();
}

void TMainForm::Panel3KeyPress(std::u16string_view key)
{
    if (!inedit || key.empty())
        return;
    switch (key.front()) {
    case 13: {
        const TIdee &idee = IdeeAt(std::uint32_t(editnr));
        CreateNewIdee(idee.x, (idee.y + idee.height) + AbstandEd->Value());
        return;
    }
    case 27:
        inmove = false;
        inedit = false;
        Caret.Hide();
        PaintBox1Paint();
        return;
    case 8:
        ChangeEditedText([](std::u16string &text) {
            // A character outside the basic plane is two code units: both go.
            std::size_t cut = text.empty() ? 0 : 1;
            if (text.size() >= 2 && QChar::isLowSurrogate(text.back())
                && QChar::isHighSurrogate(text[text.size() - 2]))
                cut = 2;
            text.resize(text.size() - cut);
        });
        return;
    default:
        if (key.front() >= 32)
            ChangeEditedText([key](std::u16string &text) { text += key; });
        return;
    }
}

// One undo step per keystroke. Only where the box and its connectors were
// and are now is painted again: at a small zoom the view may show tens of
// thousands of boxes.
void TMainForm::ChangeEditedText(const std::function<void(std::u16string &)> &change)
{
    CreateUndo();
    const QRect before = EditedBoxArea();
    TIdee &idee = IdeeAt(std::uint32_t(editnr));
    std::u16string text(IdeeText(idee));
    change(text);
    AssignIdeeText(idee, text);
    SetChanged();
    MeasureOnSheet(std::uint32_t(editnr));
    PaintArea(before | EditedBoxArea());
}

// What the edited box's text changes on the sheet: the box with its
// thickest frame and the focus frame around it, and every connector at it
// with its arrowheads, which lie within their length of the two boxes.
QRect TMainForm::EditedBoxArea()
{
    const std::uint32_t edited = std::uint32_t(editnr);
    const double zoom = Zoom();
    const int frame = std::max(2, MMtoPixel(2 * LinienstarkEd->Value(), zoom, 0, gdpi)) + 6;
    const int reach = int(PfeilSpitzeEd->Value() / 25.4 * gdpi * zoom) + MMtoPixel(PfeilStarkEd->Value(), zoom, 0, gdpi)
        + kBoxMargin + 4;
    const QRect box = BoxOnSheet(BoxToRead(edited));
    QRect area = box.adjusted(-frame, -frame, frame, frame);
    IndexedSheet().ForEachLinkOf(edited, [&](std::uint32_t k) {
        const TLink &link = *static_cast<const TLink *>(std::as_const(links).At(k));
        const int other = link.nr1 == int(edited) ? link.nr2 : link.nr1;
        if ((link.nr1 != int(edited) && link.nr2 != int(edited)) || other < 0 || std::uint32_t(other) >= ideen.Count())
            return;
        area |= (box | BoxOnSheet(BoxToRead(std::uint32_t(other)))).adjusted(-reach, -reach, reach, reach);
    });
    return area;
}

void TMainForm::Panel3KeyDown(int key)
{
    if (key == Qt::Key_Delete)
        DeleteSelectedObjects();
}

// Creating and deleting

void TMainForm::PaintBox1DblClick(int x, int y)
{
    const double zoom = Zoom();
    CreateNewIdee(PixeltoMM(x, zoom, ScrollX(), gdpi), PixeltoMM(y, zoom, ScrollY(), gdpi));
}

void TMainForm::CreateNewIdee(double x, double y)
{
    CreateUndo();
    auto *idee = static_cast<TIdee *>(ideen.Add());
    if (!idee)
        return;
    idee->x = x;
    idee->y = y;
    InitIdee(*idee, FontDialog1);
    idee->linecolor = ColorDialog1.Color;
    idee->fillcolor = ColorDialog2.Color;
    EditIdee(int(ideen.Count()) - 1);
    SetChanged();
}

// From the highest index down, so each renumbering sees the array as it is.
void TMainForm::DeleteSelectedObjects()
{
    const std::vector<int> selected = SelectedIndexes();
    // Said in the status bar, so that a deletion by a key is seen (the
    // usual hint comes back after a few seconds).
    const QString note = DeletedNote(*this, selected);
    if (!selected.empty()) {
        const TLongWork busy(*this, selected.size() >= boxesForBusyPointer);
        CreateUndo();
        DeleteBoxes(selected);
        SetChanged();
        ShowNote(note);
    }
    PaintBox1Paint();
}

// The boxes at `indexes` (ascending) and every connection at them, in one
// pass over the boxes and one over the connections, whatever their number:
// a connection keeps its ends through a table of new indexes, just as if
// the boxes had gone one by one from the highest down.
void TMainForm::DeleteBoxes(const std::vector<int> &indexes)
{
    const std::uint32_t count = ideen.Count();
    std::vector<bool> gone(count, false);
    for (const int i : indexes)
        gone[std::size_t(i)] = true;
    std::vector<std::int32_t> renumber(count, -1);
    std::int32_t next = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!gone[i])
            renumber[i] = next++;
    // Every end names a box (reading a file drops any other connection).
    const auto newEnd = [&](std::int32_t end) -> std::optional<std::int32_t> {
        if (end < 0 || std::uint32_t(end) >= count)
            return end;
        return gone[std::size_t(end)] ? std::nullopt : std::optional(renumber[std::size_t(end)]);
    };
    std::vector<bool> linkGone(links.Count(), false);
    for (std::uint32_t l = 0; l < links.Count(); ++l) {
        auto &link = *static_cast<TLink *>(links.At(l));
        const auto one = newEnd(link.nr1), other = newEnd(link.nr2);
        if (!one || !other) {
            linkGone[l] = true;
            continue;
        }
        link.nr1 = *one;
        link.nr2 = *other;
    }
    links.DeleteMarked(linkGone);
    for (const int i : indexes)
        ReleaseIdee(IdeeAt(std::uint32_t(i)));
    ideen.DeleteMarked(gone);
    boxExtents->BoxesDeleted(renumber);
    keyboardPlace->BoxesDeleted(renumber);
    if (inedit && std::uint32_t(editnr) < count) {
        if (gone[std::size_t(editnr)]) {
            inedit = false;
            Caret.Hide();
        } else {
            editnr = renumber[std::size_t(editnr)];
        }
    }
}

void TMainForm::MarkierteObjektelschen1Click()
{
    DeleteSelectedObjects();
}

void TMainForm::extimDialogfensterbearbeiten1Click()
{
    if (!inedit)
        return;
    if (!TextBearbeitenForm->Execute(FromU16(IdeeText(IdeeAt(std::uint32_t(editnr))))))
        return;
    CreateUndo();
    AssignIdeeText(IdeeAt(std::uint32_t(editnr)), ToU16(TextBearbeitenForm->Edit1->text()));
    SetChanged();
    PaintBox1Paint();
}

// Style commands

// Made at first use: listing the installed fonts would slow the start.
TFontDialog *TMainForm::FontDialogForm()
{
    if (!fontDialogForm)
        fontDialogForm = new TFontDialog(this);
    return fontDialogForm;
}

// Applies a style to every selected box after one undo snapshot, taken
// even when nothing is selected.
void TMainForm::StyleSelected(const std::function<void(TIdee &)> &apply)
{
    CreateUndo();
    bool any = false;
    IndexedSheet().ForEachSelected([&](std::uint32_t i) {
        apply(*static_cast<TIdee *>(ideen.At(i)));
        any = true;
    });
    WalkedToEnd(ideen);
    if (any) {
        SetChanged();
        PaintBox1Paint();
    }
}

void TMainForm::FontBtnClick()
{
    if (!FontDialogForm()->Execute(FontDialog1))
        return;
    TFontSharing fonts;
    StyleSelected([this, &fonts](TIdee &idee) { fonts.Assign(idee, FontDialog1); });
}

void TMainForm::LineColorBtnClick()
{
    if (ColorDialog1.Execute(this))
        StyleSelected([this](TIdee &idee) { idee.linecolor = ColorDialog1.Color; });
}

void TMainForm::FillColorBtnClick()
{
    if (ColorDialog2.Execute(this))
        StyleSelected([this](TIdee &idee) { idee.fillcolor = ColorDialog2.Color; });
}

void TMainForm::PfeilFarbeBtnClick()
{
    if (!ColorDialog3.Execute(this))
        return;
    SetChanged();
    PaintBox1Paint();
}

// Shared by the seven numeric settings.
void TMainForm::PfeilSpitzeEdChange()
{
    SetChanged();
    PaintBox1Paint();
}
