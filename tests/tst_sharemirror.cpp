// Two copies of a diagram kept equal through their mirrors, with a small
// stand-in for the room between them that keeps what each batch says and
// hands the other copy the whole state of every box named, as the share
// helper does.

#include "OdxFile.h"
#include "TShareMirror.h"
#include "norvane.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

// The room: boxes and connections by id, as the Yjs document holds them.
struct TRoom
{
    std::map<TShareId, TSharedBox> boxes;
    // Keyed by the two ids in the order the batch gives them; the value is the arrows.
    std::map<std::pair<TShareId, TShareId>, std::int32_t> links;
    std::map<std::string, double> settings;

    // Takes a copy's batch; returns what the other copies receive.
    TShareBatch Take(const TShareBatch &batch)
    {
        TShareBatch out;
        for (const auto &change : batch.boxes) {
            if (!change.box) {
                boxes.erase(change.id);
            } else {
                // An unknown id gets a fresh box here, and then only the named parts are written
                // over. So when one copy moves a box and another types in it, the room ends with
                // both changes.
                TSharedBox &box = boxes[change.id];
                if (change.parts & TShareBatch::Place)
                    box.x = change.box->x, box.y = change.box->y;
                if (change.parts & TShareBatch::Text)
                    box.text = change.box->text;
                if (change.parts & TShareBatch::Style) {
                    box.linecolor = change.box->linecolor;
                    box.fillcolor = change.box->fillcolor;
                    box.font = change.box->font;
                }
            }
            // Looked up after the change, so what goes out is the box as the room now holds it,
            // with parts this batch did not mention. An erased box goes out without a state, as a
            // deletion.
            const auto kept = boxes.find(change.id);
            out.boxes.push_back({change.id, kept == boxes.end() ? std::nullopt : std::optional(kept->second)});
        }
        for (const auto &change : batch.links) {
            if (change.arrows)
                links[{change.a, change.b}] = *change.arrows;
            else
                links.erase({change.a, change.b});
            out.links.push_back(change);
        }
        if (batch.settings) {
            // Only the two settings that a step below alters are handed on. A step that alters
            // another one needs its entry here, or the copies will not end equal.
            out.settingValues = {{"Rand", batch.settings->Rand}, {"ShowPaper", batch.settings->ShowPaper ? 1 : 0}};
        }
        return out;
    }
};

// One copy: its document and its mirror.
struct TCopy
{
    explicit TCopy(std::uint32_t client)
        : mirror(client)
    {
    }
    // The destructor's body runs before the members are destroyed, so the records can still be
    // reached through the array.
    ~TCopy() { ReleaseAllIdeen(ideen); }

    int AddBox(double x, double y, std::u16string_view text)
    {
        // Adding may grow the block that holds the records, so callers are given the box's index
        // to keep and not a pointer.
        auto *box = static_cast<TIdee *>(ideen.Add());
        InitIdee(*box, TFont());
        AssignIdeeText(*box, text);
        box->x = x;
        box->y = y;
        box->linecolor = clBlack;
        box->fillcolor = clWhite;
        return int(ideen.Count()) - 1;
    }
    TIdee &Box(int index) { return *static_cast<TIdee *>(ideen.At(std::uint32_t(index))); }
    void Connect(int from, int to, int arrows)
    {
        // The ends are indices into `ideen`, not ids, which is why Delete has to renumber them.
        auto *link = static_cast<TLink *>(links.Add());
        *link = {from, to, arrows, 0, 0};
    }
    void Delete(int index)
    {
        std::vector<bool> gone(ideen.Count());
        gone[std::size_t(index)] = true;
        // Released first, while the index still finds the record.
        ReleaseIdee(Box(index));
        ideen.DeleteMarked(gone);
        std::vector<bool> goneLinks(links.Count());
        for (std::uint32_t i = 0; i < links.Count(); ++i) {
            auto *link = static_cast<TLink *>(links.At(i));
            // Marked by the old numbers, before the ends move down. With box 1 deleted, a
            // connection 0-2 becomes 0-1; looked at only afterwards, it would seem to hang on the
            // deleted box and go too.
            goneLinks[i] = link->nr1 == index || link->nr2 == index;
            link->nr1 -= link->nr1 > index;
            link->nr2 -= link->nr2 > index;
        }
        links.DeleteMarked(goneLinks);
    }
    // The whole project as one string, so a single comparison covers boxes, connections and
    // settings, and also the order they are written in.
    std::string Project() const { return SerializeOdx(ideen, links, settings); }

    // The arrays below take the addresses of these two pointers. Members are initialised in the
    // order they are declared, so placed after the arrays the pointers would be set to null once
    // the arrays were already built.
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TDynaArray ideen{sizeof(TIdee), &aidee};
    TDynaArray links{sizeof(TLink), &alink};
    TOdxSettings settings;
    TShareMirror mirror;
};

