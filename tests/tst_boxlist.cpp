// The list of boxes "Verbinden..." offers and its filter: the rows left are
// those whose name holds the filter text in any case, as a case-insensitive
// search finds them, and never a match that runs from one name into the
// next.
#include "TBoxListModel.h"

#include <QTest>

namespace {

QStringList Shown(const TBoxListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

} // namespace

class TstBoxList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterLeavesTheMatchingRows_data()
    {
        QTest::addColumn<QStringList>("filters"); // typed one after another
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing typed") << QStringList{""} << QStringList{"Küche", "KÜCHE", "Bad", "Straße", "GROẞ", "Ast"};
        QTest::newRow("umlaut in any case") << QStringList{"kü"} << QStringList{"Küche", "KÜCHE"};
        QTest::newRow("sharp s and capital sharp s") << QStringList{"ß"} << QStringList{"Straße", "GROẞ"};
        QTest::newRow("not across two names") << QStringList{"cheBa"} << QStringList{};
        QTest::newRow("a letter in several") << QStringList{"a"} << QStringList{"Bad", "Straße", "Ast"};
        QTest::newRow("narrowed, widened, cleared")
            << QStringList{"s", "st", "s", ""} << QStringList{"Küche", "KÜCHE", "Bad", "Straße", "GROẞ", "Ast"};
        QTest::newRow("narrowed") << QStringList{"s", "st"} << QStringList{"Straße", "Ast"};
        QTest::newRow("no match") << QStringList{"xyz"} << QStringList{};
    }

    void filterLeavesTheMatchingRows()
    {
        QFETCH(QStringList, filters);
        QFETCH(QStringList, shown);
        TBoxListModel model;
        const QStringList names{"Küche", "KÜCHE", "Bad", "Straße", "GROẞ", "Ast"};
        TBoxRows rows;
        for (int i = 0; i < names.size(); ++i)
            rows.Add(10 + i, names[i].toStdU16String());
        model.SetRows(std::move(rows));
        for (const QString &filter : filters)
            model.SetFilter(filter);
        QCOMPARE(Shown(model), shown);
        for (int row = 0; row < model.rowCount(); ++row) // each row still names its box
            QCOMPARE(model.index(row, 0).data(TBoxListModel::IndexRole).toInt(),
                     10 + int(names.indexOf(model.index(row, 0).data().toString())));
    }

    // A long list is searched in ranges on several threads: the rows left
    // are those a look at each name leaves, the first and the last among them.
    void filterOfALongList_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("many rows") << "zeile 1";
        QTest::newRow("the first row") << "ZEILE 0 ";
        QTest::newRow("the last row") << "Zeile 120002 Ä";
        QTest::newRow("every row") << "e";
    }

    void filterOfALongList()
    {
        QFETCH(QString, filter);
        QStringList names;
        TBoxRows rows;
        for (int i = 0; i < 120003; ++i) {
            names << QStringLiteral("Zeile %1 %2").arg(i).arg(i % 2 ? QStringLiteral("ä") : QStringLiteral("Ä"));
            rows.Add(i, names.back().toStdU16String());
        }
        TBoxListModel model;
        model.SetRows(std::move(rows));
        model.SetFilter(filter);
        QStringList expected;
        for (const QString &name : names)
            if (name.toCaseFolded().contains(filter.toCaseFolded()))
                expected << name;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Shown(model), expected);
    }
};

QTEST_MAIN(TstBoxList)
#include "tst_boxlist.moc"
