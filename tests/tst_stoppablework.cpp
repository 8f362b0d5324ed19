#include "TStoppableWork.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fstream>
#include <stdexcept>

#ifndef _WIN32
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

    // A kill -9 of the window left the layout's process computing for half
    // a minute, holding the window's standard error: whoever read it (a
    // terminal's pipe, a test runner) waited as long. Now the work ends
    // with the program and holds none of its output.
    void workEndsWithAKilledProgram()
    {
#ifdef _WIN32
        QSKIP("On Windows the work is a thread of the program itself.");
#else
        QTemporaryDir dir;
        const std::string pidFile = dir.filePath("pid").toStdString();
        int output[2];
        QCOMPARE(::pipe(output), 0);
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(output[1], STDERR_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            ::execl(ORDANIX_WORKER_ORPHAN, ORDANIX_WORKER_ORPHAN, pidFile.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        pid_t worker = 0;
        QTRY_VERIFY_WITH_TIMEOUT((std::ifstream(pidFile) >> worker) && worker > 0, 10000);
        // Left over where the test fails, the work would wait for ever.
        const auto stopWorker = qScopeGuard([worker] { ::kill(worker, SIGKILL); });
        QCOMPARE(::kill(program, SIGKILL), 0);
        QCOMPARE(::waitpid(program, nullptr, 0), program);

        // The program's output ends with it ...
        pollfd ended{output[0], POLLIN, 0};
        QCOMPARE(::poll(&ended, 1, 1000), 1);
        char byte;
        QCOMPARE(::read(output[0], &byte, 1), ssize_t(0));
        ::close(output[0]);
        // ... and the work is gone (or a zombie waiting for whoever adopted it).
        const auto gone = [worker] {
            std::ifstream stat("/proc/" + std::to_string(worker) + "/stat");
            std::string pid, name, state;
            return !(stat >> pid >> name >> state) || state == "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(gone(), 1000);
#endif
    }
};

QTEST_APPLESS_MAIN(TstStoppableWork)
#include "tst_stoppablework.moc"