// Sends a copy's changes through the room to the other copy.
void Exchange(TRoom &room, TCopy &from, TCopy &to)
{
    const TShareBatch out = from.mirror.Changes(from.ideen, from.links, from.settings);
    // Brings the receiving mirror level with its own document before it applies anything. The
    // result is dropped, so changes made in `to` would never reach the room: use this only when
    // `from` alone has changed.
    to.mirror.Changes(to.ideen, to.links, to.settings);
    to.mirror.Apply(room.Take(out), to.ideen, to.links, to.settings);
}

using TStep = std::function<void(TCopy &a, TCopy &b, TRoom &room)>;

} // namespace

// Lets QTest carry a std::function in a data column. The macro specialises a template of Qt's, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TStep)

class tst_sharemirror : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesEndEqual_data();
    void copiesEndEqual();
    void pastedCopyGetsAnIdOfItsOwn();
    void loneSurrogateIsSharedAsReplacement();
    void connectionToDeletedBoxIsNotShown();
    void batchNamesOnlyWhatChanged();
};

void tst_sharemirror::copiesEndEqual_data()
{
    QTest::addColumn<TStep>("step");
    // Both counts are those after the step. Every row starts from two boxes and one connection, so
    // a new box makes 3 and 1.
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("links");
    QTest::newRow("a new box") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        a.AddBox(10, 20, u"Neu");
        Exchange(room, a, b);
    }) << 3 << 1;
    QTest::newRow("typed") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        AssignIdeeText(a.Box(0), u"Küche");
        Exchange(room, a, b);
    }) << 2 << 1;
    QTest::newRow("moved") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        a.Box(1).x = 99.5;
        Exchange(room, a, b);
    }) << 2 << 1;
    QTest::newRow("restyled") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        a.Box(1).fillcolor = 0x0000FF;
        TFont font;
        font.Name = u"Arial";
        font.SetSize(14);
        font.Style = fsBold;
        AssignIdeeFont(a.Box(1), font);
        Exchange(room, a, b);
    }) << 2 << 1;
    // Box 0 is an end of the only connection, so one box and no connection remain.
    QTest::newRow("deleted with its connection") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        a.Delete(0);
        Exchange(room, a, b);
    }) << 1 << 0;
    QTest::newRow("connected from the later box") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        // The new box has index 2, so this connection runs from a later box to an earlier one,
        // against the order of the ids. Both copies must still write it alike.
        const int c = a.AddBox(0, 50, u"C");
        a.Connect(c, 0, 2); // a head at box 0, the one of the lower id
        Exchange(room, a, b);
    }) << 3 << 2;
    QTest::newRow("boxes made in both before either heard") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        a.AddBox(1, 1, u"von A");
        b.AddBox(2, 2, u"von B");
        // Both batches are taken before either is applied, so neither copy can know of the other's
        // box when it gives its own an id.
        const TShareBatch fromA = a.mirror.Changes(a.ideen, a.links, a.settings);
        const TShareBatch fromB = b.mirror.Changes(b.ideen, b.links, b.settings);
        // Each copy already holds its own new box when the other's arrives. As the projects are
        // compared as text, both must still settle on the same order of boxes.
        b.mirror.Apply(room.Take(fromA), b.ideen, b.links, b.settings);
        a.mirror.Apply(room.Take(fromB), a.ideen, a.links, a.settings);
    }) << 4 << 1;
    QTest::newRow("settings") << TStep([](TCopy &a, TCopy &b, TRoom &room) {
        a.settings.Rand = 3.5;
        a.settings.ShowPaper = false;
        Exchange(room, a, b);
    }) << 2 << 1;
}

void tst_sharemirror::copiesEndEqual()
{
    QFETCH(TStep, step);
    QFETCH(int, boxes);
    QFETCH(int, links);
    TRoom room;
    // The copies get different client numbers, as two running programs would; the row with boxes
    // made in both relies on their ids not meeting.
    TCopy a(7), b(9);
    a.AddBox(0, 0, u"Idee");
    a.AddBox(40, 0, u"Plan");
    a.Connect(0, 1, 1);
    // Worked from the inside out: Adopt yields a's whole document as a batch, the room keeps it,
    // and b, still empty, builds its document from what the room hands on.
    b.mirror.Apply(room.Take(a.mirror.Adopt(a.ideen, a.links, a.settings)), b.ideen, b.links, b.settings);
    QCOMPARE(b.Project(), a.Project());

    step(a, b, room);
    // What each copy would send now is nothing: both are where the room is.
    QVERIFY(a.mirror.Changes(a.ideen, a.links, a.settings).Empty());
    // What Apply wrote into b must not count as a change of b's own, or the copies would send the
    // same edit back and forth.
    QVERIFY(b.mirror.Changes(b.ideen, b.links, b.settings).Empty());
    QCOMPARE(int(a.ideen.Count()), boxes);
    QCOMPARE(int(a.links.Count()), links);
    QCOMPARE(b.Project(), a.Project());
}

