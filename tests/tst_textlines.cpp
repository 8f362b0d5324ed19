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
        QTest::newRow("three lines, middle empty") << QByteArray("eins\r\n\r\ndrei\r\n") << QStringList{"eins", "", "drei"};
        QTest::newRow("lone LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("CR CR is two breaks") << QByteArray("a\r\rb") << QStringList{"a", "", "b"};
        QTest::newRow("NUL ends the text") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only a line break") << QByteArray("\n") << QStringList{""};
        QTest::newRow("UTF-8 without mark") << QByteArray("Gr\xC3\xB6\xC3\x9F" "e") << QStringList{"Größe"};
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF\xE2\x82\xAC") << QStringList{"€"};
        QTest::newRow("Windows-1252") << QByteArray("Gr\xF6\xDF" "e \x80\x84") << QStringList{"Größe €„"};
        QTest::newRow("overlong UTF-8 is 1252") << QByteArray("\xC0\xAF") << QStringList{"À¯"};
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE" "a\0\r\0\n\0\xB6\0", 10) << QStringList{"a", "¶"};
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\0a\0\n\x20\xAC", 8) << QStringList{"a", "€"};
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

    void utf8RoundTrip()
    {
        const QString text = QString::fromUtf8("Ä€\xF0\x9F\x98\x80x");
        const std::string utf8 = ToUtf8(text.toStdU16String());
        QCOMPARE(QByteArray::fromStdString(utf8), text.toUtf8());
        QCOMPARE(QByteArray::fromStdString(ToUtf8(u"\xD800")), QByteArray("\xEF\xBF\xBD"));
    }
};

QTEST_APPLESS_MAIN(TstTextLines)
#include "tst_textlines.moc"
