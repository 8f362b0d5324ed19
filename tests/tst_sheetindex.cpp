// The sheet's index against a plain look through every box and connection:
// whatever it answers must hold every rectangle the look finds, on random
// documents with overlaps, far-off, broken and very wide boxes, and it must
// follow every kind of change the document's arrays see.

#include "Idee.h"
#include "IndexedNavigation.h"
#include "TSheetIndex.h"
#include "norvane.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TRect
{
    double x1, y1, x2, y2;
};

enum class TKind { Crowded, FarAndBroken, Wide, Rows };

// Plain records: the index reads only places, sizes, selections and ends.
struct TDocument
{
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TDynaArray ideen{sizeof(TIdee), &aidee};
    TDynaArray links{sizeof(TLink), &alink};

    TIdee &Box(std::uint32_t i) { return *static_cast<TIdee *>(ideen.At(i)); }
    const TIdee &BoxToRead(std::uint32_t i) const { return *static_cast<const TIdee *>(ideen.At(i)); }
    TLink &Link(std::uint32_t i) { return *static_cast<TLink *>(links.At(i)); }
    const TLink &LinkToRead(std::uint32_t i) const { return *static_cast<const TLink *>(links.At(i)); }

    void AddBox(double x, double y, double width, double height, bool selected)
    {
        Place(*static_cast<TIdee *>(ideen.Add()), x, y, width, height, selected);
    }
    static void Place(TIdee &idee, double x, double y, double width, double height, bool selected)
    {
        idee.x = x;
        idee.y = y;
        idee.width = width;
        idee.height = height;
        idee.selected = selected;
    }
    void AddLink(std::int32_t a, std::int32_t b) { Join(*static_cast<TLink *>(links.Add()), a, b); }
    static void Join(TLink &link, std::int32_t a, std::int32_t b)
    {
        link.nr1 = a;
        link.nr2 = b;
    }
};

// Made at once: a million records added one by one would grow the block
// ten thousand times.
void Fill(TDocument &doc, TKind kind, int boxes, std::mt19937 &random)
{
    auto *box = static_cast<TIdee *>(doc.ideen.AddRecords(std::uint32_t(boxes)));
    auto *link = static_cast<TLink *>(doc.links.AddRecords(std::uint32_t(boxes)));
    std::uniform_real_distribution<double> place(-100, 600);
    std::uniform_real_distribution<double> size(0, 40);
    for (int i = 0; i < boxes; ++i) {
        double x = place(random), y = place(random), w = size(random), h = size(random) / 4;
        switch (kind) {
        case TKind::Crowded:
            break;
        case TKind::FarAndBroken:
            if (i % 7 == 0)
                x = i % 2 ? std::nan("") : 5e7;
            if (i % 11 == 0)
                y = -3e6;
            if (i % 13 == 0)
                w = std::nan("");
            if (i % 17 == 0)
                h = -5; // a size no paint measures
            break;
        case TKind::Wide:
            if (i % 5 == 0)
                w = 9000;
            break;
        case TKind::Rows:
            x = (i % 100) * 40.0;
            y = (i / 100) * 12.0;
            w = 25;
            h = 8;
            break;
        }
        TDocument::Place(box[i], x, y, w, h, random() % 4 == 0);
    }
    for (int i = 0; i < boxes; ++i) {
        if (kind == TKind::Rows)
            TDocument::Join(link[i], i, (i + 1) % boxes);
        else
            TDocument::Join(link[i], std::int32_t(random() % unsigned(boxes)), std::int32_t(random() % unsigned(boxes)));
    }
}

// The look through everything: a rectangle meets the area unless it lies
// wholly beside it; one that is not made of numbers may meet anything.
bool Meets(const TRect &r, const TRect &area)
{
    return !(r.x2 < area.x1 || r.x1 > area.x2 || r.y2 < area.y1 || r.y1 > area.y2);
}

TRect BoxRect(const TIdee &idee)
{
    return {idee.x, idee.y, idee.x + idee.width, idee.y + idee.height};
}

TRect SpanRect(const TDocument &doc, const TLink &link)
{
    const TIdee &a = doc.BoxToRead(std::uint32_t(link.nr1));
    const TIdee &b = doc.BoxToRead(std::uint32_t(link.nr2));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x + a.width, b.x + b.width),
            std::max(a.y + a.height, b.y + b.height)};
}

