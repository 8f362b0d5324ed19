/*
 * Checks the ODX reader and writer in memory and on disk: exact byte layouts, round trips, cut or
 * impossible files, and loads with progress reports. A Document owns the arrays and settings that
 * Save turns into bytes and Load fills from bytes. A typical test fills one Document, saves it,
 * damages or cuts the bytes where needed, loads them into a second Document and compares the two.
 * Layout tests compare against hex strings written by hand, so an error made alike in reader and
 * writer still shows.
 */
#include "Idee.h"
#include "OdxFile.h"
#include "norvane.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <filesystem>
#include <fstream>

namespace {

// The settings block of a new document: 3.0, 0.2, 0.2, 30.0, black, shown, 2.0, 1.0, 2.0.
const char *const kDefaultSettingsHex =
    "0000000000000840" "9a9999999999c93f" "9a9999999999c93f" "0000000000003e40"
    "00000000" "01"
    "0000000000000040" "000000000000f03f" "0000000000000040";

// The compiler joins adjacent string literals before this call, so the grouping in the hex strings
// is only for reading. Each pair of digits gives one byte.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The view borrows the bytes, so the array must outlive it. The explicit size keeps zero bytes, of
// which these files have many, from ending the data early.
std::string_view View(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// A document held in the two arrays the reader and writer work on.
struct Document
{
    // Both pointers stand before the arrays because members are initialised in declaration order.
    // Placed after them, the pointers would be set to null once the array constructors, which
    // receive their addresses, had already run.
    TIdee *aidee = nullptr;
    TLink *alink = nullptr;
    TDynaArray ideen{sizeof(TIdee), &aidee};
    TDynaArray links{sizeof(TLink), &alink};
    TOdxSettings settings;

    // The destructor body runs before the members are destroyed, so the array is still alive while
    // its boxes are released. It also runs when a failed check returns early from a test.
    ~Document() { ReleaseAllIdeen(ideen); }

    // The element is initialised before its text is assigned. Tests here finish with the returned
    // reference before they add the next box, so none of them relies on it across an Add.
    TIdee &AddBox(std::u16string_view text, double x, double y)
    {
        auto *idee = static_cast<TIdee *>(ideen.Add());
        InitIdee(*idee, DefaultIdeeFont(96));
        AssignIdeeText(*idee, text);
        idee->x = x;
        idee->y = y;
        return *idee;
    }

    // The box numbers are stored unchecked, so a test can write connections that point at boxes
    // the document does not have.
    void AddLink(int nr1, int nr2, int arrows)
    {
        auto *link = static_cast<TLink *>(links.Add());
        link->nr1 = nr1;
        link->nr2 = nr2;
        link->arrows = arrows;
    }

    std::string Save() const { return SerializeOdx(ideen, links, settings); }

    bool Load(std::string_view bytes, std::string &error)
    {
        return ParseOdx(bytes, ideen, links, settings, error);
    }

    // The cast must name the type whose size the array was built with. No range check is made
    // here, so callers compare or check Count first.
    TIdee &Box(std::uint32_t i) { return *static_cast<TIdee *>(ideen.At(i)); }
    TLink &Link(std::uint32_t i) { return *static_cast<TLink *>(links.At(i)); }
};

// A document that uses every field of the format.
void FillSample(Document &doc)
{
    TIdee &a = doc.AddBox(u"Anfang", 10.25, -3.5);
    a.width = 21.5;
    a.height = 7.75;
    a.linecolor = 0x00112233;
    a.fillcolor = 0x00FFEEDD;
    a.selected = 1;
    // The font is changed in a copy and handed over whole, so the box's own font is not edited in
    // place.
    TFont font = *a.font;
    font.Name = u"DejaVu Serif";
    font.Charset = 0;
    font.Color = 0x000000FF;
    font.Pitch = 2;
    font.SetPixelsPerInch(120);
    font.SetSize(14);
    font.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    AssignIdeeFont(a, font);
    doc.AddBox(u"", 0, 0);
    // The text has 10 characters but 11 UTF-16 units, as the last one needs a surrogate pair. A
    // length counted in characters would cut it.
    doc.AddBox(u"Größe \u00e4\u20ac \U0001F600", 1e6, 1e-6);
    // Both connections join different boxes within 0 to 2. Otherwise the reader would drop them
    // and the round trip would differ.
    doc.AddLink(0, 2, 3);
    doc.AddLink(2, 1, 0);
    // Each of the nine values differs from the default, so a setting that is not loaded shows up
    // in the comparison.
    doc.settings = {4.5, 0.35, 1.25, 45, 0x0000FF00, false, 7, 0.5, 3.25};
}

// A failing check returns only from this function; the test is marked as failed but its caller
// runs on. Counts are compared before the loops so that an index valid in one document is valid in
// the other. Fonts are compared by value, through the pointers.
void ExpectSameDocument(Document &a, Document &b)
{
    QCOMPARE(a.ideen.Count(), b.ideen.Count());
    for (std::uint32_t i = 0; i < a.ideen.Count(); ++i) {
        const TIdee &x = a.Box(i);
        const TIdee &y = b.Box(i);
        QVERIFY(IdeeText(x) == IdeeText(y));
        QVERIFY(*x.font == *y.font);
        QCOMPARE(x.x, y.x);
        QCOMPARE(x.y, y.y);
        QCOMPARE(x.width, y.width);
        QCOMPARE(x.height, y.height);
        QCOMPARE(x.linecolor, y.linecolor);
        QCOMPARE(x.fillcolor, y.fillcolor);
        QCOMPARE(x.selected, y.selected);
    }
    QCOMPARE(a.links.Count(), b.links.Count());
    for (std::uint32_t i = 0; i < a.links.Count(); ++i) {
        QCOMPARE(a.Link(i).nr1, b.Link(i).nr1);
        QCOMPARE(a.Link(i).nr2, b.Link(i).nr2);
        QCOMPARE(a.Link(i).arrows, b.Link(i).arrows);
    }
    QVERIFY(a.settings == b.settings);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows, and the slot
// of the same name without that ending runs once for each row.
class TstOdxFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two counts of 4 bytes and 61 bytes of settings make 69. The settings are four doubles (32),
    // a colour (4), a flag (1) and three doubles (24).
    void emptyDocumentIs69Bytes()
    {
        Document doc;
        const QByteArray expected = Hex("00000000" "00000000") + Hex(kDefaultSettingsHex);
        QCOMPARE(expected.size(), 69);
        QCOMPARE(QByteArray::fromStdString(doc.Save()).toHex(), expected.toHex());
    }

    // Text length counts UTF-16 units, not bytes: 4 units take 8 bytes. The face name has a length
    // of a single byte, 6 here, followed by 12 bytes.
    void boxWithFourUnitTextIs81Bytes()
    {
        Document doc;
        TIdee &box = doc.AddBox(u"Idee", 25.4, 12.7);
        box.width = 10;
        box.height = 5;
        box.selected = 1;
        const QByteArray expectedBox = Hex(
            "04000000" "4900640065006500"           // text length and "Idee"
            "01"                                    // character set: default
            "080000ff"                              // colour: window text
            "06" "5400610068006f006d006100"         // face name "Tahoma"
            "00"                                    // pitch
            "60000000"                              // 96 pixels per inch
            "08000000"                              // 8 points
            "00"                                    // style
            "01"                                    // selected
            "6666666666663940"                      // x 25.4
            "6666666666662940"                      // y 12.7
            "0000000000002440"                      // width 10
            "0000000000001440"                      // height 5
            "00000000"                              // border colour black
            "ffffff00");                            // fill colour white
        QCOMPARE(expectedBox.size(), 81);
        // The colours are set explicitly so that the expected bytes do not depend on what a new
        // box starts with.
        box.linecolor = clBlack;
        box.fillcolor = clWhite;
        // The file is the box count, the boxes, the connection count, the connections and then the
        // settings.
        const QByteArray expected = Hex("01000000") + expectedBox + Hex("00000000") + Hex(kDefaultSettingsHex);
        QCOMPARE(QByteArray::fromStdString(doc.Save()).toHex(), expected.toHex());
    }

    void roundTripKeepsEveryField()
    {
        Document saved;
        FillSample(saved);
        Document loaded;
        std::string error;
        QVERIFY(loaded.Load(saved.Save(), error));
        ExpectSameDocument(saved, loaded);
        // QCOMPARE allows doubles a small tolerance, so the field checks alone could miss a lost
        // last bit. Comparing the saved bytes does not.
        QCOMPARE(loaded.Save(), saved.Save());
    }

    // Every proper prefix of a file fails as a short read, allocates nothing
    // that outlives the failure and hands back no settings.
    void everyCutFailsAsShortRead()
    {
        Document saved;
        FillSample(saved);
        const std::string bytes = saved.Save();
        // The first cut leaves an empty file and the last lacks one byte. The full length is left
        // out because it loads.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            // A new document for each cut starts with no boxes and default settings, so whatever
            // is found afterwards came from this load.
            Document doc;
            const TOdxSettings before = doc.settings;
            std::string error;
            QVERIFY2(!doc.Load(std::string_view(bytes).substr(0, cut), error), qPrintable(QString::number(cut)));
            QCOMPARE(QString::fromStdString(error), QString(kReadBeyondEndOfFile));
            QCOMPARE(doc.ideen.Count(), 0u);
            QCOMPARE(doc.links.Count(), 0u);
            QVERIFY(doc.settings == before);
        }
    }

    void flagsAndTrailingBytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("showPaper");
        // This is the smallest box, with empty text and an empty face name: 20 bytes up to the
        // selected flag, the flag, 32 bytes of position and size and 8 of colours, 61 in all.
        const QByteArray box = Hex("00000000" "01" "00000000" "00" "00" "60000000" "08000000" "00")
            + QByteArray(1, '\0') + QByteArray(32, '\0') + QByteArray(8, '\0');
        QByteArray flagged = box;
        // The sum follows the fields before the flag and gives offset 20. It holds only while both
        // strings are empty.
        flagged[4 + 1 + 4 + 1 + 1 + 4 + 4 + 1] = 2;
        QByteArray settings = Hex(kDefaultSettingsHex);
        QByteArray paperTwo = settings;
        // The flag follows four doubles and a colour: 32 + 4 = 36.
        paperTwo[36] = 2;
        QByteArray paperOff = settings;
        paperOff[36] = 0;
        QTest::newRow("byte 2 reads as set") << Hex("01000000") + flagged + Hex("00000000") + paperTwo << true << true;
        QTest::newRow("zero is clear") << Hex("01000000") + box + Hex("00000000") + paperOff << false << false;
        QTest::newRow("trailing bytes ignored") << Hex("01000000") + box + Hex("00000000") + settings + "junk after the settings" << false << true;
        // The counts are -1 and -2147483648. Both are taken as zero, so the settings are read from
        // byte 8.
        QTest::newRow("negative counts are none") << Hex("ffffffff" "00000080") + settings << false << true;
    }

