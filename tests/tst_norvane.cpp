/*
 * Exercises TDynaArray, an untyped array of fixed-size records that keeps a cursor and writes the
 * address of the current record into a variable of its owner. The tests fill arrays with numbered
 * records, carry out one operation and check contents, cursor, owner variable and block size
 * together. Others cover the change marks, which tell by generation which blocks of records may
 * have been altered, and the behaviour when memory is refused. Allocator and error handler are set
 * on the class, so the tests that replace them put the defaults back.
 */
#include "norvane.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// A record of odd size, so that index arithmetic errors show.
struct Rec
{
    // Its alignment rounds the seven bytes of data up to a sizeof(Rec) of 8 on the usual
    // platforms, so 100 records take 800 bytes.
    std::int32_t value;
    char pad[3];
};

using TArrayStep = std::function<void(TDynaArray &)>;
// Makes the type usable as a column of test data, so that a row can carry the operation to be run.
Q_DECLARE_METATYPE(TArrayStep)
using TRange = std::pair<int, int>;
// The alias is needed here: the comma in std::pair<int, int> would split the macro's argument in
// two.
Q_DECLARE_METATYPE(TRange)

class TstNorvane : public QObject
{
    Q_OBJECT

    Rec *current = nullptr;

    // Uses the non-const At, which counts as handing the record out for writing. Calling it after
    // `since` is taken in changeMarks would mark blocks as changed.
    static Rec *RecAt(TDynaArray &a, std::uint32_t i) { return static_cast<Rec *>(a.At(i)); }
    // Numbers the records from 1, so a freshly zeroed record, with value 0, stands out among them.
    // The result of Add is not checked, so the allocator must be working.
    static void Fill(TDynaArray &a, int n)
    {
        for (int i = 0; i < n; ++i)
            static_cast<Rec *>(a.Add())->value = i + 1;
    }
    // Compares raw bytes, including the padding at the end of the record, so it shows that the
    // whole slot was cleared and not only its named fields.
    static bool AllZero(const Rec *r)
    {
        static const Rec zero{};
        return std::memcmp(r, &zero, sizeof(Rec)) == 0;
    }

private Q_SLOTS:
    // A marker address that is never dereferenced. It lets a test tell an owner variable that was
    // left alone from one that was set to null.
    void init() { current = reinterpret_cast<Rec *>(0x1); }

    void newArrayIsEmptyAndLeavesOwnerAlone()
    {
        TDynaArray a(sizeof(Rec), &current);
        QCOMPARE(a.Count(), 0u);
        QCOMPARE(a.ObjNr(), -1);
        // On an empty array First has no record to point to and must leave the owner variable as
        // it is; both ways of walking then end at once.
        a.First();
        QVERIFY(!a.WhileNext());
        QVERIFY(!a.Next());
        QCOMPARE(current, reinterpret_cast<Rec *>(0x1));
    }

    void firstAddIsZeroedAndCurrent()
    {
        TDynaArray a(sizeof(Rec), &current);
        Rec *r = static_cast<Rec *>(a.Add());
        QVERIFY(AllZero(r));
        QCOMPARE(current, r);
        QCOMPARE(a.ObjNr(), 0);
        // The first record already brings a block for 100, so the next 99 additions need no new
        // memory.
        QCOMPARE(a.MemSize(), 100u * sizeof(Rec));
    }

