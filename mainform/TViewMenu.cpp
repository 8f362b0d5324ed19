#include "TViewMenu.h"

#include "MainUnit.h"
#include "SheetBoxes.h"
#include "TBounds.h"
#include "TKeyPanel.h"
#include "TPaintBox.h"
#include "TParallel.h"
#include "TRxSpinEdit.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Free space on each side of the diagram when it is fitted into the view:
// a share of the view, and at least a few pixels.
constexpr double kFitMarginShare = 0.05;
constexpr int kFitMarginMin = 10;

double FitMargin(int viewSide)
{
    return std::max<double>(kFitMarginMin, kFitMarginShare * viewSide);
}

// Fewer boxes are looked at on one thread.
constexpr std::size_t kLeastBoxesPerThread = 20000;

// What the boxes to be fitted cover (all, or the selected ones), those
// off every target left out. A million boxes are looked at: threads share them.
TBounds Covered(const TDynaArray &ideen, bool selectedOnly)
{
    const auto ranges =
        CollectInRanges<TBounds>(ideen.Count(), kLeastBoxesPerThread, [&](std::size_t i, TBounds &out) {
            const TIdee &idee = *static_cast<const TIdee *>(ideen.At(std::uint32_t(i)));
            if (TMainForm::OnAnyTarget(idee) && (!selectedOnly || idee.selected))
                out.Add(idee.x, idee.y, idee.width, idee.height);
        });
    TBounds all;
    for (const TBounds &range : ranges)
        all.Add(range);
    return all;
}

} // namespace

TViewMenu::TViewMenu(TMainForm &form, QMenu &ansicht, QMenu &bearbeiten)
    : QObject(&form)
    , form(form)
{
    GanzesDiagrammzeigen1 = ansicht.addAction(QStringLiteral("&Ganzes Diagramm zeigen"));
    GanzesDiagrammzeigen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    Vergroessern1 = ansicht.addAction(QStringLiteral("&Vergrößern"));
    Vergroessern1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    Verkleinern1 = ansicht.addAction(QStringLiteral("Ver&kleinern"));
    Verkleinern1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    bearbeiten.addSeparator();
    Allesauswaehlen1 = bearbeiten.addAction(QStringLiteral("&Alles auswählen"));
    Allesauswaehlen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    connect(GanzesDiagrammzeigen1, &QAction::triggered, this, &TViewMenu::GanzesDiagrammzeigen1Click);
    // The same 10-point steps as Ctrl and the wheel.
    connect(Vergroessern1, &QAction::triggered, this, [this] { this->form.ZoomEd->SetValue(this->form.ZoomEd->Value() + 10); });
    connect(Verkleinern1, &QAction::triggered, this, [this] { this->form.ZoomEd->SetValue(this->form.ZoomEd->Value() - 10); });
    connect(Allesauswaehlen1, &QAction::triggered, this, &TViewMenu::Allesauswaehlen1Click);
    // After any of them the keyboard acts on the sheet (Delete after Ctrl+A),
    // wherever it was before.
    for (QAction *command : {GanzesDiagrammzeigen1, Vergroessern1, Verkleinern1, Allesauswaehlen1})
        connect(command, &QAction::triggered, this, [this] { this->form.Panel3->setFocus(Qt::ShortcutFocusReason); });
}

void TViewMenu::GanzesDiagrammzeigen1Click()
{
    FitView(false);
}

// Zoom and both scroll bars change: one paint for all three.
void TViewMenu::FitView(bool selectedOnly)
{
    const bool held = std::exchange(form.paintHeld, true);
    SetFittingView(selectedOnly);
    form.paintHeld = held;
    if (!held)
        form.PaintBox1Paint();
}

void TViewMenu::SetFittingView(bool selectedOnly)
{
    const auto [left, top, right, bottom, any] = Covered(std::as_const(form.ideen), selectedOnly);
    if (!any) {
        form.Zoomauf1001Click();
        form.PositionaufBlattanfang1Click();
        return;
    }
    // The extent in unzoomed pixels, and the room the sheet offers for it.
    const double pixelsPerMm = form.gdpi / 25.4;
    const double width = std::max(1.0, (right - left) * pixelsPerMm);
    const double height = std::max(1.0, (bottom - top) * pixelsPerMm);
    const int viewX = form.PaintBox1->width(), viewY = form.PaintBox1->height();
    const double roomX = std::max(1.0, viewX - 2 * FitMargin(viewX));
    const double roomY = std::max(1.0, viewY - 2 * FitMargin(viewY));
    const double percent = std::clamp(std::floor(100 * std::min(roomX / width, roomY / height)), 10.0, 1000.0);
    form.ZoomEd->SetValue(percent);
    // The diagram's middle in the view's middle; one too large even at the
    // smallest zoom shows its start. The offsets are unzoomed pixels, a
    // hundredth of the scroll positions.
    const double zoom = form.Zoom();
    auto position = [&](double from, double to, int view) {
        const double extent = (to - from) * pixelsPerMm * zoom;
        const double start = extent <= view - 2 * FitMargin(view) ? from * pixelsPerMm - (view - extent) / 2 / zoom
                                                                  : from * pixelsPerMm - FitMargin(view) / zoom;
        return int(std::clamp(std::round(start * 100), -1e6, 1e6));
    };
    form.HorzScrollbar->setValue(position(left, right, viewX));
    form.VertScrollbar->setValue(position(top, bottom, viewY));
}

void TViewMenu::Allesauswaehlen1Click()
{
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        static_cast<TIdee *>(form.ideen.At(i))->selected = 1;
    form.PaintBox1Paint();
    form.ShowNote(BoxCount(form.ideen.Count()) + QStringLiteral(" ausgewählt"));
}
