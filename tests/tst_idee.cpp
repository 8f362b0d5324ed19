/*
 * Exercises the records of text boxes and the fonts they point to. A record gets its font from
 * InitIdee and its text from AssignIdeeText, may be copied with CopyIdee so that both point to the
 * same text and font, and is given back with ReleaseIdee. The slots follow those shared objects
 * through changes, copies and releases in different orders, and then check how a font turns point
 * sizes into pixel heights. The slots keep nothing in the class, so each can run alone.
 */
#include "Idee.h"
#include "norvane.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

class TstIdee : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assignIdeeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reads");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain") << "Idee" << "Idee";
        // A text ends at its first zero unit: "ab", zero, "cd" reads back as "ab".
        QTest::newRow("zero in the middle") << QString("ab") + QChar(0) + "cd" << "ab";
        // The emoji takes two UTF-16 units, so three units go in and the same three must come out.
        QTest::newRow("surrogate pair") << QString::fromUtf8("a\xF0\x9F\x98\x80") << QString::fromUtf8("a\xF0\x9F\x98\x80");
    }

    void assignIdeeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, reads);
        TIdee idee{};
        // Gives the second assignment an earlier text to replace; the sanitizers would report that
        // one if it leaked.
        AssignIdeeText(idee, u"old text that is replaced");
        // The view carries its length, so the row with a zero in the middle hands over all five
        // units and the cut happens inside AssignIdeeText.
        AssignIdeeText(idee, std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
        // Holds for the empty row too: an empty text is still an object, not a null pointer.
        QVERIFY(idee.text != nullptr);
        const std::u16string_view got = IdeeText(idee);
        QCOMPARE(QString(reinterpret_cast<const QChar *>(got.data()), qsizetype(got.size())), reads);
        ReleaseIdee(idee);
    }

    // Equal fonts in a row share one object; another font breaks the row,
    // and each box still gets a revision of its own. The sharer may go
    // before or after the boxes (the sanitizers watch the counts).
    void fontSharingGivesEqualFontsOneObject()
    {
        TFont plain = DefaultIdeeFont(96);
        TFont bold = plain;
        bold.Style = fsBold;
        TIdee boxes[4]{};
        {
            // The sharer dies at the end of this block, before the checks, so the boxes must hold
            // their fonts by themselves.
            TFontSharing fonts;
            // Boxes 0 and 1 form a row and share; bold ends it, so box 3 may not point to box 2's
            // font although plain was seen before.
            const TFont *given[] = {&plain, &plain, &bold, &plain};
            for (int i = 0; i < 4; ++i) {
                InitIdee(boxes[i], plain);
                fonts.Assign(boxes[i], *given[i]);
            }
        }
        // Compares the pointers, not the fonts: one object for both boxes.
        QCOMPARE(boxes[0].font, boxes[1].font);
        QVERIFY(boxes[2].font != boxes[1].font && *boxes[2].font == bold);
        QVERIFY(boxes[3].font != boxes[2].font && *boxes[3].font == plain);
        QVERIFY(boxes[0].revision != boxes[1].revision);
        // This sharer is destroyed at the end of the function, after the loop has released the
        // boxes, which is the opposite order to the block above.
        TFontSharing later;
        later.Assign(boxes[0], bold); // box 1 keeps the plain font alone
        QVERIFY(*boxes[1].font == plain && *boxes[0].font == bold);
        for (TIdee &box : boxes)
            ReleaseIdee(box);
    }

    // Copies share the text and font; each copy may change or go on its own.
    void copyIdeeSharesItsTextAndFont()
    {
        TIdee source{};
        source.x = 12.5;
        source.linecolor = 0x123456;
        source.selected = 1;
        InitIdee(source, DefaultIdeeFont(96));
        AssignIdeeText(source, u"Quelle");
        TFont bold = *source.font;
        bold.Style = fsBold;
        AssignIdeeFont(source, bold);

        TIdee copy;
        CopyIdee(copy, source);
        // Pointer equality again: CopyIdee must add a holder and not duplicate the content.
        QCOMPARE(copy.text, source.text);
        QCOMPARE(copy.font, source.font);
        QCOMPARE(copy.x, 12.5);
        QCOMPARE(copy.linecolor, 0x123456);
        QCOMPARE(copy.selected, std::uint8_t(1));
        QVERIFY(*copy.font == *source.font);
        QVERIFY(IdeeText(copy) == u"Quelle");

        // Changing the copy leaves the source alone.
        AssignIdeeText(copy, u"Kopie");
        // Edit a value copy and assign it. Writing through copy.font would change the source as
        // well, because both records point to one object.
        TFont arial = *copy.font;
        arial.Name = u"Arial";
        AssignIdeeFont(copy, arial);
        QVERIFY(IdeeText(source) == u"Quelle");
        QVERIFY(source.font->Name == u"Tahoma");
        ReleaseIdee(copy);
        ReleaseIdee(source);
        // ReleaseIdee also nulls the pointers, so a released record no longer points to content
        // that others may still hold.
        QCOMPARE(source.text, nullptr);
        QCOMPARE(source.font, nullptr);
    }

    // The last holder frees; those left keep reading what they hold
    // (the sanitizers' build sees any early free).
    void sharedContentLivesWhileHeld()
    {
        TIdee source{};
        InitIdee(source, DefaultIdeeFont(96));
        AssignIdeeText(source, u"Größe 5 €");
        // Four records hold one text. They go in the order source, 1, 0, 2, and a read after each
        // stage shows that the remaining holders keep it alive.
        TIdee copies[3];
        for (TIdee &copy : copies)
            CopyIdee(copy, source);
        ReleaseIdee(source);
        ReleaseIdee(copies[1]);
        QVERIFY(IdeeText(copies[0]) == u"Größe 5 €");
        QVERIFY(copies[2].font->Name == u"Tahoma");
        ReleaseIdee(copies[0]);
        QVERIFY(IdeeText(copies[2]) == u"Größe 5 €");
        ReleaseIdee(copies[2]);

        // A record without text or font gets its own empty ones.
        TIdee bare{};
        TIdee fromBare;
        CopyIdee(fromBare, bare);
        QVERIFY(IdeeText(fromBare).empty());
        QVERIFY(fromBare.font != nullptr);
        ReleaseIdee(fromBare);
        // Releasing a record that never got a text or font has to work as well.
        ReleaseIdee(bare);
    }

    // The copies outlive the source's boxes.
    void appendIdeeCopiesOutliveTheSource()
    {
        // Both arrays receive the address of this one pointer; the test itself reaches the records
        // through Add and At.
        TIdee *aidee = nullptr;
        TDynaArray source(sizeof(TIdee), &aidee);
        TDynaArray target(sizeof(TIdee), &aidee);
        for (auto text : {u"eins", u"zwei"}) {
            auto *idee = static_cast<TIdee *>(source.Add());
            // InitIdee comes before AssignIdeeText, on the record that Add has just handed out.
            InitIdee(*idee, TFont());
            AssignIdeeText(*idee, text);
        }
        QVERIFY(AppendIdeeCopies(target, source));
        QCOMPARE(target.Count(), 2u);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const auto *a = static_cast<TIdee *>(source.At(i));
            const auto *b = static_cast<TIdee *>(target.At(i));
            QVERIFY(IdeeText(*a) == IdeeText(*b));
        }
        // From here the target's records are the only holders of the two texts.
        ReleaseAllIdeen(source);
        QVERIFY(IdeeText(*static_cast<TIdee *>(target.At(1))) == u"zwei");
        ReleaseAllIdeen(target);
        QCOMPARE(target.Count(), 0u);
    }

    void fontHeightFollowsSize_data()
    {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
        // The height is minus size times ppi over 72, rounded to the nearest pixel: 8 * 96 / 72 =
        // 10.67 gives -11. A negative size turns the sign round, so -9 gives 12.
        QTest::newRow("8 pt at 96") << 96 << 8 << -11;
        QTest::newRow("9 pt at 96") << 96 << 9 << -12;
        QTest::newRow("10 pt at 96 (13.33)") << 96 << 10 << -13;
        QTest::newRow("10 pt at 120") << 120 << 10 << -17;
        QTest::newRow("12 pt at 600") << 600 << 12 << -100;
        QTest::newRow("negative size") << 96 << -9 << 12;
    }

    void fontHeightFollowsSize()
    {
        QFETCH(int, ppi);
        QFETCH(int, size);
        QFETCH(int, height);
        TFont font;
        // The resolution is set first, so that SetSize converts with it.
        font.SetPixelsPerInch(ppi);
        font.SetSize(size);
        QCOMPARE(font.Height(), height);
        // The size must survive the rounding of the height: 13 pixels at 96 ppi are 9.75 pt, yet
        // 10 has to be read back.
        QCOMPARE(font.Size(), size);
    }

    void defaultFontOfNewBoxes()
    {
        const TFont font = DefaultIdeeFont(96);
        QVERIFY(font.Name == u"Tahoma");
        QCOMPARE(font.Height(), -11);
        QCOMPARE(font.Size(), 8);
        QCOMPARE(font.Charset, std::uint8_t(1));
        QCOMPARE(font.Color, clWindowText);
        QCOMPARE(font.Style, std::uint8_t(0));
    }

    // Zero, the largest int and the smallest int go through the conversions. What counts is that
    // the calls return without a division by zero or an overflow the sanitizers would report; the
    // closing check only asks that some value is left.
    void fontSurvivesExtremeResolutions()
    {
        TFont font;
        font.SetPixelsPerInch(0);
        font.SetSize(2147483647);
        font.SetPixelsPerInch(-2147483647 - 1);
        font.SetSize(-2147483647 - 1);
        QVERIFY(font.Height() != 0 || font.Size() != 0);
    }

};

// Runs without an application object, so slots added here must not create widgets.
QTEST_APPLESS_MAIN(TstIdee)
#include "tst_idee.moc"