void tst_sharemirror::pastedCopyGetsAnIdOfItsOwn()
{
    TRoom room;
    TCopy a(7), b(9);
    a.AddBox(0, 0, u"Original");
    b.mirror.Apply(room.Take(a.mirror.Adopt(a.ideen, a.links, a.settings)), b.ideen, b.links, b.settings);
    // A paste appends a copy of the record, its tag and all.
    const TIdee original = a.Box(0);
    // The original was copied by value above, since adding a box may move the records and leave a
    // reference to them dangling.
    const int copy = a.AddBox(5, 5, u"Original");
    // Now two records carry the same tag. A mirror that went by the tag alone would take them for
    // one box, and b would end with a single one.
    a.Box(copy).shareTag = original.shareTag;
    Exchange(room, a, b);
    QCOMPARE(b.ideen.Count(), 2u);
    // Asked only after the exchange, because it is Changes that meets the new record and gives it
    // an id.
    QVERIFY(a.mirror.IdAt(0) != a.mirror.IdAt(1));
    QCOMPARE(b.Project(), a.Project());
}

void tst_sharemirror::loneSurrogateIsSharedAsReplacement()
{
    TRoom room;
    TCopy a(7), b(9);
    b.mirror.Apply(room.Take(a.mirror.Adopt(a.ideen, a.links, a.settings)), b.ideen, b.links, b.settings);
    // The closing 0 is needed: the text is passed on as a pointer, and its length is found by
    // looking for the terminator.
    const char16_t broken[] = {u'A', char16_t(0xD800), u'B', 0};
    a.AddBox(0, 0, broken);
    Exchange(room, a, b);
    // The sender's own box is mended too. Were only the shared text changed, a would keep the
    // broken unit and the two projects would differ.
    QCOMPARE(IdeeText(a.Box(0)), std::u16string_view(u"A\uFFFDB"));
    QCOMPARE(b.Project(), a.Project());
}

void tst_sharemirror::connectionToDeletedBoxIsNotShown()
{
    TRoom room;
    TCopy a(7), b(9);
    a.AddBox(0, 0, u"X");
    a.AddBox(40, 0, u"Y");
    b.mirror.Apply(room.Take(a.mirror.Adopt(a.ideen, a.links, a.settings)), b.ideen, b.links, b.settings);
    // A connects X and Y while B deletes Y; each hears the other afterwards.
    a.Connect(0, 1, 2);
    b.Delete(1);
    // Both batches are made before either copy hears anything, which is what makes the two edits
    // cross.
    const TShareBatch fromA = a.mirror.Changes(a.ideen, a.links, a.settings);
    const TShareBatch fromB = b.mirror.Changes(b.ideen, b.links, b.settings);
    // The order counts: a's connection reaches the room while Y is still there, and the deletion
    // follows. So b hears of a connection to a box it no longer has, and a hears that a box it has
    // just connected is gone.
    const TShareBatch toB = room.Take(fromA);
    const TShareBatch toA = room.Take(fromB);
    b.mirror.Apply(toB, b.ideen, b.links, b.settings);
    a.mirror.Apply(toA, a.ideen, a.links, a.settings);
    QCOMPARE(a.ideen.Count(), 1u);
    QCOMPARE(a.links.Count(), 0u);
    QCOMPARE(b.Project(), a.Project());
}

void tst_sharemirror::batchNamesOnlyWhatChanged()
{
    TRoom room;
    TCopy a(7), b(9);
    for (int i = 0; i < 200; ++i)
        a.AddBox(i, 0, u"Box");
    // Here Adopt only sets the state that later changes are measured against; its batch is not
    // needed.
    a.mirror.Adopt(a.ideen, a.links, a.settings);
    a.Box(150).y = 12;
    const TShareBatch batch = a.mirror.Changes(a.ideen, a.links, a.settings);
    QCOMPARE(batch.boxes.size(), std::size_t(1));
    QCOMPARE(batch.boxes[0].id, a.mirror.IdAt(150));
    // Place covers x and y together, so moving box 150 from y 0 to 12 names that part alone and
    // neither text nor style.
    QCOMPARE(int(batch.boxes[0].parts), int(TShareBatch::Place));
    QVERIFY(batch.links.empty() && !batch.settings);
}

QTEST_APPLESS_MAIN(tst_sharemirror)
#include "tst_sharemirror.moc"
