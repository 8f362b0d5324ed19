#include "TStoppableWork.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fstream>
#include <stdexcept>

class TstStoppableWork : public QObject
{
    Q_OBJECT

    // Waits for the work's end, as the window does between its steps.
    static std::optional<std::string> Awaited(TStoppableWork &work)
    {
        while (!work.Finished())
            QThread::msleep(5);
        return work.Result();
    }

private Q_SLOTS:
    // The answer arrives whole, larger than what a pipe holds at once too;
    // a work that fails answers nothing.
    void answers_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("fails");
        QTest::newRow("nothing") << 0 << false;
        QTest::newRow("a few bytes") << 16 << false;
        QTest::newRow("more than a pipe holds") << 3000000 << false;
        QTest::newRow("failing") << 16 << true;
    }

    void answers()
    {
        QFETCH(int, size);
        QFETCH(bool, fails);
        std::string expected(std::size_t(size), '\0');
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = char(i * 7);
        TStoppableWork work([&expected, fails]() -> std::string {
            if (fails)
                throw std::runtime_error("the layout failed");
            return expected;
        });
        const std::optional<std::string> answer = Awaited(work);
        QCOMPARE(answer.has_value(), !fails);
        if (answer)
            QVERIFY(*answer == expected);
    }

    // Stopped, the work does not go on to its end: what it would have done
    // after a while never happens.
    void stoppedWorkEnds()
    {
#ifdef _WIN32
        QSKIP("A thread cannot be stopped from outside: Windows drops the answer only.");
#endif
        QTemporaryDir dir;
        const QString marker = dir.filePath("done");
        {
            TStoppableWork work([path = marker.toStdString()] {
                QThread::msleep(500);
                std::ofstream(path) << "done";
                return std::string("done");
            });
            QVERIFY(!work.Finished());
        }
        QThread::msleep(1000);
        QVERIFY(!QFile::exists(marker));
    }
};

QTEST_APPLESS_MAIN(TstStoppableWork)
#include "tst_stoppablework.moc"