    void flagsAndTrailingBytes()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, selected);
        QFETCH(bool, showPaper);
        Document doc;
        // Starting from the opposite value makes the test fail if the load leaves the flag
        // untouched.
        doc.settings.ShowPaper = !showPaper;
        std::string error;
        QVERIFY(doc.Load(View(file), error));
        // The row with negative counts loads no box, so there is no flag to look at.
        if (doc.ideen.Count() > 0)
            QCOMPARE(doc.Box(0).selected, std::uint8_t(selected ? 1 : 0));
        QCOMPARE(doc.settings.ShowPaper, showPaper);
    }

    // Lengths that cannot fit in what is left of the file fail at once,
    // without taking memory for them.
    void impossibleLengthsFail_data()
    {
        QTest::addColumn<QByteArray>("file");
        // With the length taken as zero, the rest of the file would need 57 + 4 + 61 = 122 bytes.
        // The 200 zeros would satisfy that, so such a mistake would load and fail the test.
        QTest::newRow("negative text length") << Hex("01000000" "ffffffff") + QByteArray(200, '\0');
        // The length is 2147483647 units, or 4294967294 bytes, which no longer fits a signed
        // 32-bit number.
        QTest::newRow("huge text length") << Hex("01000000" "ffffff7f") + QByteArray(200, '\0');
        QTest::newRow("face name past the end") << Hex("01000000" "00000000" "01" "00000000" "ff" "4100");
        // A box takes at least 61 bytes, so 100 bytes hold one at most. Even that one must be gone
        // after the failure.
        QTest::newRow("many boxes, few bytes") << Hex("ffffff7f") + QByteArray(100, '\0');
    }

    void impossibleLengthsFail()
    {
        QFETCH(QByteArray, file);
        Document doc;
        std::string error;
        QVERIFY(!doc.Load(View(file), error));
        QCOMPARE(QString::fromStdString(error), QString(kReadBeyondEndOfFile));
        QCOMPARE(doc.ideen.Count(), 0u);
    }

    void connectionsToMissingBoxesAreDropped_data()
    {
        QTest::addColumn<int>("nr1");
        QTest::addColumn<int>("nr2");
        QTest::addColumn<bool>("kept");
        QTest::newRow("valid") << 0 << 1 << true;
        QTest::newRow("reverse") << 1 << 0 << true;
        // With two boxes the valid numbers are 0 and 1, so 2 is the first one past the end.
        QTest::newRow("nr2 past the boxes") << 0 << 2 << false;
        QTest::newRow("nr1 negative") << -1 << 1 << false;
        QTest::newRow("same box twice") << 1 << 1 << false;
    }

    void connectionsToMissingBoxesAreDropped()
    {
        QFETCH(int, nr1);
        QFETCH(int, nr2);
        QFETCH(bool, kept);
        Document saved;
        saved.AddBox(u"a", 0, 0);
        saved.AddBox(u"b", 0, 0);
        saved.AddLink(nr1, nr2, 1);
        // This valid connection follows the one under test. Finding it last shows that reading
        // goes on in step after a dropped one. In the first row both join the same boxes and both
        // are kept.
        saved.AddLink(0, 1, 2);
        Document doc;
        std::string error;
        QVERIFY(doc.Load(saved.Save(), error));
        QCOMPARE(doc.links.Count(), kept ? 2u : 1u);
        QCOMPARE(doc.Link(doc.links.Count() - 1).arrows, 2);
    }

    void zeroInTextIsStoredUpToIt()
    {
        Document saved;
        TIdee &box = saved.AddBox(u"", 0, 0);
        // The explicit length of 5 carries the zero and what follows into the call; a plain
        // literal would end at the zero.
        AssignIdeeText(box, std::u16string_view(u"ab\0cd", 5));
        Document doc;
        std::string error;
        QVERIFY(doc.Load(saved.Save(), error));
        QVERIFY(IdeeText(doc.Box(0)) == u"ab");
    }

    void loadFromDisk()
    {
        QTemporaryDir dir;
        Document saved;
        FillSample(saved);
        const std::string path = dir.filePath("probe.odx").toStdString();
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // the load opens it. Binary mode prevents newline translation.
        std::ofstream(path, std::ios::binary) << saved.Save();

        Document doc;
        QCOMPARE(LoadOdxFile(path, doc.ideen, doc.links, doc.settings).status, TOdxLoadStatus::Loaded);
        ExpectSameDocument(saved, doc);

        Document none;
        QCOMPARE(LoadOdxFile(dir.filePath("missing.odx").toStdString(), none.ideen, none.links, none.settings).status,
                 TOdxLoadStatus::NotOpened);
        // A folder exists but cannot be read as a file; it must give the same status as a missing
        // path.
        QCOMPARE(LoadOdxFile(dir.path().toStdString(), none.ideen, none.links, none.settings).status,
                 TOdxLoadStatus::NotOpened);
    }

    // The progress hears of the boxes and then the connections as the bytes
    // go by; stopped in either, nothing is kept.
    void progressReportsAndStops_data()
    {
        QTest::addColumn<int>("stopAtReport"); // 0: never
        QTest::addColumn<int>("expected");
        QTest::newRow("read to the end") << 0 << int(TOdxLoadStatus::Loaded);
        QTest::newRow("stopped at the start") << 1 << int(TOdxLoadStatus::Stopped);
        QTest::newRow("stopped among the boxes") << 2 << int(TOdxLoadStatus::Stopped);
        // Three reports fall among the boxes, so the fourth is the first among the connections.
        QTest::newRow("stopped among the connections") << 4 << int(TOdxLoadStatus::Stopped);
    }
    void progressReportsAndStops()
    {
        QFETCH(int, stopAtReport);
        QFETCH(int, expected);
        QTemporaryDir dir;
        Document saved;
        const int boxes = 20000; // three reports among the boxes, three among the connections
        for (int i = 0; i < boxes; ++i) {
            saved.AddBox(u"Idee", i, 0);
            // The first box has no predecessor, which leaves 19999 connections for 20000 boxes.
            if (i > 0)
                saved.AddLink(i - 1, i, 2);
        }
        const std::string bytes = saved.Save();
        const std::string path = dir.filePath("viele.odx").toStdString();
        std::ofstream(path, std::ios::binary) << bytes;

        std::vector<std::uint64_t> reported;
        const TOdxProgress progress = [&](std::uint64_t done, std::uint64_t total) {
            // Returning false stops the load unrecorded, so a wrong total fails the status or the
            // report count below.
            if (total != bytes.size())
                return false;
            reported.push_back(done);
            // The report is recorded before the decision, so the one that stops is counted. With
            // 2, the first gives 1 < 2 and goes on, the second 2 < 2 and stops.
            return stopAtReport == 0 || int(reported.size()) < stopAtReport;
        };
        Document doc;
        QCOMPARE(int(LoadOdxFile(path, doc.ideen, doc.links, doc.settings, progress).status), expected);
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
        if (expected == int(TOdxLoadStatus::Loaded)) {
            QCOMPARE(reported.size(), std::size_t(6));
            ExpectSameDocument(saved, doc);
        } else {
            QCOMPARE(int(reported.size()), stopAtReport);
            QCOMPARE(doc.ideen.Count(), 0u);
            QCOMPARE(doc.links.Count(), 0u);
        }
    }

    // Regression: the reader sized a buffer to the whole file, and a file
    // larger than memory ended the program. Nothing is read of it now.
    void fileLargerThanAnyProjectIsRefusedUnread()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("gross.odx").toStdString();
        std::error_code ec;
        std::ofstream(path, std::ios::binary).put('\0');
        // The cast comes before the shift because 100 << 30, about 107 billion, overflows an int.
        // The file grows from one byte without its content being written.
        std::filesystem::resize_file(path, std::uintmax_t(100) << 30, ec);
        if (ec)
            QSKIP("no sparse files here");
        Document doc;
        const TOdxLoadResult result = LoadOdxFile(path, doc.ideen, doc.links, doc.settings);
        QCOMPARE(result.status, TOdxLoadStatus::TooLarge);
        QCOMPARE(result.error, std::string(kNotAProject));
        QCOMPARE(doc.ideen.Count(), 0u);
    }
};

// No application object is created, as these tests need neither windows nor an event loop. The moc
// output is included below because the class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TstOdxFile)
#include "tst_odxfile.moc"
