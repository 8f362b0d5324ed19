// The invitation line: what it names, what it refuses, and that a line the
// program writes reads back as the same room.

#include "TShareInvitation.h"

#include <QTest>

// Table rows drive two of the tests: a slot whose name ends in _data declares the columns and
// fills the rows, and Qt Test then runs the slot of the plain name once per row, which fetches its
// columns by name. A row that parses goes a second way, through Line and back through Parse, so
// reading and writing are held against each other. A refused row is compared only on being
// refused. The slots share no state, so each can run alone.
class tst_shareinvitation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "ws://host:1234/plan?key=Ab3" << true << "ws://host:1234" << QStringList() << "plan"
                               << "Ab3";
        QTest::newRow("behind a proxy") << "wss://ordanix.example.org/plan?key=Ab3" << true
                                        << "wss://ordanix.example.org" << QStringList() << "plan" << "Ab3";
        // %C3%BC is the percent-encoded UTF-8 of "ü", so the room must come out decoded and the
        // outer spaces trimmed.
        QTest::newRow("spaces around, umlaut room") << "  ws://host:1234/K%C3%BCche?key=Ab3 " << true
                                                    << "ws://host:1234" << QStringList() << "Küche" << "Ab3";
        // The line's own host becomes `server`; the repeated server parameters become `others`, in
        // the order they stand.
        QTest::newRow("several servers") << "ws://a:1234/plan?key=Ab3&server=ws://b:1235&server=wss://c" << true
                                         << "ws://a:1234" << QStringList{"ws://b:1235", "wss://c"} << "plan" << "Ab3";
        // In refused rows the last four columns are only fillers, as reads() returns before it
        // looks at them.
        QTest::newRow("no key") << "ws://host:1234/plan" << false << "" << QStringList() << "" << "";
        QTest::newRow("no room") << "ws://host:1234/?key=Ab3" << false << "" << QStringList() << "" << "";
        QTest::newRow("room with a slash") << "ws://host:1234/a/b?key=Ab3" << false << "" << QStringList() << ""
                                           << "";
        QTest::newRow("another scheme") << "http://host:1234/plan?key=Ab3" << false << "" << QStringList() << ""
                                        << "";
        // One bad further server refuses the whole line; it is not merely dropped from the list.
        QTest::newRow("a further server that is none") << "ws://a:1234/plan?key=Ab3&server=file:///etc" << false << ""
                                                       << QStringList() << "" << "";
        QTest::newRow("no line at all") << "plan" << false << "" << QStringList() << "" << "";
    }

    void reads()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        const auto room = TShareInvitation::Parse(line);
        // This stands before the early return, so that a line refused against expectation fails
        // here instead of passing unseen.
        QCOMPARE(room.has_value(), valid);
        if (!room)
            return;
        // QTEST takes the expected value from the row's column of that name, which is why these
        // columns are not fetched above.
        QTEST(room->server, "server");
        QTEST(room->others, "others");
        QTEST(room->room, "room");
        QTEST(room->key, "key");
        // What the program writes for it reads back as the same room.
        const auto again = TShareInvitation::Parse(TShareInvitation::Line(*room));
        QVERIFY(again);
        QCOMPARE(again->server, room->server);
        QCOMPARE(again->others, room->others);
        QCOMPARE(again->room, room->room);
        QCOMPARE(again->key, room->key);
    }

    void typedServers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("servers");
        QTest::newRow("one") << "ws://localhost:1234" << QStringList{"ws://localhost:1234"};
        QTest::newRow("several, spaces and commas") << " ws://a:1234, wss://b  ws://c:1236 "
                                                    << QStringList{"ws://a:1234", "wss://b", "ws://c:1236"};
        QTest::newRow("none") << "  " << QStringList();
        QTest::newRow("another scheme") << "ws://a:1234 http://b" << QStringList();
        QTest::newRow("with a path") << "ws://a:1234/plan" << QStringList();
        QTest::newRow("with a query") << "ws://a:1234?key=x" << QStringList();
    }

    void typedServers()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, servers);
        const auto read = TShareInvitation::Servers(typed);
        QCOMPARE(read.value_or(QStringList()), servers);
    }

    void keysDiffer()
    {
        const QString one = TShareInvitation::NewKey(), two = TShareInvitation::NewKey();
        QCOMPARE(one.size(), 32);
        QVERIFY(one != two);
        // The key is joined on without any encoding, so its characters must pass through a query
        // as they are.
        QVERIFY(TShareInvitation::Parse(QStringLiteral("ws://h/r?key=") + one));
    }
};

QTEST_APPLESS_MAIN(tst_shareinvitation)
#include "tst_shareinvitation.moc"
