#include "TestLocale.h"
#include "TestWindow.h"

#include "TDiagramLayout.h"
#include "TExchangeMenu.h"
#include "TGraphParts.h"
#include "TGraphLayout.h"
#include "TLayoutMenu.h"
#include "TLayoutSpread.h"
#include "TRankPlacement.h"
#include "TSkippedRanks.h"
#include "TPaintBox.h"
#include "TProgress.h"
#include "TRxSpinEdit.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(TLayoutGraph)
Q_DECLARE_METATYPE(TLayoutStyle)
Q_DECLARE_METATYPE(std::vector<TRankedNode>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// In millimetres like the node sizes. The checks use fractions of it: half is the least distance
// accepted between two boxes, a quarter is the margin put round each of two boxes.
constexpr double kGap = 6;

// Nodes of 30 x 10 mm and the edges given, all with one arrowhead.
TLayoutGraph Graph(std::size_t nodes, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> edges,
                   bool directed = true)
{
    // Node numbers in the edges are not checked against the node count, which lets a test name
    // boxes that do not exist. Tests that need other sizes or a mix of arrows and plain lines
    // alter the returned graph.
    TLayoutGraph graph;
    graph.nodes.assign(nodes, {30, 10});
    for (const auto &[from, to] : edges)
        graph.edges.push_back({from, to, directed});
    return graph;
}

TLayoutPoint Centre(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &corners, std::size_t i)
{
    // A 30 x 10 box with its corner at (0, 0) has its centre at (15, 5).
    return {corners[i].x + graph.nodes[i].width / 2, corners[i].y + graph.nodes[i].height / 2};
}

std::vector<TLayoutPoint> Centres(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &corners)
{
    // Keeps the order of the corners, so an index still means the same node in the graph, the
    // corners and the centres.
    std::vector<TLayoutPoint> centres;
    for (std::size_t i = 0; i < corners.size(); ++i)
        centres.push_back(Centre(graph, corners, i));
    return centres;
}

// 300 boxes, each with two arrows to boxes further on (a fixed sequence):
// no cycle, but connections that skip many ranks.
TLayoutGraph Tangled()
{
    // The loop stops one box early because the last box has none further on, and the modulus would
    // be zero there. Box 298 has a single possible target, so both its arrows go to 299.
    constexpr std::uint32_t kBoxes = 300;
    TLayoutGraph graph = Graph(kBoxes, {});
    std::uint32_t random = 1;
    for (std::uint32_t i = 0; i + 1 < kBoxes; ++i)
        for (int k = 0; k < 2; ++k) {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // platform. The first value is 1103527590; halved it leaves 258 modulo 299, so the
            // first arrow runs from box 0 to box 259.
            random = random * 1103515245u + 12345u;
            graph.edges.push_back({i, i + 1 + (random >> 1) % (kBoxes - i - 1), true});
        }
    return graph;
}

const char *StyleName(TLayoutStyle style)
{
    switch (style) {
    case TLayoutStyle::TopDown:
        return "top down";
    case TLayoutStyle::LeftRight:
        return "left right";
    case TLayoutStyle::Radial:
        return "radial";
    case TLayoutStyle::Organic:
        return "organic";
    case TLayoutStyle::MindMap:
        break;
    }
    return "mind map";
}

constexpr TLayoutStyle kAllStyles[] = {TLayoutStyle::TopDown, TLayoutStyle::LeftRight, TLayoutStyle::Radial,
                                       TLayoutStyle::Organic, TLayoutStyle::MindMap};

// A forest given by each box's parent (-1 for a root), as a graph of boxes
// of 30 x 10 mm and arrows from parent to child in the children's order.
TLayoutGraph Forest(const std::vector<int> &parents)
{
    TLayoutGraph graph = Graph(parents.size(), {});
    for (std::size_t i = 0; i < parents.size(); ++i)
        if (parents[i] >= 0)
            graph.edges.push_back({std::uint32_t(parents[i]), std::uint32_t(i), true});
    return graph;
}

// Sizes from a fixed sequence: widths 10 to 90 mm, heights 6 to 20 mm.
void VarySizes(TLayoutGraph &graph)
{
    std::uint32_t random = 7;
    for (TLayoutGraph::TNode &node : graph.nodes) {
        random = random * 1103515245u + 12345u;
        node.width = 10 + double((random >> 8) % 81);
        node.height = 6 + double((random >> 16) % 15);
    }
}

// How many times the boxes' own area their bounding rectangle takes.
double AreaRatio(const std::vector<QRectF> &boxes)
{
    QRectF bounds;
    double area = 0;
    for (const QRectF &box : boxes) {
        bounds |= box;
        area += box.width() * box.height();
    }
    return bounds.width() * bounds.height() / area;
}

// The mind map's bound: Freeplane's own drawing of its tutorial takes
// about this much; twopi's rings took 340,000 times the boxes' area.
constexpr double kMindMapAreaBound = 30;

// A box's rectangle grown by `margin` on each side.
QRectF Around(const TIdee &box, double margin)
{
    // With a margin of 1.5 on both boxes, two grown rectangles stay clear of each other when the
    // boxes are at least 3 mm apart in one direction. Rectangles that merely touch do not
    // intersect for QRectF.
    return QRectF(box.x, box.y, box.width, box.height).adjusted(-margin, -margin, margin, margin);
}

} // namespace

class TstLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Members are destroyed in reverse order, so a window still held at the end goes before the
    // environment it was made in.
    std::unique_ptr<TMainForm> form;

    // Looked up in the current window on every call, because init replaces the window and a kept
    // pointer would dangle.
    TLayoutMenu &Menu() { return *form->findChild<TLayoutMenu *>(); }

    // Six boxes, 0 -> 1 -> 2 and 0 -> 3 of the first four in a heap at the
    // sheet's corner, the others (4, 5) far to the right of them.
    void HeapOfSix()
    {
        // One millimetre from box to box leaves the four on top of each other, so a layout has to
        // move them before the distance checks can pass.
        for (int i = 0; i < 4; ++i)
            AddBox(*form, u"Idee " + std::u16string(1, char16_t(u'A' + i)), 10 + i, 10 + i);
        AddBox(*form, u"Fern", 300, 10);
        AddBox(*form, u"Ferner", 300, 60);
        // Links name boxes by the order in which they were added: 0 to 3 are the heap, 4 and 5 the
        // two far ones, which stay unconnected.
        AddLink(*form, 0, 1, 2);
        AddLink(*form, 1, 2, 2);
        AddLink(*form, 0, 3, 2);
        form->PaintBox1Paint();
    }

private Q_SLOTS:
    // QTest calls this once before the first test, while init and cleanup run round every test and
    // every data row.
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        // A new window for each row means that undo steps, selection and zoom never carry over, so
        // tests may compare the undo count with plain numbers.
        form = NewTestWindow();
        // The tests that go through the menu measure distances against kGap, so the window's own
        // gap field has to hold the same value.
        form->AbstandEd->SetValue(kGap);
    }

    void cleanup()
    {
        // An answer still waiting means that a dialog the test had prepared for never came up.
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Every entry on small graphs: no two boxes closer than half the gap,
    // the same answer twice, arrows along the ranks (cycles aside), the
    // radial root in the middle of its tree.
    void layoutOfSmallGraphs_data()
    {
        QTest::addColumn<TLayoutStyle>("style");
        QTest::addColumn<TLayoutGraph>("graph");
        QTest::addColumn<bool>("acyclic");
        QTest::addColumn<bool>("rootInMiddle");
        TLayoutGraph sizes = Graph(4, {{0, 1}, {0, 2}, {2, 3}});
        sizes.nodes = {{200, 8}, {10, 60}, {30, 10}, {5, 5}};
        const TLayoutGraph tree = Graph(7, {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}});
        TLayoutGraph crossed = tree;
        crossed.edges.push_back({4, 5, true});
        // Above 200 boxes the engines take their quicker options (and sfdp).
        TLayoutGraph large = Graph(300, {});
        for (std::uint32_t i = 1; i < 300; ++i)
            large.edges.push_back({(i - 1) / 3, i, true});
        TLayoutGraph mixed = Graph(4, {{0, 1}, {1, 2}}, false);
        mixed.edges.push_back({2, 3, true});
        for (const TLayoutStyle style : kAllStyles) {
            const auto row = [&](const char *name) { return &QTest::addRow("%s, %s", StyleName(style), name); };
            *row("chain") << style << Graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}) << true << false;
            *row("tree") << style << tree << true << true;
            *row("tree with a cross link") << style << crossed << true << true;
            *row("cycle") << style << Graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}) << false << false;
            *row("two components") << style << Graph(5, {{0, 1}, {2, 3}, {3, 4}}) << true << false;
            *row("very different sizes") << style << sizes << true << false;
            *row("single box") << style << Graph(1, {}) << true << false;
            *row("no connections") << style << Graph(6, {}) << true << true;
            *row("plain lines and an arrow") << style << mixed << true << false;
            *row("a tree of 300 boxes") << style << large << true << false;
            *row("a tangled graph of 300 boxes") << style << Tangled() << true << false;
            *row("boxes on one another, a double edge") << style << Graph(3, {{0, 1}, {0, 1}, {1, 2}}) << true << false;
        }
    }

    void layoutOfSmallGraphs()
    {
        QFETCH(TLayoutStyle, style);
        QFETCH(TLayoutGraph, graph);
        QFETCH(bool, acyclic);
        QFETCH(bool, rootInMiddle);
        // The result can be empty, so it is verified before anything is read from it.
        const auto corners = LayOutGraph(graph, style, kGap, 0);
        QVERIFY(corners);
        QCOMPARE(corners->size(), graph.nodes.size());
        const std::vector<TLayoutPoint> centres = Centres(graph, *corners);
        // The small deduction absorbs rounding, so boxes set exactly 3 mm apart still pass.
        QVERIFY(!AnyOverlap(graph, centres, kGap / 2 - 1e-6));
        // The extent of the whole layout. The lower bounds start far out so that the first box
        // replaces them; the upper ones may start at zero because the layout is then required to
        // begin at (0, 0).
        double right = 0, bottom = 0, left = 1e9, top = 1e9;
        for (std::size_t i = 0; i < corners->size(); ++i) {
            left = std::min(left, (*corners)[i].x);
            top = std::min(top, (*corners)[i].y);
            right = std::max(right, (*corners)[i].x + graph.nodes[i].width);
            bottom = std::max(bottom, (*corners)[i].y + graph.nodes[i].height);
        }
        // QCOMPARE's tolerance for doubles is relative and vanishes at zero, so the leftmost and
        // topmost box must lie exactly on the axes.
        QCOMPARE(left, 0.0);
        QCOMPARE(top, 0.0);
        const auto again = LayOutGraph(graph, style, kGap, 0);
        for (std::size_t i = 0; i < corners->size(); ++i) {
            QCOMPARE((*again)[i].x, (*corners)[i].x);
            QCOMPARE((*again)[i].y, (*corners)[i].y);
        }
        // Only the two hierarchical styles promise a direction. In a cycle at least one arrow has
        // to run backwards, so such rows are left out.
        const bool ranked = style == TLayoutStyle::TopDown || style == TLayoutStyle::LeftRight;
        if (ranked && acyclic)
            for (const TLayoutGraph::TEdge &edge : graph.edges) {
                if (!edge.directed)
                    continue;
                // Ranks advance along y from top to bottom and along x from left to right. Centres
                // are compared, so boxes of different sizes on one rank do not disturb the result.
                const double from = style == TLayoutStyle::TopDown ? centres[edge.from].y : centres[edge.from].x;
                const double to = style == TLayoutStyle::TopDown ? centres[edge.to].y : centres[edge.to].x;
                QVERIFY2(to > from, qPrintable(QStringLiteral("%1 -> %2").arg(edge.from).arg(edge.to)));
            }
        if (style == TLayoutStyle::Radial && rootInMiddle) {
            // The layout starts at (0, 0), as checked above, so half its right and bottom bounds
            // is its middle. Box 0 need not lie exactly there, but it must be strictly nearer than
            // every other box.
            const TLayoutPoint middle{right / 2, bottom / 2};
            const auto distance = [&](std::size_t i) {
                return std::hypot(centres[i].x - middle.x, centres[i].y - middle.y);
            };
            for (std::size_t i = 1; i < centres.size(); ++i)
                QVERIFY(distance(0) < distance(i));
        }
    }

    // The same graph gives the same layout whatever the program allocated
    // in between: the engines must not order anything by where in memory
    // it lies (fdp packed unconnected parts in the order of their names'
    // addresses).
    void layoutDoesNotDependOnTheHeap_data()
    {
        QTest::addColumn<TLayoutStyle>("style");
        QTest::addColumn<TLayoutGraph>("graph");
        for (const TLayoutStyle style :
             {TLayoutStyle::TopDown, TLayoutStyle::LeftRight, TLayoutStyle::Radial, TLayoutStyle::Organic}) {
            QTest::addRow("%s, no connections", StyleName(style)) << style << Graph(6, {});
            // The parts are 0-1, 2-3-4 and 5-6. Their placing relative to each other follows from
            // no connection, which is where an order by address would show.
            QTest::addRow("%s, three parts", StyleName(style)) << style << Graph(7, {{0, 1}, {2, 3}, {3, 4}, {5, 6}});
        }
    }
    void layoutDoesNotDependOnTheHeap()
    {
        QFETCH(TLayoutStyle, style);
        QFETCH(TLayoutGraph, graph);
        const auto first = LayOutGraph(graph, style, kGap, 0);
        // Strings of 16 to 112 characters take blocks of many sizes and stay alive during the
        // second call, so the engines' own allocations land elsewhere than in the first.
        std::vector<std::string> kept;
        for (int i = 0; i < 3000; ++i)
            kept.emplace_back(std::size_t(16 + i % 97), 'x');
        for (std::size_t i = 0; i < kept.size(); i += 2)
            kept[i] = std::string();
        const auto second = LayOutGraph(graph, style, kGap, 0);
        QVERIFY(first && second);
        for (std::size_t i = 0; i < first->size(); ++i) {
            QCOMPARE((*second)[i].x, (*first)[i].x);
            QCOMPARE((*second)[i].y, (*first)[i].y);
        }
    }

    // Graphviz reads and writes its numbers with the C library: under a
    // German locale it read "0.1575" as 0 (a hierarchy of 40 boxes 5.3 m
    // wide, a radial one all at NaN). Every layout is the same in both.
    void layoutIsTheSameInEveryLocale_data()
    {
        QTest::addColumn<TLayoutStyle>("style");
        QTest::addColumn<TLayoutGraph>("graph");
        TLayoutGraph large = Graph(300, {});
        for (std::uint32_t i = 1; i < 300; ++i)
            large.edges.push_back({(i - 1) / 3, i, true});
        for (const TLayoutStyle style :
             {TLayoutStyle::TopDown, TLayoutStyle::LeftRight, TLayoutStyle::Radial, TLayoutStyle::Organic}) {
            QTest::addRow("%s, tree", StyleName(style))
                << style << Graph(7, {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}});
            QTest::addRow("%s, two parts", StyleName(style)) << style << Graph(5, {{0, 1}, {2, 3}, {3, 4}});
            QTest::addRow("%s, 300 boxes", StyleName(style)) << style << large;
            QTest::addRow("%s, tangled", StyleName(style)) << style << Tangled();
        }
    }

    void layoutIsTheSameInEveryLocale()
    {
        QFETCH(TLayoutStyle, style);
        QFETCH(TLayoutGraph, graph);
        std::vector<std::vector<TLayoutPoint>> answers;
        for (const char *locale : kUsersLocales) {
            const TNumbersInLocale numbers(locale);
            QVERIFY2(numbers.Taken(), locale);
            const auto corners = LayOutGraph(graph, style, kGap, 0);
            QVERIFY(corners);
            for (const TLayoutPoint &corner : *corners)
                QVERIFY2(std::isfinite(corner.x) && std::isfinite(corner.y), locale);
            answers.push_back(*corners);
        }
        for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
            QCOMPARE(answers[1][i].x, answers[0][i].x);
            QCOMPARE(answers[1][i].y, answers[0][i].y);
        }
    }

    // "Organisch" keeps unconnected parts apart: no part's rectangle meets
    // another's (the engines had packed loose boxes into a part's gaps).
    void organicSetsPartsApart_data()
    {
        QTest::addColumn<TLayoutGraph>("graph");
        QTest::addColumn<int>("partCount");
        QTest::newRow("two parts") << Graph(5, {{0, 1}, {2, 3}, {3, 4}}) << 2;
        // Boxes 0 to 5 form one part, a ring of four with a tail of two. Boxes 6 to 11 are loose,
        // so seven parts are expected. The ring encloses a gap that could tempt an engine to put a
        // loose box inside.
        TLayoutGraph loose = Graph(12, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {4, 5}});
        loose.nodes[7] = {80, 40};
        QTest::newRow("loose boxes of all sizes beside a part") << loose << 7;
        // No part has consecutive numbers, so a split that relied on neighbouring indices would
        // give the wrong parts.
        QTest::newRow("parts given in mixed order") << Graph(6, {{0, 5}, {1, 4}, {2, 3}}) << 3;
        TLayoutGraph many = Graph(400, {});
        // Links 0 to 299 into one chain with 299 arrows; boxes 300 to 399 remain loose and count
        // as one part each, which makes 101.
        for (std::uint32_t i = 0; i + 1 < 300; ++i)
            many.edges.push_back({i, i + 1, true});
        QTest::newRow("a part of 300 boxes and 100 loose ones") << many << 101;
    }

    void organicSetsPartsApart()
    {
        QFETCH(TLayoutGraph, graph);
        QFETCH(int, partCount);
        const auto corners = LayOutGraph(graph, TLayoutStyle::Organic, kGap, 0);
        QVERIFY(corners);
        // The parts are the yardstick for the extents below, so their count is checked against the
        // known one first.
        const std::vector<TGraphPart> parts = SplitIntoParts(graph);
        QCOMPARE(int(parts.size()), partCount);
        std::vector<QRectF> extents;
        for (const TGraphPart &part : parts) {
            // Starts as a null rectangle, which a union ignores, so the extent grows from the
            // part's first box and does not include the origin by accident.
            QRectF extent;
            for (const std::uint32_t node : part.nodes)
                extent |= QRectF((*corners)[node].x, (*corners)[node].y, graph.nodes[node].width,
                                 graph.nodes[node].height);
            extents.push_back(extent);
        }
        // Stricter than comparing boxes: a loose box in the hollow of a ring overlaps no other
        // box, yet its rectangle lies within the ring's extent and fails here.
        for (std::size_t a = 0; a < extents.size(); ++a)
            for (std::size_t b = a + 1; b < extents.size(); ++b)
                QVERIFY2(!extents[a].intersects(extents[b]), qPrintable(QStringLiteral("%1, %2").arg(a).arg(b)));
        QVERIFY(!AnyOverlap(graph, Centres(graph, *corners), kGap / 2 - 1e-6));
    }

    // Nodes the engine leaves on one spot or too close are moved apart.
    void spreadSeparatesEveryNode()
    {
        const TLayoutGraph graph = Graph(4, {});
        // These are centres. The first two coincide, so no direction between them says which way
        // to part them, and the others are less than a box's size away.
        const std::vector<TLayoutPoint> heap{{0, 0}, {0, 0}, {1, 0}, {0, 0.5}};
        // Shows that the overlap check does report this heap; without it the next line could pass
        // with a check that finds nothing.
        QVERIFY(AnyOverlap(graph, heap, 3));
        QVERIFY(!AnyOverlap(graph, SpreadApart(graph, heap, 3), 3));
    }

    // The estimate that bounds a tangled hierarchy's balancing: ranks by
    // the longest path, a cycle's closing connection turned round.
    void skippedRanksOfSmallGraphs_data()
    {
        QTest::addColumn<TLayoutGraph>("graph");
        QTest::addColumn<int>("skipped");
        QTest::newRow("no boxes") << Graph(0, {}) << 0;
        QTest::newRow("chain") << Graph(4, {{0, 1}, {1, 2}, {2, 3}}) << 0;
        QTest::newRow("tree") << Graph(7, {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}) << 0;
        // A connection counts the ranks it passes over, one fewer than the ranks it spans. Here 0
        // to 2 spans two ranks and skips one; in the next row 0 to 4 spans four and skips three.
        QTest::newRow("short cut over two") << Graph(3, {{0, 1}, {1, 2}, {0, 2}}) << 1;
        QTest::newRow("short cut over four") << Graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}}) << 3;
        // The connection from 2 to 0 closes the cycle. Turned round it runs from rank 0 to rank 2
        // and skips one.
        QTest::newRow("cycle of three") << Graph(3, {{0, 1}, {1, 2}, {2, 0}}) << 1;
        QTest::newRow("plain lines rank as arrows") << Graph(3, {{0, 1}, {1, 2}, {0, 2}}, false) << 1;
        // A loop and connections to boxes 5 and 7, which a graph of two does not have, must be
        // ignored rather than read past the nodes. The arrow from 0 to 1 remains and skips
        // nothing.
        QTest::newRow("loops and missing boxes") << Graph(2, {{0, 0}, {0, 5}, {7, 1}, {0, 1}}) << 0;
    }

    void skippedRanksOfSmallGraphs()
    {
        QFETCH(TLayoutGraph, graph);
        QFETCH(int, skipped);
        QCOMPARE(SkippedRanks(graph), std::size_t(skipped));
    }

    // A chain longer than any call stack is ranked without recursion.
    void skippedRanksOfALongChain()
    {
        TLayoutGraph chain = Graph(200000, {});
        for (std::uint32_t i = 1; i < chain.nodes.size(); ++i)
            chain.edges.push_back({i - 1, i, true});
        // The short cut spans 199999 ranks and so skips 199998, the box count less two. Every
        // other connection joins neighbouring ranks and adds nothing.
        chain.edges.push_back({0, std::uint32_t(chain.nodes.size() - 1), true});
        QCOMPARE(SkippedRanks(chain), chain.nodes.size() - 2);
    }

    // A tangled hierarchy's ranks and orders from the engine, placed by
    // us: every rank in its order with the least distances, ranks apart by
    // their tallest boxes (an empty rank too), a tree's boxes over the
    // middle of their children.
    void placementAlongRanks_data()
    {
        QTest::addColumn<TLayoutGraph>("graph");
        QTest::addColumn<std::vector<TRankedNode>>("ranked");
        QTest::addColumn<bool>("overChildren");
        // Entry i holds the rank and the order within it for node i. Boxes 3 to 6 share rank 2 in
        // the order of their parents, so each parent can stand over its children's middle without
        // a conflict.
        QTest::newRow("tree") << Graph(7, {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}})
                              << std::vector<TRankedNode>{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}
                              << true;
        // Box 0 is left of box 1 but its child is on the right, and the other way round. Straight
        // lines would need a swap, which the given order forbids.
        QTest::newRow("connections pulling across the order")
            << Graph(4, {{0, 3}, {1, 2}}) << std::vector<TRankedNode>{{0, 0}, {0, 1}, {1, 0}, {1, 1}} << false;
        TLayoutGraph sizes = Graph(4, {{0, 1}, {0, 2}, {1, 3}});
        sizes.nodes = {{80, 30}, {5, 5}, {120, 8}, {10, 60}};
        // Ranks begin at 3 and leave out 5, and orders begin at 7 or jump from 2 to 9. Only their
        // sequence may matter, not their values.
        QTest::newRow("sizes, an empty rank, places with gaps")
            << sizes << std::vector<TRankedNode>{{3, 7}, {4, 2}, {4, 9}, {6, 0}} << false;
        // The orders run against the node numbers, so box 0 must end up rightmost.
        QTest::newRow("unconnected boxes") << Graph(3, {}) << std::vector<TRankedNode>{{0, 2}, {0, 1}, {0, 0}}
                                           << false;
        QTest::newRow("nothing") << Graph(0, {}) << std::vector<TRankedNode>{} << false;
    }

    void placementAlongRanks()
    {
        QFETCH(TLayoutGraph, graph);
        QFETCH(std::vector<TRankedNode>, ranked);
        QFETCH(bool, overChildren);
        constexpr double kBeside = 4, kBetween = 12;
        const std::vector<TLayoutPoint> centres = PlaceOnRanks(graph, ranked, kBeside, kBetween);
        QCOMPARE(centres.size(), graph.nodes.size());
        // Returns zero for a rank without boxes, so an empty rank adds no height of its own but
        // still the distance on both its sides.
        const auto tallest = [&](int rank) {
            double height = 0;
            for (std::size_t i = 0; i < ranked.size(); ++i)
                if (ranked[i].rank == rank)
                    height = std::max(height, graph.nodes[i].height);
            return height;
        };
        for (std::size_t a = 0; a < ranked.size(); ++a)
            for (std::size_t b = 0; b < ranked.size(); ++b) {
                if (ranked[a].rank == ranked[b].rank && ranked[a].order < ranked[b].order) {
                    // Boxes 1 and 2 of the sizes row are 5 and 120 wide, so their centres must be
                    // at least 62.5 + 4 = 66.5 apart.
                    const double least = (graph.nodes[a].width + graph.nodes[b].width) / 2 + kBeside;
                    QVERIFY2(centres[b].x - centres[a].x >= least - 1e-9, qPrintable(QStringLiteral("%1, %2").arg(a).arg(b)));
                    QCOMPARE(centres[b].y, centres[a].y);
                }
                if (ranked[b].rank > ranked[a].rank) {
                    // Adds half of each neighbouring rank's height and the distance between them,
                    // step by step. In the sizes row from rank 3 to 6 that is 15 + 12 + 4, then 4
                    // + 12 + 0, then 0 + 12 + 30, together 89.
                    double apart = 0;
                    for (int rank = ranked[a].rank; rank < ranked[b].rank; ++rank)
                        apart += tallest(rank) / 2 + kBetween + tallest(rank + 1) / 2;
                    QCOMPARE(centres[b].y - centres[a].y, apart);
                }
            }
        if (overChildren)
            for (std::size_t parent = 0; parent < graph.nodes.size(); ++parent) {
                // The parent must stand at the mean of its children's centres: with children at 0
                // and 34 it belongs at 17. Boxes without children are passed over, as there is no
                // mean to compare.
                double sum = 0;
                int children = 0;
                for (const TLayoutGraph::TEdge &edge : graph.edges)
                    if (edge.from == parent) {
                        sum += centres[edge.to].x;
                        ++children;
                    }
                if (children)
                    QCOMPARE(centres[parent].x, sum / children);
            }
    }

    // A mind map of trees of every shape: no two boxes closer than half
    // the gap, the root in the middle with branches to both sides, every
    // box on the outer side of its parent and over the middle of its
    // children, siblings from top to bottom in their order, and the whole
    // within the area bound. `parents` is the tree the map should show
    // (-1: the root, and the first box of each part it does not reach).
    void mindMapOfTrees_data()
    {
        QTest::addColumn<TLayoutGraph>("graph");
        QTest::addColumn<int>("root");
        QTest::addColumn<std::vector<int>>("parents");
        QTest::addColumn<bool>("rootInMiddle");

        // A chain of arrows 0 -> 1 -> ... -> 8 around box 4: the boxes
        // before it come in against their arrows.
        TLayoutGraph chain = Graph(9, {});
        for (std::uint32_t i = 0; i + 1 < 9; ++i)
            chain.edges.push_back({i, i + 1, true});
        QTest::newRow("a chain around its middle box") << chain << 4 << std::vector<int>{1, 2, 3, 4, -1, 4, 5, 6, 7}
                                                       << true;
        QTest::newRow("a chain from its first box") << chain << 0 << std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7}
                                                    << false;

        std::vector<int> fan(61, 0);
        fan[0] = -1;
        QTest::newRow("a wide fan") << Forest(fan) << 0 << fan << true;

        // Two spines 30 deep from the root, each box of them between two
        // leaves, the spine's next box in the middle.
        std::vector<int> deep{-1}, spines;
        for (int side = 0; side < 2; ++side)
            for (int k = 0, parent = 0; k < 30; ++k) {
                const int spine = int(deep.size());
                deep.push_back(parent);
                deep.push_back(spine);
                spines.push_back(spine);
                parent = spine;
            }
        for (const int spine : spines)
            deep.push_back(spine);
        TLayoutGraph deepTree = Forest(deep);
        VarySizes(deepTree);
        QTest::newRow("a deep tree") << deepTree << 0 << deep << true;

        // Every box with up to five children, sizes all different.
        std::vector<int> bushy{-1};
        for (int i = 1; i < 400; ++i)
            bushy.push_back((i - 1) / (2 + i % 4));
        TLayoutGraph bushyTree = Forest(bushy);
        VarySizes(bushyTree);
        QTest::newRow("a bushy tree") << bushyTree << 0 << bushy << true;

        // A tree of 15 with links across it (arrows pointing back towards
        // the root, a plain line between cousins), five loose boxes and a
        // part of its own.
        std::vector<int> linked{-1, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 6, 8, 8, -1, -1, -1, -1, -1, -1, 20, 20};
        TLayoutGraph crossed = Forest(linked);
        crossed.edges.push_back({12, 1, true});
        crossed.edges.push_back({13, 0, true});
        crossed.edges.push_back({10, 13, false});
        crossed.edges.push_back({5, 7, false});
        VarySizes(crossed);
        QTest::newRow("cross links and loose boxes") << crossed << 0 << linked << true;

        TLayoutGraph sizes = Forest({-1, 0, 0, 1, 1, 2});
        sizes.nodes = {{200, 8}, {10, 60}, {300, 6}, {5, 5}, {40, 40}, {1, 1}};
        QTest::newRow("boxes of very different sizes") << sizes << 0 << std::vector<int>{-1, 0, 0, 1, 1, 2} << true;
    }

    void mindMapOfTrees()
    {
        QFETCH(TLayoutGraph, graph);
        QFETCH(int, root);
        QFETCH(std::vector<int>, parents);
        QFETCH(bool, rootInMiddle);
        const auto corners = LayOutGraph(graph, TLayoutStyle::MindMap, kGap, std::uint32_t(root));
        QVERIFY(corners);
        QCOMPARE(corners->size(), graph.nodes.size());
        const std::vector<TLayoutPoint> centres = Centres(graph, *corners);
        QVERIFY(!AnyOverlap(graph, centres, kGap / 2 - 1e-6));
        std::vector<QRectF> boxes;
        for (std::size_t i = 0; i < corners->size(); ++i)
            boxes.emplace_back((*corners)[i].x, (*corners)[i].y, graph.nodes[i].width, graph.nodes[i].height);
        QVERIFY2(AreaRatio(boxes) <= kMindMapAreaBound, qPrintable(QString::number(AreaRatio(boxes))));

        // Each box's map root and side: right of its root's centre or left.
        const auto mapRoot = [&](std::size_t i) {
            while (parents[i] >= 0)
                i = std::size_t(parents[i]);
            return i;
        };
        const auto rightSide = [&](std::size_t i) { return centres[i].x > centres[mapRoot(i)].x; };
        std::vector<std::vector<std::size_t>> children(parents.size());
        for (std::size_t i = 0; i < parents.size(); ++i)
            if (parents[i] >= 0)
                children[std::size_t(parents[i])].push_back(i);
        for (std::size_t parent = 0; parent < parents.size(); ++parent)
            for (const bool right : {true, false}) {
                std::optional<double> firstY, lastY;
                for (const std::size_t child : children[parent]) {
                    if (rightSide(child) != right)
                        continue;
                    const QString pair = QStringLiteral("%1 -> %2").arg(parent).arg(child);
                    QVERIFY2(right ? boxes[child].left() >= boxes[parent].right()
                                   : boxes[child].right() <= boxes[parent].left(),
                             qPrintable(pair));
                    if (parents[parent] >= 0)
                        QVERIFY2(rightSide(parent) == right, qPrintable(pair));
                    QVERIFY2(!lastY || centres[child].y > *lastY, qPrintable(pair));
                    lastY = centres[child].y;
                    if (!firstY)
                        firstY = lastY;
                }
                if (firstY)
                    QVERIFY2(*firstY - 1e-9 <= centres[parent].y && centres[parent].y <= *lastY + 1e-9,
                             qPrintable(QStringLiteral("%1 over its children").arg(parent)));
            }
        if (rootInMiddle) {
            bool left = false, right = false;
            for (std::size_t i = 0; i < parents.size(); ++i)
                if (mapRoot(i) == std::size_t(root)) {
                    left = left || boxes[i].right() <= boxes[root].left();
                    right = right || boxes[i].left() >= boxes[root].right();
                }
            QVERIFY(left && right);
        }
    }

    // Mind maps and outlines of other tools, imported through the window:
    // shown with the root in view, within the area bound, no box on another
    // (twopi's rings had taken Freeplane's tutorial over 475 x 486 m,
    // 560,000 times its boxes' area).
    void importedMindMapsAreCompact_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("bound");
        for (const char *file : {"mm/fm-ancient.mm", "mm/fm-features-090.mm", "mm/fm-testmap.mm",
                                 "mm/fp-applications.mm", "mm/fp-buzan.mm", "mm/fp-functions.mm",
                                 "mm/fp-msp-template.mm", "mm/fp-tutorial-nl.mm", "mm/zh-cluster.mm", "mm/zh-solr.mm",
                                 "opml/cactus-notes.opml", "opml/feeds-germany.opml", "opml/opmlpackage-includes.opml",
                                 "opml/rsdoiel-example1.opml", "opml/spec-directory.opml",
                                 "opml/spec-simplescript.opml", "opml/subscriptions.opml"})
            QTest::newRow(file) << QStringLiteral(ORDANIX_REAL_FILES "/") + QString::fromLatin1(file)
                                << kMindMapAreaBound;
        // Its table of keyboard shortcuts is one label of 4,244 characters,
        // a box 10.8 m wide on its line: no map is narrower, and its other
        // 443 boxes in two columns are 1.4 m tall (34 times their area).
        QTest::newRow("mm/fm-doc-de.mm") << QStringLiteral(ORDANIX_REAL_FILES "/mm/fm-doc-de.mm") << 40.0;
        for (const char *file : {"freeplaneTutorial.mm", "freeplaneTutorial_nl.mm", "freeplaneTutorial_ja.mm"})
            QTest::addRow("Debian's %s", file)
                << QStringLiteral("/usr/share/freeplane/doc/") + QString::fromLatin1(file) << kMindMapAreaBound;
    }

    void importedMindMapsAreCompact()
    {
        QFETCH(QString, path);
        QFETCH(double, bound);
        if (!QFile::exists(path))
            QSKIP("the file is not here");
        QString error;
        QVERIFY2(form->findChild<TExchangeMenu *>()->ImportFile(path, &error), qPrintable(error));
        // Its root in view, however large the map (one too large at 10 %
        // had shown the empty corner of its rectangle).
        QVERIFY(form->PaintBox1->rect().contains(
            TMainForm::BoxPixels(Box(*form, 0), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi)));
        // Measured at 100 %, as they were laid out: at the 10 % the whole
        // map is shown at, each text is measured in a font a tenth the size,
        // whose rounded widths differ by millimetres.
        form->Zoomauf1001Click();
        std::vector<QRectF> boxes;
        TLayoutGraph graph;
        std::vector<TLayoutPoint> centres;
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i) {
            const TIdee &box = Box(*form, i);
            boxes.emplace_back(box.x, box.y, box.width, box.height);
            graph.nodes.push_back({box.width, box.height});
            centres.push_back({box.x + box.width / 2, box.y + box.height / 2});
        }
        QVERIFY(boxes.size() > 1);
        QVERIFY(!AnyOverlap(graph, centres, form->AbstandEd->Value() / 2 - 1e-6));
        QVERIFY2(AreaRatio(boxes) <= bound, qPrintable(QString::number(AreaRatio(boxes))));
    }

    // The entries stand after the menu's own, in this order.
    void entriesFollowTheSelectionCommands()
    {
        QMenu *auswahl = nullptr;
        for (QAction *menu : form->menuBar()->actions())
            if (menu->text() == "&Auswahl")
                auswahl = menu->menu();
        QVERIFY(auswahl);
        const QList<QAction *> entries = auswahl->actions();
        QCOMPARE(entries.first()->text(), QStringLiteral("Objekte &untereinander anordnen..."));
        QCOMPARE(entries.last()->menu(), Menu().Automatischanordnen1);
        QStringList captions;
        for (QAction *entry : Menu().Automatischanordnen1->actions())
            captions << Caption(*entry);
        QCOMPARE(captions, QStringList({"Hierarchisch von oben nach unten", "Hierarchisch von links nach rechts",
                                        "Strahlenförmig um den markierten Rahmen", "Organisch",
                                        "Mindmap um den markierten Rahmen"}));
    }

    // The whole diagram, then undo: one step, every position back exactly,
    // only positions changed in between.
    void wholeDiagramInOneUndoStep_data()
    {
        QTest::addColumn<TLayoutStyle>("style");
        for (const TLayoutStyle style : kAllStyles)
            QTest::newRow(StyleName(style)) << style;
    }

    void wholeDiagramInOneUndoStep()
    {
        QFETCH(TLayoutStyle, style);
        HeapOfSix();
        // Three snapshots: texts and links must survive the layout, while the bytes of the whole
        // document must differ after it and match again after undo.
        const std::string before = DocumentBytes(*form);
        const QStringList texts = Texts(*form);
        const QString links = Links(*form);
        // The count is taken after the heap is built, so only the layout's own step is measured,
        // whatever building it added.
        const std::uint32_t steps = form->undos.Count();
        QVERIFY(Menu().Arrange(style));
        QVERIFY(form->changed);
        QCOMPARE(form->undos.Count(), steps + 1);
        QCOMPARE(Texts(*form), texts);
        QCOMPARE(Links(*form), links);
        QVERIFY(DocumentBytes(*form) != before);
        // Covers all 15 pairs, including the two boxes without links. Margins of 1.5 on both sides
        // demand 3 mm between boxes.
        for (std::uint32_t a = 0; a < 6; ++a)
            for (std::uint32_t b = a + 1; b < 6; ++b)
                QVERIFY(!Around(Box(*form, a), kGap / 4).intersects(Around(Box(*form, b), kGap / 4)));
        form->UndoBtnClick();
        QCOMPARE(DocumentBytes(*form), before);
    }

    // Three selected boxes: the others stay where they are and are not
    // covered; the group's corner stays, or it goes beside them.
    void selectionLeavesTheRestInPlace()
    {
        HeapOfSix();
        // Box gives access to the box itself, so this moves it. It now stands where the arranged
        // group would spread, which forces the layout to take account of it.
        Box(*form, 4).x = 20; // right beside the heap now
        for (std::uint32_t i : {0u, 1u, 2u})
            Box(*form, i).selected = 1;
        form->PaintBox1Paint();
        // Copies, not references: a reference would follow the box and the comparison after the
        // layout could never fail.
        const TIdee far = Box(*form, 4), farther = Box(*form, 5), untouched = Box(*form, 3);
        QVERIFY(Menu().Arrange(TLayoutStyle::TopDown));
        QCOMPARE(Box(*form, 3).x, untouched.x);
        QCOMPARE(Box(*form, 3).y, untouched.y);
        QCOMPARE(Box(*form, 4).x, far.x);
        QCOMPARE(Box(*form, 5).y, farther.y);
        // No margin here, so the group may stand close to the other boxes but not cover any of
        // them.
        for (std::uint32_t inGroup : {0u, 1u, 2u})
            for (std::uint32_t outside : {3u, 4u, 5u})
                QVERIFY(!Around(Box(*form, inGroup), 0).intersects(Around(Box(*form, outside), 0)));
        // The selected boxes form the chain 0 -> 1 -> 2, so from top to bottom their y must grow
        // in that order.
        QVERIFY(Box(*form, 0).y < Box(*form, 1).y);
        QVERIFY(Box(*form, 1).y < Box(*form, 2).y);
    }

    // The radial layout has the current box in its middle.
    void radialAroundTheCurrentBox()
    {
        for (int i = 0; i < 5; ++i)
            AddBox(*form, u"Ast", 10, 10);
        // A star with box 2 as its hub. The hub is deliberately not the first box, so a layout
        // that took box 0 as root would fail.
        for (int i : {0, 1, 3, 4})
            AddLink(*form, 2, i, 2);
        form->PaintBox1Paint();
        // Editing a box makes it the current one; editing is ended again before the layout starts.
        form->EditIdee(2);
        form->EndEditing();
        QVERIFY(Menu().Arrange(TLayoutStyle::Radial));
        const auto centre = [&](std::uint32_t i) {
            return QPointF(Box(*form, i).x + Box(*form, i).width / 2, Box(*form, i).y + Box(*form, i).height / 2);
        };
        // The mean of all centres stands for the middle: four equal arms round the hub cancel out.
        // One millimetre is allowed for arms that are not exactly opposite.
        QPointF middle;
        for (std::uint32_t i = 0; i < 5; ++i)
            middle += centre(i) / 5;
        QVERIFY(QLineF(centre(2), middle).length() < 1);
    }

    // A chain drawn by hand with plain lines, laid out as a mind map
    // around its middle box: its neighbours on either side of it, the ends
    // outermost, all on one line (the first branch found goes right).
    void mindMapAroundTheCurrentBox()
    {
        for (const char16_t *text : {u"A", u"B", u"Mitte", u"D", u"E"})
            AddBox(*form, text, 10, 10);
        for (int i = 0; i < 4; ++i)
            AddLink(*form, i, i + 1, 0);
        form->PaintBox1Paint();
        form->EditIdee(2);
        form->EndEditing();
        QVERIFY(Menu().Arrange(TLayoutStyle::MindMap));
        std::vector<std::uint32_t> fromLeft{0, 1, 2, 3, 4};
        std::sort(fromLeft.begin(), fromLeft.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return Box(*form, a).x < Box(*form, b).x; });
        QStringList texts;
        for (const std::uint32_t i : fromLeft)
            texts << TextOf(Box(*form, i));
        QVERIFY2(texts.join(' ') == "A B Mitte D E" || texts.join(' ') == "E D Mitte B A", qPrintable(texts.join(' ')));
        for (std::uint32_t i = 0; i < 5; ++i)
            QCOMPARE(Box(*form, i).y + Box(*form, i).height / 2, Box(*form, 2).y + Box(*form, 2).height / 2);
    }

    // A ring too large for the view even at 10 % shows its middle, not
    // the empty corner of its square.
    void aLayoutTooLargeForTheViewShowsItsMiddle()
    {
        for (int i = 0; i < 800; ++i)
            AddBox(*form, u"Ein Ast mit Text", 10, 10);
        // 799 boxes hang directly on box 0, so the ring needs a very large circumference and the
        // root lies far from every corner of the layout.
        for (int i = 1; i < 800; ++i)
            AddLink(*form, 0, i, 2);
        form->PaintBox1Paint();
        form->EditIdee(0);
        form->EndEditing();
        QVERIFY(Menu().Arrange(TLayoutStyle::Radial));
        // Confirms that the diagram was zoomed out to the limit. Only then does the position of
        // the root in the view say anything about scrolling.
        QCOMPARE(form->Zoom(), 0.1);
        // The root's rectangle in view pixels at the current zoom and scroll position. All of it
        // must be visible, not just a corner.
        const QRect root = TMainForm::BoxPixels(Box(*form, 0), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        QVERIFY(form->PaintBox1->rect().contains(root));
    }

    void tooFewBoxesChangeNothing()
    {
        AddBox(*form, u"Allein", 10, 10);
        const std::string before = DocumentBytes(*form);
        QVERIFY(!Menu().Arrange(TLayoutStyle::Organic));
        QCOMPARE(DocumentBytes(*form), before);
        QCOMPARE(form->undos.Count(), 0u);
    }

    // Where a layout could take minutes the user is asked first; "Nein"
    // changes nothing.
    void askedBeforeAVeryLongLayout()
    {
        // A grid with 100 boxes to a row and one box left over in row 100. There are no links, so
        // the number of boxes alone brings up the question.
        for (int i = 0; i < 10001; ++i)
            AddBox(*form, u"Idee", (i % 100) * 2.0, (i / 100) * 2.0);
        form->PaintBox1Paint();
        const std::string before = DocumentBytes(*form);
        // The answer must be queued before Arrange, which shows the dialog and returns only after
        // it has been answered.
        TDialogScript::Push(mrNo);
        QVERIFY(!Menu().Arrange(TLayoutStyle::TopDown));
        QCOMPARE(TDialogScript::Log().back().text,
                 QStringLiteral("10001 Rahmen anzuordnen kann viele Minuten dauern. Trotzdem anordnen?"));
        QCOMPARE(DocumentBytes(*form), before);
    }

    // A large diagram runs under the progress dialog; "Abbrechen" leaves
    // every byte of the document as it was and no undo step.
    void stoppedLayoutLeavesTheDocument_data()
    {
        QTest::addColumn<TLayoutStyle>("style");
        for (const TLayoutStyle style : {TLayoutStyle::TopDown, TLayoutStyle::MindMap})
            QTest::newRow(StyleName(style)) << style;
    }

    void stoppedLayoutLeavesTheDocument()
    {
        QFETCH(TLayoutStyle, style);
        for (int i = 0; i < 1500; ++i) {
            AddBox(*form, u"Idee", (i % 40) * 2.0, (i / 40) * 2.0);
            if (i > 0)
                AddLink(*form, i / 2, i, 2);
        }
        form->PaintBox1Paint();
        const std::string before = DocumentBytes(*form);
        TProgress::CancelAfter(1);
        QVERIFY(!Menu().Arrange(style));
        QCOMPARE(DocumentBytes(*form), before);
        QCOMPARE(form->undos.Count(), 0u);
        QCOMPARE(TDialogScript::Log().back().text, QStringLiteral("Diagramm wird angeordnet ..."));
        // Not stopped, the same layout arrives.
        QVERIFY(Menu().Arrange(style));
        QVERIFY(DocumentBytes(*form) != before);
    }
};

// The test class is defined in this source file, so the code moc generates for it has to be
// included after the class.
QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
