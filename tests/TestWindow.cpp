/*
 * Prepares the application for window tests and gives them short ways to build, read and change a
 * document. TestEnvironment needs a running QApplication and comes before the first window,
 * because it redirects where settings and recovery copies go. NewTestWindow then supplies a
 * window, AddBox and AddLink fill its arrays, and Links, Selection and Texts turn those arrays
 * into values a test can compare in one step. Boxes are addressed by their index, in links as well
 * as in Box.
 */
#include "TestWindow.h"

#include "GermanUi.h"
#include "QtText.h"
#include "Utf8Path.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <fstream>
#include <sstream>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

TestEnvironment::TestEnvironment()
{
    // Both names become part of the settings path and of AppLocalDataLocation, so they are set
    // before either is used.
    QApplication::setOrganizationName(QStringLiteral("NorvaneTest"));
    QApplication::setApplicationName(QStringLiteral("OrdanixTest"));
#ifdef Q_OS_WIN
    // The registry outlives the test; a file in the test's folder does not.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
    // Recovery copies go to Qt's test folder, emptied for each test.
    QStandardPaths::setTestModeEnabled(true);
    // Test mode has to be on by now: without it writableLocation would name the ordinary data
    // folder, and that would be deleted.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
#else
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
    // Recovery copies go to this test's own data folder.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
#endif
    InstallGermanUi(*qApp);
    TDialogScript::Enable(true);
}

TIdee &AddBox(TMainForm &form, std::u16string_view text, double x, double y)
{
    auto *idee = static_cast<TIdee *>(form.ideen.Add());
    InitIdee(*idee, form.FontDialog1);
    AssignIdeeText(*idee, text);
    idee->x = x;
    idee->y = y;
    idee->fillcolor = clWhite;
    return *idee;
}

// nr1 and nr2 are box indexes from 0. arrows is 0 for no head, 1 for a head at nr1, 2 for one at
// nr2 and 3 for both: (0, 1, 2) points from the first box to the second.
void AddLink(TMainForm &form, int nr1, int nr2, int arrows)
{
    auto *link = static_cast<TLink *>(form.links.Add());
    link->nr1 = nr1;
    link->nr2 = nr2;
    link->arrows = arrows;
}

QString Caption(const QAction &action)
{
    // A context menu's entry shows its key after a tab.
    return action.text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

TIdee &Box(TMainForm &form, std::uint32_t i)
{
    return *static_cast<TIdee *>(form.ideen.At(i));
}

QString TextOf(const TIdee &idee)
{
    return FromU16(IdeeText(idee));
}

std::string DocumentBytes(const TMainForm &form)
{
    return SerializeOdx(form.ideen, form.links, form.CurrentSettings());
}

void WriteBytes(const QString &path, const std::string &bytes)
{
    std::ofstream(PathFromUtf8(path.toStdString()), std::ios::binary) << bytes;
}

std::string ReadBytes(const QString &path)
{
    std::ifstream in(PathFromUtf8(path.toStdString()), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

QString Links(TMainForm &form)
{
    QStringList out;
    for (std::uint32_t i = 0; i < form.links.Count(); ++i) {
        const auto &l = *static_cast<const TLink *>(form.links.At(i));
        // A hidden link from box 0 to box 1 with arrows 2 reads "0-1:2h"; a temporary one ends in
        // "t".
        out << QStringLiteral("%1-%2:%3").arg(l.nr1).arg(l.nr2).arg(l.arrows) + (l.hidden ? "h" : "")
                + (l.temp ? "t" : "");
    }
    return out.join(' ');
}

QString Selection(TMainForm &form)
{
    QString out;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        out += Box(form, i).selected ? '1' : '0';
    return out;
}

QStringList Texts(TMainForm &form)
{
    QStringList out;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        out << TextOf(Box(form, i));
    return out;
}

std::unique_ptr<TMainForm> NewTestWindow(bool show)
{
    // Cleared before the window is built, so that a dialog raised during construction cannot take
    // an old answer either.
    TDialogScript::Clear();
    auto form = std::make_unique<TMainForm>(QStringList());
    if (show) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("test window not exposed");
    }
    return form;
}

bool WriteSparseFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(bytes);
}

bool RunsAsSuperuser()
{
#ifdef Q_OS_WIN
    return false;
#else
    return geteuid() == 0;
#endif
}

void EditFont(TIdee &idee, const std::function<void(TFont &)> &change)
{
    // The change is made to a local copy and reaches the box only through AssignIdeeFont, so
    // another holder of the old font sees nothing of it.
    TFont font = *idee.font;
    change(font);
    AssignIdeeFont(idee, font);
}
