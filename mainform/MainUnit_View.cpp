#include "MainUnit.h"
#include "TSharingHooks.h"

#include "ConnectorGeometry.h"
#include "TBoxExtents.h"
#include "TBusyPointer.h"
#include "TSheetIndex.h"
#include "DisplayText.h"
#include "TKeyState.h"
#include "TKeyboardPlace.h"
#include "TNullCanvas.h"
#include "TPaintBox.h"
#include "TPainterCanvas.h"
#include "TRxSpinEdit.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// No diagram reaches a kilometre from the origin; a box beyond it (or at
// a coordinate that is not a number) is on no target and is not drawn.
// Within it, pixels at 1000 % on the screen or at 4800 dpi on a printer
// stay below kFarPixel.
constexpr double kFarMm = 1e6;

// Ids in index order, each once: the order in which everything is drawn.
void SortOnce(std::vector<std::uint32_t> &ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Adds a wheel's turn to what is left of the last ones and takes out the
// whole steps of 120: positive up or left, negative down or right.
int TakeWholeWheelSteps(int &rest, int delta)
{
    rest += delta;
    const int steps = rest / 120;
    rest -= steps * 120;
    return steps;
}

// Whether at least `least` records lie in blocks marked since generation
// `since` (0: every record counts); looks at the marks only.
bool ManyChanged(const TDynaArray &records, std::uint64_t since, std::uint32_t least)
{
    if (since == 0)
        return records.Count() >= least;
    constexpr std::uint32_t block = TDynaArray::kChangeBlock;
    std::uint32_t changed = 0;
    for (std::uint32_t i = records.NextChanged(0, since); i < records.Count() && changed < least;
         i = records.NextChanged((i / block + 1) * block, since))
        changed += block;
    return changed >= least;
}

} // namespace

// The cursors as a walk with First and WhileNext leaves them: past the end,
// the last record current.
void TMainForm::WalkedToEnd(TDynaArray &records)
{
    if (records.Count() > 0)
        records.SetCursor(std::int32_t(records.Count()), records.At(records.Count() - 1));
}

// Only the position can be absurd: a file may hold any. The size is
// measured from the text, and a text a million characters long is more
// than a kilometre wide yet a box like any other.
bool TMainForm::OnAnyTarget(const TIdee &idee)
{
    return std::abs(idee.x) <= kFarMm && std::abs(idee.y) <= kFarMm && std::isfinite(idee.width)
        && std::isfinite(idee.height);
}

double TMainForm::PixeltoMM(int pixel, double zoom, int scrollx, int gdpi)
{
    return (pixel / zoom + scrollx) * 25.4 / gdpi;
}

double TMainForm::Zoom() const
{
    return ZoomEd->Value() / 100.0;
}

// The offsets are the scroll positions div 100, cut toward zero.
int TMainForm::ScrollX() const
{
    return HorzScrollbar->value() / 100;
}

int TMainForm::ScrollY() const
{
    return VertScrollbar->value() / 100;
}

// Renders the whole sheet into `bit` and shows it in one copy. A command
// that adds many boxes holds the paints and paints once at its end.
void TMainForm::PaintBox1Paint()
{
    Paint(std::nullopt);
}

// Paints even while a long command holds the paints, to show how far it is.
void TMainForm::PaintNow()
{
    const bool held = std::exchange(paintHeld, false);
    PaintBox1Paint();
    paintHeld = held;
}

void TMainForm::PaintArea(const QRect &area)
{
    Paint(area);
}

// The whole sheet, or only `area` of it where the image still fits the sheet.
void TMainForm::Paint(std::optional<QRect> area)
{
    if (paintHeld)
        return;
    if (bit.isNull() || bit.deviceIndependentSize().toSize() != PaintBox1->size())
        area.reset();
    RenderSheet(area);
    Caret.Hide();
    if (area)
        PaintBox1->repaint(*area);
    else
        PaintBox1->repaint();
    Caret.Show();
    Q_EMIT SheetPainted();
}