    void growsAndShrinksInStepsOfHundred()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 100);
        QCOMPARE(a.MemSize(), 100u * sizeof(Rec));
        // Record 101 no longer fits and the block grows to 200. The values are checked afterwards
        // because growing may move the block.
        Rec *r = static_cast<Rec *>(a.Add());
        QCOMPARE(a.MemSize(), 200u * sizeof(Rec));
        QVERIFY(AllZero(r));
        for (std::uint32_t i = 0; i < 100; ++i)
            QCOMPARE(RecAt(a, i)->value, int(i + 1));

        // Back at 100 records the second hundred is given up at once, and the records that stay
        // must survive that move too.
        a.Delete(100);
        QCOMPARE(a.Count(), 100u);
        QCOMPARE(a.MemSize(), 100u * sizeof(Rec));
        for (std::uint32_t i = 0; i < 100; ++i)
            QCOMPARE(RecAt(a, i)->value, int(i + 1));
    }

    // Many records deleted in one pass: the others keep their order, the
    // block shrinks once to the hundreds left, and is zero beyond them.
    // After 10,000 records (625 blocks, more than one group of blocks) and
    // two ended generations, one step: which records count as changed.
    void changeMarks_data()
    {
        QTest::addColumn<TArrayStep>("step");
        QTest::addColumn<QList<TRange>>("changed");
        QTest::addColumn<QList<TRange>>("unchanged");
        const auto all = TRange{0, 10000};
        // as_const selects the reading form of At, which leaves no mark. The same access without
        // it marks the block, as the next row shows.
        QTest::newRow("read only") << TArrayStep([](TDynaArray &a) { (void)std::as_const(a).At(5000); })
                                   << QList<TRange>{} << QList<TRange>{all};
        // Marks cover blocks of 16 records: 5000 / 16 is 312 and a remainder, so the block runs
        // from 4992 up to 5008. A range counts as changed if it touches a marked block, hence also
        // {5000, 5001} and the whole array.
        QTest::newRow("handed out for writing")
            << TArrayStep([](TDynaArray &a) { (void)a.At(5000); }) << QList<TRange>{{5000, 5001}, {4992, 5008}, all}
            << QList<TRange>{{0, 4992}, {5008, 10000}};
        QTest::newRow("made current") << TArrayStep([](TDynaArray &a) { a.GetObject(7); })
                                      << QList<TRange>{{0, 16}, {0, 4096}} << QList<TRange>{{16, 10000}};
        // Putting the cursor on record 20 marks its block, 16 to 32, because the current record
        // can be written through the owner variable.
        QTest::newRow("cursor put back")
            << TArrayStep([](TDynaArray &a) { a.SetCursor(20, a.Current()); }) << QList<TRange>{{16, 32}}
            << QList<TRange>{{0, 16}, {32, 10000}};
        // 10,000 is exactly 625 blocks of 16, so the new record opens a block of its own and the
        // old records stay unmarked.
        QTest::newRow("added") << TArrayStep([](TDynaArray &a) { a.Add(); }) << QList<TRange>{{10000, 10001}}
                               << QList<TRange>{{0, 10000}};
        QTest::newRow("added at once") << TArrayStep([](TDynaArray &a) { a.AddRecords(300); })
                                       << QList<TRange>{{10000, 10300}} << QList<TRange>{{0, 10000}};
        // The records from 9000 on move up by one, so everything behind the insertion changes.
        // Those before 8992, where the block of 9000 starts, must not.
        QTest::newRow("inserted") << TArrayStep([](TDynaArray &a) { a.Insert(9000); })
                                  << QList<TRange>{{9000, 9001}, {10000, 10001}} << QList<TRange>{{0, 8992}};
        QTest::newRow("deleted") << TArrayStep([](TDynaArray &a) { a.Delete(9000); })
                                 << QList<TRange>{{8992, 9008}, {9984, 9999}} << QList<TRange>{{0, 8992}};
        // Records move from the first deleted one onwards: 4100 lies in the block starting at
        // 4096. Two records go, so the last block now ends at 9998.
        QTest::newRow("deleted at once") << TArrayStep([](TDynaArray &a) {
            std::vector<bool> gone(a.Count(), false);
            gone[4100] = gone[9000] = true;
            a.DeleteMarked(gone);
        }) << QList<TRange>{{4096, 4112}, {9984, 9998}} << QList<TRange>{{0, 4096}};
        QTest::newRow("exchanged") << TArrayStep([](TDynaArray &a) { a.Change(3, 9999); })
                                   << QList<TRange>{{0, 16}, {9984, 10000}} << QList<TRange>{{16, 9984}};
        // Both arrays hold the same values, yet the swap has to count as a change: the marks
        // follow the records' storage and not a comparison of contents. No owner variable is given
        // to the second array, which takes the old records with it when the step ends.
        QTest::newRow("contents swapped") << TArrayStep([](TDynaArray &a) {
            TDynaArray other(sizeof(Rec), nullptr);
            Fill(other, 10000);
            a.SwapContents(other);
        }) << QList<TRange>{{0, 16}, {9984, 10000}} << QList<TRange>{};
    }

    void changeMarks()
    {
        QFETCH(TArrayStep, step);
        QFETCH(QList<TRange>, changed);
        QFETCH(QList<TRange>, unchanged);
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 10000);
        a.EndGeneration();
        a.EndGeneration();
        // Taken after the fill has been closed off by two ended generations, so the records start
        // as unchanged and a mark found later comes from the step.
        const std::uint64_t since = a.Generation();
        QVERIFY(a.UnchangedSince(0, 10000, since));
        step(a);
        for (const TRange &range : changed)
            QVERIFY2(!a.UnchangedSince(std::uint32_t(range.first), std::uint32_t(range.second), since),
                     qPrintable(QStringLiteral("%1..%2").arg(range.first).arg(range.second)));
        for (const TRange &range : unchanged)
            QVERIFY2(a.UnchangedSince(std::uint32_t(range.first), std::uint32_t(range.second), since),
                     qPrintable(QStringLiteral("%1..%2").arg(range.first).arg(range.second)));
        // Walking the changed records lands on exactly the changed blocks.
        for (std::uint32_t first = 0; first < a.Count(); first += TDynaArray::kChangeBlock) {
            const std::uint32_t end = std::min(a.Count(), first + TDynaArray::kChangeBlock);
            // NextChanged gives back its own starting point exactly when the block there has
            // changed, so asking at each block start compares it with UnchangedSince block by
            // block. min cuts off the last block, which may be partly filled.
            QCOMPARE(a.NextChanged(first, since) == first, !a.UnchangedSince(first, end, since));
            QVERIFY(a.NextChanged(first, since) >= first);
        }
        // What was handed out before `since` began is known changed, and a
        // generation of 0 knows nothing.
        QVERIFY(!a.UnchangedSince(0, 10000, since - 2));
        QVERIFY(!a.UnchangedSince(0, 1, 0));
        QCOMPARE(a.NextChanged(0, 0), 0u);
    }

    void arraysHaveTheirOwnIdentity()
    {
        TDynaArray a(sizeof(Rec), nullptr), b(sizeof(Rec), nullptr);
        // Two arrays of the same kind and both empty must still be told apart, so the identity
        // cannot be derived from size or contents.
        QVERIFY(a.Identity() != b.Identity());
    }

    void deleteMarked_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("gone");
        QTest::addColumn<QList<int>>("left"); // values, 1-based
        QTest::newRow("none") << 3 << QList<int>{} << QList<int>{1, 2, 3};
        QTest::newRow("first and last") << 4 << QList<int>{0, 3} << QList<int>{2, 3};
        QTest::newRow("all") << 3 << QList<int>{0, 1, 2} << QList<int>{};
        // The records at odd indexes go and those at even ones stay. As values are index + 1, what
        // is left reads 1, 3, 5 up to 249, 125 records.
        QList<int> odd, evenValues;
        for (int i = 0; i < 250; ++i)
            if (i % 2)
                odd << i;
            else
                evenValues << i + 1;
        QTest::newRow("every other of 250") << 250 << odd << evenValues;
    }

    void deleteMarked()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, gone);
        QFETCH(QList<int>, left);
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, count);
        // One flag per record, by index. All deletions are named before the call, so no index
        // shifts while others are still to be deleted.
        std::vector<bool> marks(std::size_t(count), false);
        for (const int i : gone)
            marks[std::size_t(i)] = true;
        a.DeleteMarked(marks);
        QList<int> values;
        for (std::uint32_t i = 0; i < a.Count(); ++i)
            values << RecAt(a, i)->value;
        QCOMPARE(values, left);
        if (!gone.isEmpty())
            QCOMPARE(a.ObjNr(), -1); // as after Delete: no record is current

        const std::uint32_t slots = a.MemSize() / sizeof(Rec);
        // Rounds up to whole hundreds: 125 records give (125 + 99) / 100 * 100 = 200 slots. With
        // nothing left there is no block at all.
        QCOMPARE(slots, left.isEmpty() ? 0u : (std::uint32_t(left.size()) + 99) / 100 * 100);
        // Reads slots behind Count but inside the block, where no bytes of deleted records may
        // remain.
        for (std::uint32_t i = a.Count(); i < slots; ++i)
            QVERIFY(AllZero(RecAt(a, i)));
    }

    void deletingTheOnlyRecordReleasesEverything()
    {
        TDynaArray a(sizeof(Rec), &current);
        a.Add();
        a.Delete(0);
        QCOMPARE(a.Count(), 0u);
        QCOMPARE(a.MemSize(), 0u);
        QCOMPARE(a.ObjNr(), -1);
        // Null and not the marker from init: the record the variable pointed to is gone, so the
        // old address must not stay in it.
        QCOMPARE(current, nullptr);
    }

    void reusedSlotIsZeroed()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        a.Delete(2); // the slot keeps its bytes until reused
        QVERIFY(AllZero(static_cast<Rec *>(a.Add())));
        // The values go from 1, 2, 0 to 1, 0, 2, 0, so the record with value 2 is now at index 2.
        // The new slot held that record before and has to be cleared after the move.
        QVERIFY(AllZero(static_cast<Rec *>(a.Insert(1))));
        QCOMPARE(RecAt(a, 2)->value, 2);
        a.Delete(3);
        // Returns the first of the new records, while the last becomes current. With 3 records
        // left, 150 more fill indexes 3 to 152, and the block grows on the way.
        auto *added = static_cast<Rec *>(a.AddRecords(150));
        QCOMPARE(a.Count(), 153u);
        QCOMPARE(static_cast<void *>(added), a.At(3));
        QCOMPARE(a.Current(), a.At(152));
        QVERIFY(AllZero(added) && AllZero(RecAt(a, 152)));
    }

    void insertPositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<std::vector<int>>("values");
        QTest::newRow("front") << 0 << true << std::vector<int>{0, 1, 2, 3};
        QTest::newRow("middle") << 2 << true << std::vector<int>{1, 2, 0, 3};
        QTest::newRow("at count appends") << 3 << true << std::vector<int>{1, 2, 3, 0};
        // Insert accepts positions from 0 to Count. Anything beyond would leave a gap, so it is
        // refused with null.
        QTest::newRow("count + 1") << 4 << false << std::vector<int>{1, 2, 3};
        QTest::newRow("negative") << -1 << false << std::vector<int>{1, 2, 3};
    }

    void insertPositions()
    {
        QFETCH(int, position);
        QFETCH(bool, accepted);
        QFETCH(std::vector<int>, values);
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        a.First();
        Rec *before = current;
        void *r = a.Insert(position);
        QCOMPARE(r != nullptr, accepted);
        if (accepted) {
            QCOMPARE(a.ObjNr(), position);
            QCOMPARE(static_cast<Rec *>(r), current);
        } else {
            // A refused insertion moves neither the cursor nor the owner variable; First had put
            // both on record 0.
            QCOMPARE(a.ObjNr(), 0);
            QCOMPARE(current, before);
        }
        QCOMPARE(a.Count(), std::uint32_t(values.size()));
        for (std::uint32_t i = 0; i < values.size(); ++i)
            QCOMPARE(RecAt(a, i)->value, values[i]);
    }

    void deleteAndChangeOutOfRangeDoNothing_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("negative") << -1 << 0;
        QTest::newRow("at count") << 3 << 0;
        QTest::newRow("second at count") << 0 << 3;
    }

    void deleteAndChangeOutOfRangeDoNothing()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        TDynaArray arr(sizeof(Rec), &current);
        Fill(arr, 3);
        arr.First();
        arr.Change(a, b);
        // Delete gets whichever of the two indexes is out of range: for the row 0 and 3 that is 3,
        // for the others it is a.
        arr.Delete(a == 0 ? b : a);
        QCOMPARE(arr.Count(), 3u);
        QCOMPARE(arr.ObjNr(), 0);
        for (std::uint32_t i = 0; i < 3; ++i)
            QCOMPARE(RecAt(arr, i)->value, int(i + 1));
    }

    void changeSwapsAndMakesSecondCurrent()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        // 1, 2, 3 becomes 3, 2, 1. The cursor ends on the second argument, wherever it was before.
        a.Change(0, 2);
        QCOMPARE(RecAt(a, 0)->value, 3);
        QCOMPARE(RecAt(a, 2)->value, 1);
        QCOMPARE(a.ObjNr(), 2);
        QCOMPARE(current, RecAt(a, 2));

        // Exchanging a record with itself alters no value but still makes that record current.
        a.Change(1, 1);
        QCOMPARE(RecAt(a, 1)->value, 2);
        QCOMPARE(a.ObjNr(), 1);
        QCOMPARE(current, RecAt(a, 1));
    }

    void whileNextWalkCursorPositions()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        std::vector<int> seen, positions;
        a.First();
        // WhileNext makes a record current and then moves on, so inside the loop ObjNr is one
        // ahead: 1 while record 0 is visited. After the loop it equals Count, and the owner
        // variable still points to the last record.
        while (a.WhileNext()) {
            seen.push_back(current->value);
            positions.push_back(a.ObjNr());
        }
        QCOMPARE(seen, (std::vector<int>{1, 2, 3}));
        QCOMPARE(positions, (std::vector<int>{1, 2, 3}));
        QCOMPARE(a.ObjNr(), 3);
        QCOMPARE(current, RecAt(a, 2));
    }

    void firstNextWalkCursorPositions()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        std::vector<int> positions;
        a.First();
        // Here ObjNr is the index of the visited record itself. The body runs before Next is
        // asked, so this form needs at least one record.
        do
            positions.push_back(a.ObjNr());
        while (a.Next());
        QCOMPARE(positions, (std::vector<int>{0, 1, 2}));
        QCOMPARE(current, RecAt(a, 2));
    }

    void deleteInsideWalkEndsIt()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        int visits = 0;
        a.First();
        while (a.WhileNext()) {
            ++visits;
            // Delete leaves no record current, and WhileNext takes that as the end. The loop stops
            // after one visit although two records remain.
            a.Delete(0);
        }
        QCOMPARE(visits, 1);
        QCOMPARE(a.Count(), 2u);
    }

    void nextAfterDeleteOrClearStartsAtZero()
    {
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, 3);
        a.GetObject(2);
        a.Delete(1);
        // With no current record Next goes to index 0, whatever the cursor was before the
        // deletion.
        QVERIFY(a.Next());
        QCOMPARE(a.ObjNr(), 0);
        QCOMPARE(current->value, 1);
        a.Clear();
        QCOMPARE(current, nullptr);
        QVERIFY(!a.Next());
        Fill(a, 1);
        a.Clear();
        Fill(a, 2);
        a.Delete(0);
        QVERIFY(a.Next());
        QCOMPARE(current->value, 2);
    }

    // Two arrays may report to the same variable. It shows the record of whichever array moved its
    // cursor last, so it must be read before the other one is used.
    void arraysShareTheOwnerVariable()
    {
        TDynaArray document(sizeof(Rec), &current);
        TDynaArray clipboard(sizeof(Rec), &current);
        Fill(document, 2);
        Fill(clipboard, 1);
        document.First();
        QCOMPARE(current, RecAt(document, 0));
        clipboard.First();
        QCOMPARE(current, RecAt(clipboard, 0));
    }

    void noOwnerVariable()
    {
        TDynaArray a(sizeof(Rec), nullptr);
        QVERIFY(a.Add());
        a.First();
        QVERIFY(a.WhileNext());
        // The cursor works without an owner variable; Current() then gives the record.
        QCOMPARE(a.Current(), a.At(0));
    }

    // A block of megabytes takes a reserve from the system, but holds and
    // reports exactly its hundreds of records, zero beyond what was written,
    // through deletions too; where the reserve is not to be had, the block
    // alone is taken without a word.
    void largeBlockKeepsItsHundreds_data()
    {
        QTest::addColumn<bool>("reserveRefused");
        QTest::newRow("reserve taken") << false;
        QTest::newRow("reserve refused") << true;
    }
    void largeBlockKeepsItsHundreds()
    {
        QFETCH(bool, reserveRefused);
        // Where the reserve is refused, only the block of the hundreds is granted.
        static bool refuse;
        // Static because the allocator below captures nothing and can reach only such variables.
        // It has to hold the expected size before each call that may allocate, or the refusing
        // variant would reject that request too.
        static std::size_t hundreds;
        refuse = reserveRefused;
        const auto blockFor = [](std::uint32_t records) { return std::size_t(records + 99) / 100 * 100 * sizeof(Rec); };
        std::vector<std::string> messages;
        TDynaArray::SetMemoryErrorHandler([&](const std::string &m) { messages.push_back(m); });
        // In the refusing variant any size other than the exact block fails, so the array has to
        // ask for a reserve, be turned down and then settle for the block alone.
        TDynaArray::SetAllocator([](void *block, std::size_t bytes) -> void * {
            return refuse && bytes != hundreds ? nullptr : std::realloc(block, bytes);
        });
        TDynaArray a(sizeof(Rec), &current);
        // Up to the size where the reserve begins at once, then one by one.
        const auto start = std::uint32_t((std::size_t(1) << 22) / sizeof(Rec));
        // 4 MiB of 8-byte records are 524,288; rounded up to hundreds that is 524,300 records or
        // 4,194,400 bytes.
        hundreds = blockFor(start);
        QVERIFY(a.AddRecords(start));
        for (std::uint32_t i = 0; i < start; ++i)
            RecAt(a, i)->value = int(i) + 1;
        const std::uint32_t n = start + 5000;
        bool exact = true;
        for (std::uint32_t i = start; i < n; ++i) {
            hundreds = blockFor(i + 1);
            auto *record = static_cast<Rec *>(a.Add());
            // Collected in one flag over 5000 additions. The pointer is tested before AllZero
            // reads through it, and the slot is checked before a value is written into it.
            exact = exact && record && AllZero(record) && a.MemSize() == hundreds;
            if (record)
                record->value = int(i) + 1;
        }
        QVERIFY(exact);
        const std::uint32_t kept = n / 3;
        std::vector<bool> gone(n, false);
        // Marks everything from index kept to the end, about two thirds, so the block has to
        // shrink a long way in one step.
        std::fill(gone.begin() + kept, gone.end(), true);
        hundreds = blockFor(kept);
        a.DeleteMarked(gone);
        QCOMPARE(std::size_t(a.MemSize()), hundreds);
        hundreds = blockFor(kept + 5000);
        // These slots held records before the deletion, so finding them zero shows that old
        // contents do not come back through the reserve.
        QVERIFY(AllZero(static_cast<Rec *>(a.AddRecords(5000))));
        QVERIFY(AllZero(RecAt(a, a.Count() - 1)));
        QCOMPARE(std::size_t(a.MemSize()), hundreds);
        QCOMPARE(RecAt(a, kept - 1)->value, int(kept));
        TDynaArray::SetAllocator(nullptr);
        TDynaArray::SetMemoryErrorHandler(nullptr);
        // A refused reserve must pass without a report, since the array got the memory it needed.
        QVERIFY(messages.empty());
    }

    // The three English messages, and the array left as it was.
    void allocationFailures_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("deleteAt"); // -1: the failing step is an Add, -2: AddRecords(250)
        QTest::addColumn<QString>("message");
        const auto bytes = [](int records) { return QString::number(records * int(sizeof(Rec))); };
        QTest::newRow("first block") << 0 << -1
                                     << "Error 1 while trying to allocate " + bytes(100)
                + " bytes of RAM. Not enough memory.";
        // Only the second message ends with the error number, set directly behind the full stop.
        // Record 101 asks for 200 records, 1600 bytes.
        QTest::newRow("larger block") << 100 << -1
                                      << "Error 2 while trying to allocate " + bytes(200)
                + " bytes of RAM. Not enough memory." + QString::number(ENOMEM);
        // 100 and 250 make 350 records, so one block for 400 is asked for, not three larger ones
        // in turn.
        QTest::newRow("many records at once") << 100 << -2
                                              << "Error 2 while trying to allocate " + bytes(400)
                + " bytes of RAM. Not enough memory." + QString::number(ENOMEM);
        // Deleting one of 101 records calls for a smaller block. Even that request can fail, and
        // the deletion is then not carried out.
        QTest::newRow("smaller block") << 101 << 50
                                       << "Error 3 while trying to allocate " + bytes(100)
                + " bytes of RAM. Not enough memory.";
    }

    void allocationFailures()
    {
        QFETCH(int, existing);
        QFETCH(int, deleteAt);
        QFETCH(QString, message);
        std::vector<std::string> messages;
        TDynaArray::SetMemoryErrorHandler([&](const std::string &m) { messages.push_back(m); });
        TDynaArray a(sizeof(Rec), &current);
        Fill(a, existing);
        // An empty array has no record to make current, so in that row the owner variable keeps
        // the marker from init.
        if (existing > 0)
            a.GetObject(0);
        Rec *before = current;
        const std::uint32_t memBefore = a.MemSize();

        // Installed only now, as the filling above needs real memory. It sets errno itself because
        // the second message reports that value.
        TDynaArray::SetAllocator([](void *, std::size_t) -> void * {
            errno = ENOMEM;
            return nullptr;
        });
        if (deleteAt == -2)
            QCOMPARE(a.AddRecords(250), nullptr);
        else if (deleteAt < 0)
            QCOMPARE(a.Add(), nullptr);
        else
            a.Delete(deleteAt);
        // Put back before the array is checked: the setting holds for every array, and the last
        // check adds a record again.
        TDynaArray::SetAllocator(nullptr);
        TDynaArray::SetMemoryErrorHandler(nullptr);

        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(messages[0]), message);
        QCOMPARE(a.Count(), std::uint32_t(existing));
        QCOMPARE(a.MemSize(), memBefore);
        // Count, size, cursor and values must be as before the failed step, so a caller that got
        // null can simply carry on.
        QCOMPARE(current, before);
        for (int i = 0; i < existing; ++i)
            QCOMPARE(RecAt(a, std::uint32_t(i))->value, i + 1);
        // The array goes on working once memory is back.
        QVERIFY(a.Add());
    }
};

// The array needs neither an application object nor an event loop, so the main function without
// one is enough.
QTEST_APPLESS_MAIN(TstNorvane)
#include "tst_norvane.moc"