// Every rectangle that meets `area` is among the ids the grid gives, which
// come sorted and once each. Returns whether the grid answered at all.
bool AnswersHoldTheLook(const TSpatialGrid &grid, const TRect &area, std::uint32_t count,
                        const std::function<TRect(std::uint32_t)> &rect)
{
    std::vector<std::uint32_t> ids;
    if (!grid.Query(area.x1, area.y1, area.x2, area.y2, ids))
        return false;
    if (!std::is_sorted(ids.begin(), ids.end()) || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        throw std::runtime_error("unsorted answer");
    for (std::uint32_t i = 0; i < count; ++i)
        if (Meets(rect(i), area) && !std::binary_search(ids.begin(), ids.end(), i))
            throw std::runtime_error("rectangle " + std::to_string(i) + " missed");
    return true;
}

TRect RandomArea(std::mt19937 &random, double spread)
{
    std::uniform_real_distribution<double> corner(-200, spread);
    std::uniform_real_distribution<double> extent(0, 300);
    const double x = corner(random), y = corner(random);
    const bool point = random() % 2 == 0;
    return {x, y, x + (point ? 1 : extent(random)), y + (point ? 1 : extent(random))};
}

std::vector<TNavBox> NavBoxes(const TDocument &doc)
{
    std::vector<TNavBox> boxes;
    for (std::uint32_t i = 0; i < doc.ideen.Count(); ++i) {
        const TIdee &idee = doc.BoxToRead(i);
        boxes.push_back({idee.x, idee.y, idee.width, idee.height});
    }
    return boxes;
}

// Tab and Alt+arrow from random boxes (and from none) answer as the look
// through all boxes does.
void CheckNavigation(TDocument &doc, const TSheetIndex &index, std::mt19937 &random, int steps)
{
    const std::vector<TNavBox> boxes = NavBoxes(doc);
    const int count = int(boxes.size());
    for (int step = 0; step < steps; ++step) {
        const int from = step == 0 ? -1 : int(random() % unsigned(count));
        const bool backwards = step % 2;
        QCOMPARE(NextInReadingOrder(index, from, backwards), NextInReadingOrder(boxes, from, backwards));
        const auto direction = TNavDirection(step % 4);
        QCOMPARE(NearestInDirection(index, doc.ideen, from, direction), NearestInDirection(boxes, from, direction));
    }
}

void Check(TDocument &doc, TSheetIndex &index, std::mt19937 &random, int queries, double spread)
{
    index.Update(doc.ideen, doc.links);
    QVERIFY(index.Holds(doc.ideen, doc.links));
    int answered = 0;
    for (int q = 0; q < queries; ++q) {
        const TRect area = RandomArea(random, spread);
        answered += AnswersHoldTheLook(index.Boxes(), area, doc.ideen.Count(),
                                       [&](std::uint32_t i) { return BoxRect(doc.BoxToRead(i)); });
        AnswersHoldTheLook(index.Links(), area, doc.links.Count(),
                           [&](std::uint32_t k) { return SpanRect(doc, doc.LinkToRead(k)); });
    }
    // The fixture asks what the grid answers, not only what it leaves to the walk.
    QVERIFY(answered > 0);
    CheckNavigation(doc, index, random, queries / 10 + 2);
}

// Changed boxes are shared out among threads from this many on, while it lives.
class TThreadsFrom
{
public:
    explicit TThreadsFrom(std::size_t least) : before(TSheetIndex::leastPerThread)
    {
        TSheetIndex::leastPerThread = least;
    }
    ~TThreadsFrom() { TSheetIndex::leastPerThread = before; }

private:
    std::size_t before;
};

} // namespace

Q_DECLARE_METATYPE(TKind)
Q_DECLARE_METATYPE(TNavDirection)
Q_DECLARE_METATYPE(std::vector<TNavBox>)

class TstSheetIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersHoldEveryMeetingRectangle_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<int>("boxes");
        QTest::newRow("crowded, seed 1") << 1u << TKind::Crowded << 5000;
        QTest::newRow("crowded, seed 2") << 2u << TKind::Crowded << 5000;
        QTest::newRow("far off and broken") << 3u << TKind::FarAndBroken << 5000;
        QTest::newRow("wider than the cells allow") << 4u << TKind::Wide << 3000;
        QTest::newRow("a million boxes in rows") << 5u << TKind::Rows << 1000000;
    }

    // Alt+arrow: the next box of the row (or column) where it has one, else
    // the nearest within 45 degrees. Wide boxes in rows close together had
    // led Alt+Left three rows up, whose centre was nearer.
    void altArrowKeepsToTheRow_data()
    {
        QTest::addColumn<std::vector<TNavBox>>("boxes");
        QTest::addColumn<int>("from");
        QTest::addColumn<TNavDirection>("direction");
        QTest::addColumn<int>("expected");
        // Three rows of three boxes 60 x 8 mm, 70 mm apart across, 12 down.
        std::vector<TNavBox> rows;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                rows.push_back({70.0 * column, 12.0 * row, 60, 8});
        // The last row starts a little further right: its boxes are aslant.
        for (int column = 0; column < 3; ++column)
            rows.push_back({70.0 * column + 40, 36, 60, 8});
        QTest::newRow("row: left") << rows << 8 << TNavDirection::Left << 7;
        QTest::newRow("row: right") << rows << 6 << TNavDirection::Right << 7;
        QTest::newRow("row: left of the shifted row") << rows << 11 << TNavDirection::Left << 10;
        QTest::newRow("row: none further left, the nearest aslant") << rows << 9 << TNavDirection::Left << 6;
        QTest::newRow("column: down") << rows << 1 << TNavDirection::Down << 4;
        QTest::newRow("column: up") << rows << 7 << TNavDirection::Up << 4;
        // Tall narrow boxes side by side: a column's next box far below
        // wins over one nearer aslant.
        const std::vector<TNavBox> columns{{0, 0, 8, 60}, {0, 200, 8, 60}, {12, 40, 8, 60}};
        QTest::newRow("column: far below rather than near aslant") << columns << 0 << TNavDirection::Down << 1;
        // Scattered boxes sharing no row: the nearest centre within 45 degrees.
        const std::vector<TNavBox> scattered{{0, 0, 10, 5}, {30, 20, 10, 5}, {20, -28, 10, 5}, {-50, 10, 10, 5}};
        QTest::newRow("scattered: right, the nearer aslant") << scattered << 0 << TNavDirection::Right << 1;
        QTest::newRow("scattered: up, within 45 degrees") << scattered << 0 << TNavDirection::Up << 2;
        QTest::newRow("scattered: left") << scattered << 0 << TNavDirection::Left << 3;
        QTest::newRow("scattered: nothing below within 45 degrees") << scattered << 3 << TNavDirection::Down << -1;
    }

    void altArrowKeepsToTheRow()
    {
        QFETCH(std::vector<TNavBox>, boxes);
        QFETCH(int, from);
        QFETCH(TNavDirection, direction);
        QFETCH(int, expected);
        QCOMPARE(NearestInDirection(boxes, from, direction), expected);
        TDocument doc;
        for (const TNavBox &box : boxes)
            doc.AddBox(box.x, box.y, box.width, box.height, false);
        TSheetIndex index;
        index.Update(doc.ideen, doc.links);
        QCOMPARE(NearestInDirection(index, doc.ideen, from, direction), expected);
    }

    void answersHoldEveryMeetingRectangle()
    {
        QFETCH(unsigned, seed);
        QFETCH(TKind, kind);
        QFETCH(int, boxes);
        std::mt19937 random(seed);
        TDocument doc;
        Fill(doc, kind, boxes, random);
        TSheetIndex index;
        Check(doc, index, random, boxes >= 1000000 ? 20 : 200, kind == TKind::Rows ? 4000 : 600);
    }

    // Each kind of change, then the index brought up again: it says what the
    // records say, and its answers still hold the look's.
    void followsEveryChange_data()
    {
        using TStep = std::function<void(TDocument &, std::mt19937 &)>;
        QTest::addColumn<TStep>("step");
        QTest::addColumn<std::size_t>("leastPerThread");
        std::vector<std::pair<const char *, TStep>> steps;
        steps.emplace_back("move a box", TStep([](TDocument &doc, std::mt19937 &r) {
            TIdee &idee = doc.Box(r() % doc.ideen.Count());
            idee.x += 150;
            idee.y -= 70;
        }));
        steps.emplace_back("widen a box", TStep([](TDocument &doc, std::mt19937 &r) {
            doc.Box(r() % doc.ideen.Count()).width = 500;
        }));
        steps.emplace_back("a box far off", TStep([](TDocument &doc, std::mt19937 &r) {
            doc.Box(r() % doc.ideen.Count()).x = std::nan("");
        }));
        steps.emplace_back("select, deselect", TStep([](TDocument &doc, std::mt19937 &r) {
            doc.Box(r() % doc.ideen.Count()).selected ^= 1;
        }));
        steps.emplace_back("add a box and its connection", TStep([](TDocument &doc, std::mt19937 &r) {
            doc.AddBox(double(r() % 500), double(r() % 500), 30, 8, true);
            doc.AddLink(std::int32_t(doc.ideen.Count() - 1), std::int32_t(r() % doc.ideen.Count()));
        }));
        steps.emplace_back("paste many boxes", TStep([](TDocument &doc, std::mt19937 &r) {
            const std::uint32_t from = r() % doc.ideen.Count();
            for (int k = 0; k < 100; ++k) // more than are filed one by one
                doc.AddBox(double(r() % 700), k % 7 == 0 ? doc.Box(from).y : double(r() % 700), 30, 8, true);
        }));
        steps.emplace_back("re-point a connection", TStep([](TDocument &doc, std::mt19937 &r) {
            doc.Link(r() % doc.links.Count()).nr2 = std::int32_t(r() % doc.ideen.Count());
        }));
        steps.emplace_back("delete boxes, renumber", TStep([](TDocument &doc, std::mt19937 &r) {
            // The last boxes go, and connections to them are pointed elsewhere.
            std::vector<bool> gone(doc.ideen.Count());
            for (std::size_t i = gone.size() - 5; i < gone.size(); ++i)
                gone[i] = r() % 2;
            doc.ideen.DeleteMarked(gone);
            for (std::uint32_t k = 0; k < doc.links.Count(); ++k) {
                const TLink &link = doc.LinkToRead(k);
                if (std::uint32_t(std::max(link.nr1, link.nr2)) >= doc.ideen.Count())
                    doc.Link(k).nr1 = doc.Link(k).nr2 = 0;
            }
        }));
        steps.emplace_back("exchange two boxes", TStep([](TDocument &doc, std::mt19937 &r) {
            doc.ideen.Change(std::int32_t(r() % doc.ideen.Count()), std::int32_t(r() % doc.ideen.Count()));
        }));
        steps.emplace_back("a whole other document", TStep([](TDocument &doc, std::mt19937 &r) {
            TDocument other;
            Fill(other, TKind::Crowded, 700, r);
            doc.ideen.SwapContents(other.ideen);
            doc.links.SwapContents(other.links);
        }));
        steps.emplace_back("written through a pointer taken a paint before", TStep([](TDocument &doc, std::mt19937 &r) {
            TIdee &idee = doc.Box(r() % doc.ideen.Count());
            doc.ideen.EndGeneration();
            idee.y += 300;
        }));
        // Each once as one thread looks, and once with the changed boxes
        // shared out among threads.
        for (const auto &[name, step] : steps) {
            QTest::newRow(name) << step << TSheetIndex::leastPerThread;
            QTest::newRow((std::string(name) + ", on threads").c_str()) << step << std::size_t(4);
        }
    }

    void followsEveryChange()
    {
        using TStep = std::function<void(TDocument &, std::mt19937 &)>;
        QFETCH(TStep, step);
        QFETCH(std::size_t, leastPerThread);
        const TThreadsFrom threads(leastPerThread);
        std::mt19937 random(7);
        TDocument doc;
        Fill(doc, TKind::Crowded, 1000, random);
        TSheetIndex index;
        index.Update(doc.ideen, doc.links);
        for (int round = 0; round < 30; ++round) {
            step(doc, random);
            Check(doc, index, random, 5, 600);
            // A paint between some of the rounds ends the marks' generation.
            if (round % 3 == 0) {
                doc.ideen.EndGeneration();
                doc.links.EndGeneration();
            }
        }
    }
};

QTEST_MAIN(TstSheetIndex)
#include "tst_sheetindex.moc"