// With `area`, only what shows there is drawn, clipped to it; the sizes of
// all boxes are stored as in every paint.
void TMainForm::RenderSheet(std::optional<QRect> area)
{
    const double zoom = Zoom();
    const int screenDpi = PaintBox1->logicalDpiX();
    const int printerDpi = printer->resolution();
    const QRect printable = printer->pageLayout().paintRectPixels(printerDpi);

    // Rendered at the screen's pixel density; every computation below is in
    // logical pixels.
    const qreal ratio = PaintBox1->devicePixelRatioF();
    const QSize logical = PaintBox1->size().expandedTo(QSize(1, 1));
    if (bit.size() != logical * ratio || bit.devicePixelRatio() != ratio) {
        bit = QImage(logical * ratio, QImage::Format_RGB32);
        bit.setDevicePixelRatio(ratio);
    }
    const int hs = ScrollX();
    const int vs = ScrollY();

    const QRect shown = area ? area->intersected(QRect(QPoint(0, 0), logical)) : QRect(QPoint(0, 0), logical);
    QPainter painter(&bit);
    if (area)
        painter.setClipRect(shown);
    // Connectors are drawn plain while boxes are dragged: the preview follows
    // the pointer at the speed of the plain drawing.
    TPainterCanvas canvas(painter, shown, inmove ? TSmoothing::BoxesOnly : TSmoothing::All);
    canvas.SetSketchesTinyText(true);
    canvas.SetBrushColor(clWhite);
    canvas.SetPenColor(clWhite);
    canvas.SetPenWidth(1);
    canvas.Rectangle(0, 0, logical.width(), logical.height());
    canvas.SetPenColor(clBlack);

    const int pw = int(std::int64_t(printable.width()) * screenDpi / printerDpi);
    const int ph = int(std::int64_t(printable.height()) * screenDpi / printerDpi);
    if (ShowPaperCheck->isChecked())
        canvas.Rectangle(int(std::trunc(-hs * zoom)), int(std::trunc(-vs * zoom)),
                         int(std::trunc((pw - hs) * zoom)), int(std::trunc((ph - vs) * zoom)));
    canvas.SetTransparent(true);
    DrawIt(canvas, zoom, 1.0, screenDpi, hs, vs, false);

    if (inselect) {
        canvas.SetBrushStyle(TBrushStyle::Clear);
        canvas.SetPenStyle(TPenStyle::Dot);
        canvas.SetPenWidth(1);
        canvas.Rectangle(selectx, selecty, selectx2, selecty2);
        canvas.SetBrushStyle(TBrushStyle::Solid);
        canvas.SetPenStyle(TPenStyle::Solid);
    }
    if (sharing && sharing->Sharing())
        sharing->DrawOthers(canvas);
    keyboardPlace->DrawFocusFrame(canvas);
}

// Connections first, then the boxes over them, in index order. The boxes
// are measured before anything is drawn: a connector runs between the
// boxes' stored sizes, which an opened file or a new zoom leaves stale.
void TMainForm::DrawIt(TCanvas &canvas, double zoom, double zoom2, int dpi1, int scrollx, int scrolly,
                       bool printit)
{
    (void)zoom2;
    const TOdxSettings settings = CurrentSettings();
    TDrawView view{zoom, dpi1, scrollx, scrolly, printit};
    SetCulling(view, canvas, settings);
    canvas.SetBrushColor(clWhite);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(settings.PfeilFarbe);
    canvas.SetTransparent(true);
    // By index rather than with the cursors: a hundred thousand boxes are
    // walked three times a paint. The cursors end as such walks leave them.
    const std::uint32_t count = ideen.Count();
    boxExtents->Truncate(count);
    MeasureChangedBoxes(canvas, view, settings);
    canvas.SetPenWidth(std::max(1, MMtoPixel(settings.PfeilStark, zoom, 0, dpi1)));
    DrawConnectors(canvas, view, settings);

    if (const auto shown = BoxesToDraw(view)) {
        for (const std::uint32_t i : *shown)
            DrawIdee(canvas, view, settings, BoxToRead(i), int(i), boxExtents->Extent(i));
    } else {
        for (std::uint32_t i = 0; i < count; ++i)
            DrawIdee(canvas, view, settings, BoxToRead(i), int(i), boxExtents->Extent(i));
    }
    WalkedToEnd(ideen);
    WalkedToEnd(links);
    // The pen is left in the last box's line colour, as drawing every box
    // would leave it, even when boxes off the target were skipped: the
    // rubber band is drawn with it.
    if (ideen.Count() > 0)
        canvas.SetPenColor(static_cast<const TIdee *>(std::as_const(ideen).At(ideen.Count() - 1))->linecolor);
}

