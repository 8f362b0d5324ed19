/*
 * Feeds literal bytes and characters to the text functions and compares what comes back as QString
 * or QByteArray. Qt Test runs a slot ending in _data first and then its namesake once per row, so
 * the column names in addColumn and QFETCH have to agree. The decoding tests pass through
 * DecodeTextLines, once with its own fallback and once with a decoder supplied by the test. The
 * tests share no state and can run in any order.
 */
#include "DisplayText.h"
#include "TextLines.h"

#include <QTest>

class TstTextLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // CR LF is one break, and a break at the very end opens no further line: three breaks give
        // three lines, not four.
        QTest::newRow("three lines, middle empty") << QByteArray("eins\r\n\r\ndrei\r\n") << QStringList{"eins", "", "drei"};
        QTest::newRow("lone LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("CR CR is two breaks") << QByteArray("a\r\rb") << QStringList{"a", "", "b"};
        // The length 7 keeps the NUL and what follows in the array; without it the constructor
        // would stop at the NUL and the row would prove nothing.
        QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only a line break") << QByteArray("\n") << QStringList{""};
        // The literal is split before the e because a hex escape takes in all hex digits that
        // follow it.
        QTest::newRow("UTF-8 without mark") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e") << QStringList{"Größe"};
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC") << QStringList{"€"};
        QTest::newRow("Windows-1252") << QByteArray("Gr\xF6\xDF" "e \x80\x84") << QStringList{"Größe €„"};
        // C0 AF would be a two-byte form of the slash, which UTF-8 forbids, so both bytes count as
        // characters of their own.
        QTest::newRow("overlong UTF-8 is 1252") << QByteArray("\xC0\xAF") << QStringList{"À¯"};
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE" "a\0\r\0\n\0\xB6\0", 10) << QStringList{"a", "¶"};
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0a\0\n\x20\xAC", 8) << QStringList{"a", "€"};
        // Little-endian 3D D8 00 DE is the pair D83D DE00: 0x10000 + 0x3D * 0x400 + 0x200 =
        // U+1F600.
        QTest::newRow("UTF-16 pair") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")};
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const std::u16string &line : DecodeTextLines(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
            got << QString::fromStdU16String(line);
        QCOMPARE(got, lines);
    }

    // Only bytes that are not UTF-8 go to the system's code page (Windows
    // passes its own; here a stand-in marks what it was given).
    void legacyCodePageTakesWhatIsNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // The ten bytes include the line break, so the decoder gets the whole text at once, before
        // it is split into lines.
        QTest::newRow("not UTF-8") << QByteArray("Gr\xF6\xDF" "e\nzwei") << QStringList{"[10 bytes]"};
        // The three bytes of the mark are taken off first, which leaves one of four.
        QTest::newRow("not UTF-8 after a mark") << QByteArray("\xEF\xBB\xBF\xF6") << QStringList{"[1 bytes]"};
        QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e") << QStringList{"Größe"};
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE" "a\0", 4) << QStringList{"a"};
    }

    void legacyCodePageTakesWhatIsNotUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const TLegacyDecoder standIn = [](std::string_view given) {
            return QStringLiteral("[%1 bytes]").arg(given.size()).toStdU16String();
        };
        QStringList got;
        for (const std::u16string &line : DecodeTextLines(std::string_view(bytes.constData(), std::size_t(bytes.size())), standIn))
            got << QString::fromStdU16String(line);
        QCOMPARE(got, lines);
    }

    void utf8RoundTrip()
    {
        const QString text = QString::fromUtf8("Ä€\xF0\x9F\x98\x80x");
        const std::string utf8 = ToUtf8(text.toStdU16String());
        QCOMPARE(QByteArray::fromStdString(utf8), text.toUtf8());
        // A lone surrogate has no UTF-8 form and comes out as EF BF BD, which is U+FFFD.
        QCOMPARE(QByteArray::fromStdString(ToUtf8(u"\xD800")), QByteArray("\xEF\xBF\xBD"));
    }

    // A box's text as every target measures and draws it: tabs to the next
    // stop of eight characters, what no file can carry as U+FFFD.
    void displayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("plain") << "Idee" << "Idee";
        QTest::newRow("leading tab") << "\tUnterpunkt" << "        Unterpunkt";
        // Six characters stand before the tab, so two spaces reach column 8; in the next row the
        // tab already stands on a stop and takes all eight.
        QTest::newRow("tab after text") << "Spalte\tzwei" << "Spalte  zwei";
        QTest::newRow("tab at a stop") << "12345678\tx" << "12345678        x";
        QTest::newRow("two tabs") << "\t\tTiefer" << QString(16, ' ') + "Tiefer";
        // The pair is two UTF-16 units but fills one column, hence seven spaces and not six.
        QTest::newRow("a pair is one character") << pair + "\tx" << pair + QString(7, ' ') + "x";
        QTest::newRow("control") << QString("a") + QChar(0x0B) + "b" << QString("a") + QChar(0xFFFD) + "b";
        QTest::newRow("U+FFFE and U+FFFF") << QString(QChar(0xFFFE)) + QChar(0xFFFF) << QString(2, QChar(0xFFFD));
        QTest::newRow("lone high surrogate") << QString("x") + QChar(0xD83D) << QString("x") + QChar(0xFFFD);
        QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) + "x" << QString(QChar(0xFFFD)) + "x";
    }

    void displayText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const std::u16string input = text.toStdU16String();
        std::u16string storage;
        // The result is a view and owns no characters, so input and storage are locals that
        // outlive it.
        const std::u16string_view result = DisplayText(input, storage);
        QCOMPARE(QString::fromStdU16String(std::u16string(result)), shown);
    }

    // The text export keeps tabs but nothing that would break its line.
    void withoutForbiddenCharacters()
    {
        // The tab stays a tab here, unlike in DisplayText, while the line feed and the lone
        // surrogate are each replaced by one U+FFFD.
        const QString text = QString("a\tb\nc") + QChar(0xD800);
        const QString expected = QString("a\tb") + QChar(0xFFFD) + "c" + QChar(0xFFFD);
        QCOMPARE(QString::fromStdU16String(WithoutForbiddenCharacters(text.toStdU16String())), expected);
    }
};

QTEST_APPLESS_MAIN(TstTextLines)
#include "tst_textlines.moc"
