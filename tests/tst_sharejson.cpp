// The lines between the program and its share helper: what the program
// writes is JSON that reads back as the same boxes in any locale, and what
// comes in is checked field by field.

#include "TShareJson.h"
#include "TestLocale.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Both default coordinates have a fraction, so a decimal comma in the written line would show, and
// both are exact in binary.
TSharedBox Box(std::u16string text, double x = 12.5, double y = -3.25)
{
    TSharedBox box;
    box.x = x;
    box.y = y;
    box.text = std::move(text);
    box.linecolor = 0x0000FF;
    box.fillcolor = clWhite;
    box.font.Name = u"Tahoma";
    box.font.Style = fsBold | fsItalic;
    box.font.SetSize(11);
    return box;
}

// A batch line as the helper would hand it on to another copy.
TShareMessage AsRemote(QByteArray line)
{
    // Only the type is exchanged; all other bytes stay as written. The match is on the exact
    // spelling, so a writer that put a space after the colon would leave the line a batch.
    line.replace("\"t\":\"batch\"", "\"t\":\"remote\"");
    return TShareJson::Read(line);
}

// A valid style. Rows below break it by replacing exact pieces such as "sz":8 or "lc":0; if the
// spelling here changes, those replacements find nothing and the rows carry a valid box.
const QByteArray kStyle = R"({"lc":0,"fc":16777215,"f":{"n":"Tahoma","cs":1,"c":0,"p":0,"s":0,"ppi":96,"sz":8}})";

// Wraps exactly one box entry: id 42 with box null gives
// {"t":"remote","seq":1,"boxes":{"42":null}}. The id is put in unchecked, so that rows can pass
// malformed ones.
QByteArray RemoteWithBox(const QByteArray &id, const QByteArray &box)
{
    return R"({"t":"remote","seq":1,"boxes":{")" + id + R"(":)" + box + "}}";
}

} // namespace