bool TMainForm::DragsBox(const TIdee &idee, const TDrawView &view) const
{
    return inmove && idee.selected && !view.printit;
}

// The ids in `grid` that may show on the target, in index order; nullopt
// where all are to be looked at (no culling, or most of the sheet shows).
std::optional<std::vector<std::uint32_t>> TMainForm::Shown(const TSpatialGrid &grid, const TDrawView &view)
{
    std::vector<std::uint32_t> ids;
    if (!view.culls || !grid.Query(view.left, view.top, view.right, view.bottom, ids))
        return std::nullopt;
    return ids;
}

// Beside what lies on the target: the dragged boxes, drawn where the
// pointer has taken them, and the edited box, whose caret is placed.
std::optional<std::vector<std::uint32_t>> TMainForm::BoxesToDraw(const TDrawView &view)
{
    const TSheetIndex &index = IndexedSheet();
    auto shown = Shown(index.Boxes(), view);
    if (!shown)
        return shown;
    if (inmove && !view.printit)
        index.ForEachSelected([&](std::uint32_t i) { shown->push_back(i); });
    if (inedit && editnr >= 0 && std::uint32_t(editnr) < ideen.Count())
        shown->push_back(std::uint32_t(editnr));
    SortOnce(*shown);
    return shown;
}

// Beside the connectors whose span meets the target: those of dragged boxes.
std::optional<std::vector<std::uint32_t>> TMainForm::ConnectorsToDraw(const TDrawView &view)
{
    const TSheetIndex &index = IndexedSheet();
    auto shown = Shown(index.Links(), view);
    if (!shown || !inmove || view.printit)
        return shown;
    index.ForEachSelected(
        [&](std::uint32_t box) { index.ForEachLinkOf(box, [&](std::uint32_t k) { shown->push_back(k); }); });
    SortOnce(*shown);
    return shown;
}

// Works out the target's shown area in mm once a paint, so that a box or
// connector far off it is passed over in four comparisons: cheap enough
// for each of a hundred thousand boxes in every paint. Exact pixels are
// worked out only for what is near. The margin covers the widest pen, the
// arrowheads, the hit margin and rounding, with pixels to spare.
void TMainForm::SetCulling(TDrawView &view, const TCanvas &canvas, const TOdxSettings &settings) const
{
    const std::optional<QRect> area = canvas.ShownArea();
    const double pixelsPerMm = view.dpi / 25.4 * view.zoom;
    const double reach = kBoxMargin + 4 + 2 * settings.Linienstark * pixelsPerMm + settings.PfeilStark * pixelsPerMm
        + settings.PfeilSpitze * pixelsPerMm;
    if (!area || !(pixelsPerMm > 0) || !(reach < 1e6))
        return;
    auto mm = [&](double pixel, int scroll) { return (pixel / view.zoom + scroll) * 25.4 / view.dpi; };
    view.culls = true;
    view.left = mm(area->left() - reach, view.scrollx);
    view.right = mm(area->right() + 1 + reach, view.scrollx);
    view.top = mm(area->top() - reach, view.scrolly);
    view.bottom = mm(area->bottom() + 1 + reach, view.scrolly);
}

// Whether a rectangle in mm (a box, or the span of a connector) lies so
// far off the target that nothing of it can show. Coordinates that are not
// numbers compare false: the exact check decides on them.
bool TMainForm::FarOffTarget(const TDrawView &view, double x1, double y1, double x2, double y2, bool dragged) const
{
    if (!view.culls)
        return false;
    if (dragged) {
        const double dx = amovex / view.zoom * 25.4 / view.dpi;
        const double dy = amovey / view.zoom * 25.4 / view.dpi;
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
    }
    return x2 < view.left || x1 > view.right || y2 < view.top || y1 > view.bottom;
}

