// Widths added up from letters and pairs must be the widths Qt lays out,
// to the pixel, for every font, style and size a box can have.
#include "TCanvas.h"
#include "TLetterWidths.h"

#include <QFontMetrics>
#include <QTest>

#include <random>

namespace {

// Builds the font through TFont and QtFontFor, so the widths are tested on fonts made by the
// program's own conversion.
QFont BoxFont(const char16_t *family, int style, int pixels)
{
    TFont source;
    source.Name = family;
    source.Style = style;
    // QtFontFor takes points; at 72 dpi a point is a pixel.
    return QtFontFor(source, 72, pixels);
}

// The yardstick: Qt lays out the whole text, kerning included. The length is passed on because a
// string view need not end in a zero.
int QtWidth(const QFont &font, std::u16string_view text)
{
    return QFontMetrics(font).horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

// Letters the table holds, kerned pairs and spaces among them.
std::u16string RandomText(std::mt19937 &random)
{
    static const std::u16string letters =
        u"AVWTYLPFaeoyrv.,;:-!?'\"0123456789 \u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF\u00E9\u00A0\u00B5\u00B2"
        u"\u2013\u2014\u201E\u201C\u2018\u2019\u2026\u20AC()[]{}@&%/\\|~^`";
    // Both bounds are inclusive, hence the size less one for the index. Length 0 is possible, so
    // empty texts occur among the random ones too.
    std::uniform_int_distribution<std::size_t> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::u16string text(length(random), u' ');
    for (char16_t &c : text)
        c = letters[pick(random)];
    return text;
}

} // namespace

class TestLetterWidths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addsUpAsQtLaysOut_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("pixels");
        // Seven faces in eight sizes give 56 rows. The smallest sizes are where rounding each
        // letter separately would show most.
        const struct
        {
            const char *family;
            int style;
        } faces[] = {{"Tahoma", 0}, {"Tahoma", fsBold}, {"Tahoma", fsItalic | fsUnderline}, {"DejaVu Serif", 0},
                     {"DejaVu Sans Mono", fsBold}, {"Nimbus Roman", fsItalic}, {"URW Gothic", 0}};
        for (const auto &face : faces)
            for (int pixels : {1, 2, 5, 11, 13, 17, 40, 133})
                QTest::addRow("%s %d %dpx", face.family, face.style, pixels) << face.family << face.style << pixels;
    }
    void addsUpAsQtLaysOut()
    {
        QFETCH(QString, family);
        QFETCH(int, style);
        QFETCH(int, pixels);
        const QFont font = BoxFont(reinterpret_cast<const char16_t *>(family.utf16()), style, pixels);
        // One object serves all 300 texts, so anything an earlier text left behind in it must not
        // falsify a later one.
        TLetterWidths widths(font);
        // The seed depends on the row alone, 1703 for 13 pixels in style 0, so a failing row draws
        // the same texts again with the same standard library.
        std::mt19937 random(unsigned(pixels * 131 + style));
        for (int i = 0; i < 300; ++i) {
            const std::u16string text = RandomText(random);
            // Empty means that the text was not added up and Qt has to measure it. On Linux that
            // is a failure for these letters; elsewhere it skips the row.
            const std::optional<int> width = widths.Width(text);
#ifdef Q_OS_LINUX
            QVERIFY2(width, "a text of table letters was left to Qt");
#else
            if (!width)
                QSKIP("this font engine lays letters out other than one by one: Qt measures every text");
#endif
            QCOMPARE(*width, QtWidth(font, text));
        }
    }

    // Whatever Qt lays out in its own way is left to Qt.
    void leavesOtherTextsToQt_data()
    {
        QTest::addColumn<QString>("text");
        // These texts are not one independent glyph per code unit: Arabic letters join, an accent
        // sits on its base letter, and the emoji is a surrogate pair.
        QTest::newRow("tab") << QStringLiteral("a\tb");
        QTest::newRow("soft hyphen") << QStringLiteral("Silben\u00ADtrennung");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301");
        QTest::newRow("Arabic") << QStringLiteral("\u0633\u0644\u0627\u0645");
        QTest::newRow("emoji") << QStringLiteral("Gut \U0001F600");
        QTest::newRow("control") << QStringLiteral("a\u0085b");
    }
    void leavesOtherTextsToQt()
    {
        QFETCH(QString, text);
        TLetterWidths widths(BoxFont(u"Tahoma", 0, 13));
        // Only the refusal is checked; a number here would be a width that ignores Qt's own
        // layout.
        QVERIFY(!widths.Width(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                                  std::size_t(text.size()))));
    }

    void emptyTextIsNothingWide()
    {
        TLetterWidths widths(BoxFont(u"Tahoma", 0, 13));
        // Zero is a real result and differs from an empty optional, which would send the text to
        // Qt.
        QCOMPARE(widths.Width(u""), std::optional<int>(0));
    }
};

QTEST_MAIN(TestLetterWidths)
#include "tst_letterwidths.moc"