// The first two tests send the program's own lines through the reader under a German locale; the
// last feeds it lines made by hand, each with a single entry, so that one count tells whether that
// entry was taken.
class tst_sharejson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("umlauts") << "Größe für Küche";
        QTest::newRow("quotes and backslashes") << R"(sagt "ja" \ C:\Pfad)";
        // The literal is split because a hex escape takes every hex digit that follows: "\x01c"
        // would be one character, 0x1C.
        QTest::newRow("control characters") << QStringLiteral("a\tb\x01" "c");
        // U+1F4A1 takes two UTF-16 units, D83D and DCA1, which must come back as a pair.
        QTest::newRow("beyond the BMP") << QStringLiteral("Idee \U0001F4A1");
    }

    void boxesReadBackAsWritten()
    {
        QFETCH(QString, text);
        // A German system writes 12,5 with printf; a JSON number must not.
        const TNumbersInLocale german(kUsersLocales[1]);
        QVERIFY(german.Taken());
        TShareBatch batch;
        // The ids are 2^32 + 7 and 2 * 2^32 + 7. Cut to 32 bits both would be 7, so a narrowing
        // anywhere on the way shows.
        batch.boxes.push_back({4294967303u, Box(text.toStdU16String()), TShareBatch::Whole});
        batch.links.push_back({4294967303u, 8589934599u, 2});
        const QByteArray line = TShareJson::BatchLine(batch, 17, true);
        // The newline ends a message, so one inside the JSON would break it in two.
        QVERIFY(line.endsWith('\n') && line.count('\n') == 1);
        // Qt's own parser is the second opinion here: a mistake shared by the writer and the
        // reader of TShareJson would otherwise cancel out.
        QVERIFY(!QJsonDocument::fromJson(line).isNull());
        const TShareMessage read = AsRemote(line);
        QCOMPARE(read.leftOut, 0u);
        // The size is checked before the element is reached, as QCOMPARE leaves the slot when it
        // fails.
        QCOMPARE(read.batch.boxes.size(), std::size_t(1));
        const TSharedBox &box = *read.batch.boxes[0].box;
        QCOMPARE(QString::fromStdU16String(box.text), text);
        QCOMPARE(box.x, 12.5);
        QCOMPARE(box.y, -3.25);
        QVERIFY(box.font == batch.boxes[0].box->font);
        QCOMPARE(box.linecolor, 0x0000FF);
        QCOMPARE(read.batch.links.size(), std::size_t(1));
        QCOMPARE(*read.batch.links[0].arrows, 2);
    }

    void settingsReadBackAsWritten()
    {
        const TNumbersInLocale german(kUsersLocales[1]);
        QVERIFY(german.Taken());
        TShareBatch batch;
        TOdxSettings settings;
        settings.Rand = 1.75;
        settings.ShowPaper = false;
        settings.PfeilFarbe = 0x00336699;
        batch.settings = settings;
        const TShareMessage read = AsRemote(TShareJson::BatchLine(batch, 0, false));
        QCOMPARE(read.leftOut, 0u);
        // Settings travel together: all nine are named, though only three were set above.
        QCOMPARE(read.batch.settingValues.size(), std::size_t(9));
        // Values arrive as plain numbers under their names, so false reads as 0.0 and the colour
        // 0x00336699 as 3368601.
        for (const auto &[name, value] : read.batch.settingValues) {
            if (name == "Rand")
                QCOMPARE(value, 1.75);
            if (name == "ShowPaper")
                QCOMPARE(value, 0.0);
            if (name == "PfeilFarbe")
                QCOMPARE(value, double(0x00336699));
        }
    }

    // What no Ordanix writes is left out and counted; the rest is taken.
    void hostileFieldsAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("taken");
        // The valid box that most rows start from, so that a refused row has just one thing wrong
        // with it.
        const QByteArray at = R"({"p":[1,2],"tx":"x","st":)" + kStyle + "}";
        QTest::newRow("valid") << RemoteWithBox("4294967303", at) << 1;
        // null stands for a deletion, which counts as an entry taken and not as one left out.
        QTest::newRow("deleted") << RemoteWithBox("4294967303", "null") << 1;
        QTest::newRow("far away") << RemoteWithBox("4294967303", R"({"p":[1e300,2],"tx":"x","st":)" + kStyle + "}") << 0;
        QTest::newRow("one coordinate") << RemoteWithBox("4294967303", R"({"p":[1],"tx":"x","st":)" + kStyle + "}") << 0;
        QTest::newRow("coordinate as text") << RemoteWithBox("4294967303", R"({"p":["1",2],"tx":"x","st":)" + kStyle + "}") << 0;
        QTest::newRow("lone surrogate") << RemoteWithBox("4294967303", R"({"p":[1,2],"tx":"a\ud800","st":)" + kStyle + "}") << 0;
        QTest::newRow("NUL in the text") << RemoteWithBox("4294967303", R"({"p":[1,2],"tx":"a\u0000b","st":)" + kStyle + "}") << 0;
        QTest::newRow("no style") << RemoteWithBox("4294967303", R"({"p":[1,2],"tx":"x"})") << 0;
        QTest::newRow("font size 0") << RemoteWithBox("4294967303", QByteArray(at).replace("\"sz\":8", "\"sz\":0")) << 0;
        QTest::newRow("font without name") << RemoteWithBox("4294967303", QByteArray(at).replace("\"Tahoma\"", "\"\"")) << 0;
        // 301989888 is 0x12000000, a value with something in the byte above the 24 bits of red,
        // green and blue.
        QTest::newRow("colour of no kind") << RemoteWithBox("4294967303", QByteArray(at).replace("\"lc\":0", "\"lc\":301989888")) << 0;
        QTest::newRow("colour with a fraction") << RemoteWithBox("4294967303", QByteArray(at).replace("\"lc\":0", "\"lc\":0.5")) << 0;
        // If this were taken, two different keys could name the same box.
        QTest::newRow("id with a leading zero") << RemoteWithBox("04294967303", at) << 0;
        QTest::newRow("id of letters") << RemoteWithBox("abc", at) << 0;
        // This is 2^64, one more than the largest 64-bit id; wrapped round it would be 0.
        QTest::newRow("id beyond 64 bits") << RemoteWithBox("18446744073709551616", at) << 0;
        // The lower id has to come first, which leaves each pair of boxes a single key.
        QTest::newRow("link the wrong way round")
            << QByteArray(R"({"t":"remote","links":{"8589934599 4294967303":2}})") << 0;
        QTest::newRow("link of seven arrows") << QByteArray(R"({"t":"remote","links":{"1 2":7}})") << 0;
        QTest::newRow("setting below zero") << QByteArray(R"({"t":"remote","settings":{"Rand":-1}})") << 0;
        QTest::newRow("angle beyond 90") << QByteArray(R"({"t":"remote","settings":{"Winkel":120}})") << 0;
    }

    void hostileFieldsAreLeftOut()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, taken);
        const TShareMessage read = TShareJson::Read(line);
        // A bad field does not cost the message its kind; the line is still read as a remote one.
        QCOMPARE(read.kind, TShareMessage::TKind::Remote);
        const int got = int(read.batch.boxes.size() + read.batch.links.size() + read.batch.settingValues.size());
        QCOMPARE(got, taken);
        // With one entry a line, taken and left out add up to 1: a valid row gives 1 and 0, a
        // refused one 0 and 1.
        QCOMPARE(int(read.leftOut), 1 - taken);
    }
};

QTEST_APPLESS_MAIN(tst_sharejson)
#include "tst_sharejson.moc"
