#pragma once

#include "MainUnit.h"
#include "TDialogScript.h"

#include <QAction>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

// Shared set-up of the window tests: German UI, scripted dialogs (an
// unexpected dialog fails the test), window placement kept in a temporary
// folder instead of the user's settings, recovery copies likewise.
class TestEnvironment
{
public:
    TestEnvironment();
    QString Path(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
};

// Appends a box with its own text and font to the window's document.
TIdee &AddBox(TMainForm &form, std::u16string_view text, double x = 0, double y = 0);
void AddLink(TMainForm &form, int nr1, int nr2, int arrows);
TIdee &Box(TMainForm &form, std::uint32_t i);
// Gives the box a changed copy of its font (fonts are never changed in place).
void EditFont(TIdee &idee, const std::function<void(TFont &)> &change);
QString TextOf(const TIdee &idee);
// The connections as "nr1-nr2:arrows", space-separated.
QString Links(TMainForm &form);
// One character per box, '1' for a selected box.
QString Selection(TMainForm &form);
QStringList Texts(TMainForm &form);
// A menu entry's caption as the user reads it, without its Alt letter mark.
QString Caption(const QAction &action);
// A fresh window for a test, with no answers left over from the last one.
std::unique_ptr<TMainForm> NewTestWindow(bool show = true);
// The document's bytes as the project file would hold them.
std::string DocumentBytes(const TMainForm &form);
void WriteBytes(const QString &path, const std::string &bytes);
std::string ReadBytes(const QString &path);
// Whether the tests run with the superuser's rights, which pass every file
// permission (never on Windows, where the tests do not check that).
bool RunsAsSuperuser();
// Skips a test that reads a PDF back with one of poppler's tools where the
// tool is not installed (under Wine, for one, Linux programs cannot be started).
#define SKIP_WITHOUT_TOOL(name)                                                                                         \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty())                                           \
            QSKIP(name " is not installed");                                                                           \
    } while (false)

// A sparse file of `bytes` that takes no room on the disk; false where the
// file system cannot make one.
bool WriteSparseFile(const QString &path, qint64 bytes);
