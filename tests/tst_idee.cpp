#include "Idee.h"
#include "TContentPool.h"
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
        QTest::newRow("zero in the middle") << QString("ab") + QChar(0) + "cd" << "ab";
        QTest::newRow("surrogate pair") << QString::fromUtf8("a\xF0\x9F\x98\x80") << QString::fromUtf8("a\xF0\x9F\x98\x80");
    }

    void assignIdeeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, reads);
        TIdee idee{};
        AssignIdeeText(idee, u"old text that is replaced");
        AssignIdeeText(idee, std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
        QVERIFY(idee.text != nullptr);
        const std::u16string_view got = IdeeText(idee);
        QCOMPARE(QString(reinterpret_cast<const QChar *>(got.data()), qsizetype(got.size())), reads);
        ReleaseIdee(idee);
    }

    void copyIdeeOwnsItsTextAndFont()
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
        QVERIFY(copy.text != source.text);
        QVERIFY(copy.font != source.font);
        QCOMPARE(copy.x, 12.5);
        QCOMPARE(copy.linecolor, 0x123456);
        QCOMPARE(copy.selected, std::uint8_t(1));
        QVERIFY(*copy.font == *source.font);
        QVERIFY(IdeeText(copy) == u"Quelle");

        // Changing the copy leaves the source alone.
        AssignIdeeText(copy, u"Kopie");
        TFont arial = *copy.font;
        arial.Name = u"Arial";
        AssignIdeeFont(copy, arial);
        QVERIFY(IdeeText(source) == u"Quelle");
        QVERIFY(source.font->Name == u"Tahoma");
        ReleaseIdee(copy);
        ReleaseIdee(source);
        QCOMPARE(source.text, nullptr);
        QCOMPARE(source.font, nullptr);
    }

    void appendIdeeCopiesIsDeep()
    {
        TIdee *aidee = nullptr;
        TDynaArray source(sizeof(TIdee), &aidee);
        TDynaArray target(sizeof(TIdee), &aidee);
        for (auto text : {u"eins", u"zwei"}) {
            auto *idee = static_cast<TIdee *>(source.Add());
            InitIdee(*idee, TFont());
            AssignIdeeText(*idee, text);
        }
        QVERIFY(AppendIdeeCopies(target, source));
        QCOMPARE(target.Count(), 2u);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const auto *a = static_cast<TIdee *>(source.At(i));
            const auto *b = static_cast<TIdee *>(target.At(i));
            QVERIFY(a->text != b->text && a->font != b->font);
            QVERIFY(IdeeText(*a) == IdeeText(*b));
        }
        ReleaseAllIdeen(source);
        ReleaseAllIdeen(target);
        QCOMPARE(target.Count(), 0u);
    }

    void fontHeightFollowsSize_data()
    {
        QTest::addColumn<int>("ppi");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("height");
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
        font.SetPixelsPerInch(ppi);
        font.SetSize(size);
        QCOMPARE(font.Height(), height);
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

    void fontSurvivesExtremeResolutions()
    {
        TFont font;
        font.SetPixelsPerInch(0);
        font.SetSize(2147483647);
        font.SetPixelsPerInch(-2147483647 - 1);
        font.SetSize(-2147483647 - 1);
        QVERIFY(font.Height() != 0 || font.Size() != 0);
    }

    // The history's texts and fonts outlive the pool that copied them, each
    // as it was given, across many blocks: texts empty, short, longer than
    // a block's letters, and runs of boxes with one font or alternating ones.
    void contentPoolKeepsWhatItWasGiven_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length"); // -1: each text as long as its index
        QTest::addColumn<int>("fontRun"); // boxes in a row with one font
        QTest::newRow("one") << 1 << 5 << 1;
        QTest::newRow("empty texts") << 300 << 0 << 1000;
        QTest::newRow("many blocks, one font") << 20000 << 11 << 20000;
        QTest::newRow("fonts alternating") << 5000 << 7 << 1;
        QTest::newRow("fonts in runs") << 5000 << 3 << 17;
        QTest::newRow("growing texts") << 600 << -1 << 50;
        QTest::newRow("a text longer than a block") << 3 << 100000 << 1;
    }

    void contentPoolKeepsWhatItWasGiven()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        QFETCH(int, fontRun);
        const auto textOf = [&](int i) {
            std::u16string text(std::size_t(length < 0 ? i : length), u'a');
            for (std::size_t k = 0; k < text.size(); ++k)
                text[k] = char16_t(u'a' + (i + int(k)) % 26);
            if (!text.empty())
                text.back() = u'\u20AC';
            return text;
        };
        const auto fontOf = [&](int i) {
            TFont font;
            font.SetSize(8 + (i / fontRun) % 5);
            font.Name = (i / fontRun) % 2 ? u"Arial" : u"Tahoma";
            return font;
        };
        std::vector<std::shared_ptr<const TContentPool::TContent>> kept;
        {
            TContentPool pool;
            for (int i = 0; i < count; ++i)
                kept.push_back(pool.Add(textOf(i), fontOf(i)));
        }
        for (int i = 0; i < count; ++i) {
            QVERIFY2(kept[std::size_t(i)]->text == textOf(i), qPrintable(QString::number(i)));
            QVERIFY2(*kept[std::size_t(i)]->font == fontOf(i), qPrintable(QString::number(i)));
        }
    }
};

QTEST_APPLESS_MAIN(TstIdee)
#include "tst_idee.moc"