// `extent` is the text's size as measured before the connectors were drawn.
void TMainForm::DrawIdee(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings, const TIdee &idee,
                         int index, QSize extent)
{
    const bool edited = inedit && index == editnr && !view.printit;
    if (!edited && FarOffTarget(view, idee.x, idee.y, idee.x + idee.width, idee.y + idee.height, DragsBox(idee, view)))
        return;
    const double border = settings.Linienstark;
    const double margin = settings.Rand;
    auto px = [&](double mm) { return MMtoPixel(mm, view.zoom, 0, view.dpi); };

    int x = MMtoPixel(idee.x, view.zoom, view.scrollx, view.dpi);
    int y = MMtoPixel(idee.y, view.zoom, view.scrolly, view.dpi);
    if (DragsBox(idee, view)) {
        x += amovex;
        y += amovey;
    }
    const int tw = extent.width();
    const int th = extent.height();
    const int m1 = px(margin + border);
    const int m2 = px(2 * border + 2 * margin);

    // Boxes wholly off the target are measured but not drawn.
    if (canvas.Shows(x, y, x + tw + m2, y + th + m2) && OnAnyTarget(idee)) {
        canvas.SetPenWidth(idee.selected && !view.printit ? std::max(2, px(2 * border)) : std::max(1, px(border)));
        canvas.SetFont(*idee.font, view.dpi, BoxPointSize(idee.font->Size(), view.zoom));
        canvas.SetPenColor(idee.linecolor);
        canvas.SetBrushColor(idee.fillcolor);
        const int rounding = px(settings.Rundung);
        canvas.RoundRect(x, y, x + tw + m2, y + th + m2, rounding, rounding);
        if (!canvas.SketchText(x + m1, y + m1, extent)) {
            std::u16string storage;
            canvas.TextOut(x + m1, y + m1, DisplayText(IdeeText(idee), storage));
        }
    }
    if (edited)
        Caret.SetPos(x + m1 + tw, y + m1);
}

// Stores the size of box `index` on this target in its record. The height
// is the font's line height whatever the text, so an empty text measures
// one line as well. The text is shaped again only where it, the font or
// the scale changed since the last measuring; the record is written only
// where the size differs, so that it does not count as changed.
void TMainForm::MeasureIdee(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings, std::uint32_t index)
{
    const TBoxExtents::TMeasured measured = boxExtents->Measure(canvas, index, BoxToRead(index), view.dpi, view.zoom);
    const double frame = 2 * settings.Linienstark + 2 * settings.Rand;
    StoreBoxSize(index, measured.widthMm + frame, measured.heightMm + frame);
}

void TMainForm::StoreBoxSize(std::uint32_t index, double width, double height)
{
    const TIdee &idee = BoxToRead(index);
    if (idee.width != width || idee.height != height) {
        auto &changed = *static_cast<TIdee *>(ideen.At(index));
        changed.width = width;
        changed.height = height;
    }
}

// Every box is measured, but at the scale of the last pass only those in
// blocks of records handed out for writing since: the others still hold
// what that pass stored (a typed character measures one block of boxes).
// Where many are to be measured, all are, on several threads: those in
// unchanged blocks are only looked up.
void TMainForm::MeasureChangedBoxes(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings)
{
    const TBoxExtents::TScale scale{view.dpi, view.zoom, 2 * settings.Linienstark + 2 * settings.Rand,
                                    ideen.Identity()};
    const std::uint64_t since = boxExtents->PassedAt(scale);
    const std::uint64_t now = ideen.Generation();
    const std::uint32_t count = ideen.Count();
    // A new zoom, or a document just opened, measures every text.
    const TBusyPointer busy(since == 0 && count >= boxesForBusyPointer);
    if (ManyChanged(ideen, since, 2 * TBoxExtents::leastPerThread)) {
        for (const std::uint32_t block : boxExtents->MeasureAll(ideen, view.dpi, view.zoom, scale.frameMm)) {
            const std::uint32_t first = block * TBoxExtents::kBlock;
            for (std::uint32_t i = first; i < std::min(count, first + TBoxExtents::kBlock); ++i) {
                const TBoxExtents::TMeasured measured = boxExtents->Measured(i, view.dpi, view.zoom);
                StoreBoxSize(i, measured.widthMm + scale.frameMm, measured.heightMm + scale.frameMm);
            }
        }
    } else {
        for (std::uint32_t i = ideen.NextChanged(0, since); i < count; i = ideen.NextChanged(i + 1, since))
            MeasureIdee(canvas, view, settings, i);
    }
    boxExtents->Passed(scale, now);
    // Marks from here on are newer than this pass; those of its own
    // generation are looked at once more next time.
    ideen.EndGeneration();
#ifdef ORDANIX_CHECK_CHANGE_MARKS
    for (std::uint32_t i = 0; i < count; ++i)
        if (!boxExtents->Holds(i, BoxToRead(i), view.dpi, view.zoom)) {
            std::fprintf(stderr, "Box %u changed without a mark: its size was not measured again.\n", i);
            std::abort();
        }
#endif
}

