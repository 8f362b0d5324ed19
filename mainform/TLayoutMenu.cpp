#include "TLayoutMenu.h"

#include "MainUnit.h"
#include "TDiagramLayout.h"
#include "TKeyboardPlace.h"
#include "TLongWork.h"
#include "TMessageBox.h"
#include "TPackedPoints.h"
#include "TPaintBox.h"
#include "TProgress.h"
#include "TStoppableWork.h"
#include "TRxSpinEdit.h"
#include "TViewMenu.h"
#include "ViewScroll.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QStatusBar>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// Up to this many boxes the layout takes about a second at most and runs
// in the window's own thread, under the busy pointer.
constexpr std::size_t kLaidOutAtOnce = 1000;
// Beyond this many the engines may take minutes (a hierarchy of 10,000
// boxes takes 4 s as a tree, 10 s as a tangle, and grows faster than the
// boxes): the user is asked first.
constexpr std::size_t kAskBeyond = 20000;
constexpr std::size_t kAskBeyondForRanks = 10000;

const TIdee &BoxOf(const TMainForm &form, std::uint32_t i)
{
    return *static_cast<const TIdee *>(form.ideen.At(i));
}

} // namespace

TLayoutMenu::TLayoutMenu(TMainForm &form, TKeyboardPlace &place, QMenu &auswahl)
    : QObject(&form)
    , form(form)
    , place(place)
{
    auswahl.addSeparator();
    Automatischanordnen1 = auswahl.addMenu(QStringLiteral("Auto&matisch anordnen"));
    Hierarchischvonoben1 = Automatischanordnen1->addAction(QStringLiteral("Hierarchisch von &oben nach unten"));
    Hierarchischvonlinks1 = Automatischanordnen1->addAction(QStringLiteral("Hierarchisch von &links nach rechts"));
    Strahlenfoermig1 = Automatischanordnen1->addAction(QStringLiteral("&Strahlenförmig um den markierten Rahmen"));
    Organisch1 = Automatischanordnen1->addAction(QStringLiteral("Or&ganisch"));
    Mindmap1 = Automatischanordnen1->addAction(QStringLiteral("&Mindmap um den markierten Rahmen"));
    const std::pair<QAction *, TLayoutStyle> entries[] = {
        {Hierarchischvonoben1, TLayoutStyle::TopDown},
        {Hierarchischvonlinks1, TLayoutStyle::LeftRight},
        {Strahlenfoermig1, TLayoutStyle::Radial},
        {Organisch1, TLayoutStyle::Organic},
        {Mindmap1, TLayoutStyle::MindMap},
    };
    for (const auto &[action, style] : entries)
        connect(action, &QAction::triggered, this, [this, style = style] { Arrange(style); });
}

bool TLayoutMenu::Arrange(TLayoutStyle style)
{
    form.EndEditing();
    const TLayoutGroup group = GroupToLayOut(form.ideen, form.links);
    if (group.boxes.size() < 2) {
        form.ShowNote(QStringLiteral("Zum Anordnen braucht es mindestens zwei Rahmen."));
        return false;
    }
    const bool ranked = style == TLayoutStyle::TopDown || style == TLayoutStyle::LeftRight;
    if (group.boxes.size() > (ranked ? kAskBeyondForRanks : kAskBeyond)
        && MessageBox(&form,
                      QStringLiteral("%1 Rahmen anzuordnen kann viele Minuten dauern. Trotzdem anordnen?")
                          .arg(group.boxes.size()),
                      QStringLiteral("Automatisch anordnen"), TMessageIcon::Question, TMessageButtons::YesNo)
            != mrYes)
        return false;
    const double gap = form.AbstandEd->Value();
    const std::uint32_t centre = NodeOfBox(group, place.Current());
    const std::optional<std::vector<TLayoutPoint>> laidOut = group.boxes.size() <= kLaidOutAtOnce
        ? LayOut(group, style, gap, centre)
        : LayOutWithProgress(group, style, gap, centre);
    if (!laidOut)
        return false;
    Apply(group, PlaceGroup(form.ideen, group, *laidOut, gap), centre);
    return true;
}