// The size of box `index` as the next paint of the sheet will store it.
void TMainForm::MeasureOnSheet(std::uint32_t index)
{
    TNullCanvas canvas;
    const TDrawView view{Zoom(), PaintBox1->logicalDpiX(), ScrollX(), ScrollY(), false};
    MeasureIdee(canvas, view, CurrentSettings(), index);
}

// The font's point size after zooming: rounded half to even, at least 1.
int TMainForm::BoxPointSize(int points, double zoom)
{
    const double zoomed = std::nearbyint(points * zoom);
    if (!(zoomed >= 1))
        return 1;
    return zoomed > 100000 ? 100000 : int(zoomed);
}

// A box's rectangle at its stored place: the corners as the transform puts
// them, right and bottom included.
QRect TMainForm::BoxPixels(const TIdee &idee, double zoom, int scrollx, int scrolly, int dpi)
{
    return QRect(QPoint(MMtoPixel(idee.x, zoom, scrollx, dpi), MMtoPixel(idee.y, zoom, scrolly, dpi)),
                 QPoint(MMtoPixel(idee.x + idee.width, zoom, scrollx, dpi),
                        MMtoPixel(idee.y + idee.height, zoom, scrolly, dpi)));
}

TRectI TMainForm::BoxRectOnTarget(const TIdee &idee, const TDrawView &view) const
{
    QRect r = BoxPixels(idee, view.zoom, view.scrollx, view.scrolly, view.dpi)
                  .adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin);
    if (DragsBox(idee, view))
        r.translate(amovex, amovey);
    return {r.left(), r.top(), r.right(), r.bottom()};
}

TPointD TMainForm::BoxCentreOnTarget(const TIdee &idee, const TDrawView &view) const
{
    int cx = MMtoPixel(idee.x + idee.width / 2, view.zoom, view.scrollx, view.dpi);
    int cy = MMtoPixel(idee.y + idee.height / 2, view.zoom, view.scrolly, view.dpi);
    if (DragsBox(idee, view)) {
        cx += amovex;
        cy += amovey;
    }
    return {double(cx), double(cy)};
}

// A line from centre to centre, and open arrowheads where the line leaves
// the widened box rectangles. A box whose border point does not exist (its
// centre lies inside the other box's rectangle) gets no arrowhead.
void TMainForm::DrawConnectors(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings)
{
    const double headLength = settings.PfeilSpitze / 25.4 * view.dpi * view.zoom;
    auto draw = [&](std::uint32_t i) {
        DrawConnector(canvas, view, settings, *static_cast<const TLink *>(std::as_const(links).At(i)), headLength);
    };
    if (const auto shown = ConnectorsToDraw(view)) {
        for (const std::uint32_t i : *shown)
            draw(i);
    } else {
        for (std::uint32_t i = 0; i < links.Count(); ++i)
            draw(i);
    }
}

void TMainForm::DrawConnector(TCanvas &canvas, const TDrawView &view, const TOdxSettings &settings,
                              const TLink &link, double headLength)
{
    if (link.hidden)
        return;
    const TIdee &a = BoxToRead(std::uint32_t(link.nr1));
    const TIdee &b = BoxToRead(std::uint32_t(link.nr2));
    // Far off the target, nothing more is worked out; a dragged end
    // moves the span, so then the exact check below decides.
    if (!DragsBox(a, view) && !DragsBox(b, view)
        && FarOffTarget(view, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x + a.width, b.x + b.width),
                        std::max(a.y + a.height, b.y + b.height), false))
        return;
    if (!OnAnyTarget(a) || !OnAnyTarget(b))
        return;
    const TPointD ca = BoxCentreOnTarget(a, view);
    const TPointD cb = BoxCentreOnTarget(b, view);
    const TRectI ra = BoxRectOnTarget(a, view);
    const TRectI rb = BoxRectOnTarget(b, view);
    // Connectors wholly off the target are not drawn; the heads lie
    // within their length of the two rectangles.
    const int reach = int(headLength) + 1;
    if (!canvas.Shows(std::min(ra.left, rb.left) - reach, std::min(ra.top, rb.top) - reach,
                      std::max(ra.right, rb.right) + reach, std::max(ra.bottom, rb.bottom) + reach))
        return;
    canvas.MoveTo(int(ca.x), int(ca.y));
    canvas.LineTo(int(cb.x), int(cb.y));

    const std::optional<TPointD> pb = BorderPoint(ca, cb, rb);
    const std::optional<TPointD> pa = BorderPoint(ca, cb, ra);
    if ((link.arrows == 1 || link.arrows == 3) && pa)
        DrawArrowHead(canvas, ArrowHead(*pa, ca, cb, headLength, settings.Winkel));
    if ((link.arrows == 2 || link.arrows == 3) && pb)
        DrawArrowHead(canvas, ArrowHead(*pb, cb, ca, headLength, settings.Winkel));
}

void TMainForm::DrawArrowHead(TCanvas &canvas, const std::optional<TArrowHead> &head)
{
    if (!head)
        return;
    canvas.MoveTo(head->tipX, head->tipY);
    canvas.LineTo(head->end1X, head->end1Y);
    canvas.MoveTo(head->tipX, head->tipY);
    canvas.LineTo(head->end2X, head->end2Y);
}

void TMainForm::HorzScrollbarChange()
{
    PaintBox1Paint();
}

void TMainForm::VertScrollbarChange()
{
    PaintBox1Paint();
}

void TMainForm::ZoomEdChange()
{
    PaintBox1Paint();
}

// One wheel step: Ctrl zooms, else Shift scrolls sideways, else down.
void TMainForm::FormMouseWheelDown()
{
    if (KeyState::IsDown(Qt::Key_Control))
        ZoomEd->SetValue(ZoomEd->Value() - 10);
    else if (KeyState::IsDown(Qt::Key_Shift))
        HorzScrollbar->setValue(HorzScrollbar->value() + 1000);
    else
        VertScrollbar->setValue(VertScrollbar->value() + 1000);
}

void TMainForm::FormMouseWheelUp()
{
    if (KeyState::IsDown(Qt::Key_Control))
        ZoomEd->SetValue(ZoomEd->Value() + 10);
    else if (KeyState::IsDown(Qt::Key_Shift))
        HorzScrollbar->setValue(HorzScrollbar->value() - 1000);
    else
        VertScrollbar->setValue(VertScrollbar->value() - 1000);
}

// Fine-grained wheels and touchpads report fractions of a step; they are
// gathered until whole steps of 120 are reached. A sideways wheel or tilt
// scrolls sideways whatever keys are held.
void TMainForm::WheelTurned(QWheelEvent *event)
{
    const int vertical = TakeWholeWheelSteps(wheelRest, event->angleDelta().y());
    for (int step = 0; step < vertical; ++step)
        FormMouseWheelUp();
    for (int step = 0; step > vertical; --step)
        FormMouseWheelDown();
    const int sideways = TakeWholeWheelSteps(wheelRestX, event->angleDelta().x());
    const qint64 scrolled = HorzScrollbar->value() - qint64(1000) * sideways;
    HorzScrollbar->setValue(int(std::clamp<qint64>(scrolled, HorzScrollbar->minimum(), HorzScrollbar->maximum())));
    event->accept();
}

void TMainForm::PositionaufBlattanfang1Click()
{
    VertScrollbar->setValue(-1000);
    HorzScrollbar->setValue(-1000);
}

void TMainForm::Zoomauf1001Click()
{
    ZoomEd->SetValue(100);
}

void TMainForm::ShowPaperCheckClick()
{
    PaintBox1Paint();
}