std::optional<std::vector<TLayoutPoint>> TLayoutMenu::LayOut(const TLayoutGroup &group, TLayoutStyle style,
                                                             double gap, std::uint32_t centre)
{
    const TLongWork busy(form, true);
    auto laidOut = LayOutGraph(group.graph, style, gap, centre);
    if (!laidOut)
        ReportFailure();
    return laidOut;
}

// The engine cannot tell how far it is: the bar follows the time a layout
// of that size usually takes, and waits near its end.
std::optional<std::vector<TLayoutPoint>> TLayoutMenu::LayOutWithProgress(const TLayoutGroup &group, TLayoutStyle style,
                                                                         double gap, std::uint32_t centre)
{
    const TLongWork busy(form, true);
    TStoppableWork job(
        [graph = group.graph, style, gap, centre] { return PackPoints(LayOutGraph(graph, style, gap, centre)); });
    constexpr std::uint64_t kSteps = 100;
    const double expectedMs = double(group.boxes.size()); // about a millisecond a box
    TProgress progress(&form, QStringLiteral("Diagramm wird angeordnet ..."), kSteps, [] {});
    QElapsedTimer elapsed;
    elapsed.start();
    while (!job.Finished()) {
        const auto done = std::uint64_t(std::clamp(double(elapsed.elapsed()) / expectedMs * kSteps, 1.0, kSteps - 1.0));
        if (!progress.Step(done)) {
            form.ShowNote(QStringLiteral("Anordnen abgebrochen"));
            return std::nullopt;
        }
        QThread::msleep(10);
    }
    const std::optional<std::string> answer = job.Result();
    auto laidOut = answer ? UnpackPoints(*answer, group.boxes.size()) : std::nullopt;
    if (!laidOut)
        ReportFailure();
    return laidOut;
}

void TLayoutMenu::ReportFailure()
{
    MessageBox(&form, QStringLiteral("Das Diagramm ließ sich nicht anordnen."), QStringLiteral("Automatisch anordnen"),
               TMessageIcon::Stop);
}

void TLayoutMenu::Apply(const TLayoutGroup &group, const std::vector<TLayoutPoint> &placed, std::uint32_t centre)
{
    form.CreateUndo();
    for (std::size_t k = 0; k < group.boxes.size(); ++k) {
        const TIdee &before = BoxOf(form, group.boxes[k]);
        if (before.x == placed[k].x && before.y == placed[k].y)
            continue;
        auto &box = *static_cast<TIdee *>(form.ideen.At(group.boxes[k]));
        box.x = placed[k].x;
        box.y = placed[k].y;
    }
    form.SetChanged();
    form.ShowNote(QStringLiteral("%1 Rahmen angeordnet").arg(group.boxes.size()));
    KeepInSight(group, group.boxes.size() == form.ideen.Count(), centre);
}

// Where part of the group has left the view, the view shows the whole group.
// A group too large for the view even at the smallest zoom would show its
// top-left corner, for a ring empty sheet: then node `centre` (the current
// box, the radial layout's middle, or the group's first) is brought into
// the middle.
void TLayoutMenu::KeepInSight(const TLayoutGroup &group, bool wholeDiagram, std::uint32_t centre)
{
    const auto area = [&](const TIdee &box) {
        return TMainForm::BoxPixels(box, form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
    };
    const QRect view = form.PaintBox1->rect();
    if (std::all_of(group.boxes.begin(), group.boxes.end(),
                    [&](std::uint32_t i) { return view.contains(area(BoxOf(form, i))); })) {
        form.PaintBox1Paint();
        return;
    }
    form.findChild<TViewMenu *>()->FitView(!wholeDiagram);
    const TIdee &middle = BoxOf(form, group.boxes[centre]);
    if (!view.intersects(area(middle))) {
        CentreOnBox(form, middle);
        form.PaintBox1Paint();
    }
}
