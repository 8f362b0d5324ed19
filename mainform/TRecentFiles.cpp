#include "TRecentFiles.h"

#include "MainUnit.h"
#include "TFileReason.h"
#include "TMessageBox.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString kKey = QStringLiteral("RecentFiles");
// An entry's caption is shortened in its middle beyond this many pixels;
// the tool tip holds the whole path.
constexpr int kWidestEntry = 400;

} // namespace

TRecentFiles::TRecentFiles(TMainForm &form, QMenu &datei)
    : QObject(&form)
    , form(form)
{
    Zuletztgeoeffnet1 = datei.addMenu(QStringLiteral("&Zuletzt geöffnet"));
    Zuletztgeoeffnet1->setToolTipsVisible(true);
    // Filled each time the menu opens, never while one of its entries runs.
    connect(&datei, &QMenu::aboutToShow, this, &TRecentFiles::Rebuild);
    connect(&form, &TMainForm::ProjectFileUsed, this, &TRecentFiles::Remember);
    Rebuild();
}

// An empty entry (a hand-edited settings file) names nothing and is left out.
QStringList TRecentFiles::Files()
{
    QStringList files = QSettings().value(kKey).toStringList();
    files.removeAll(QString());
    return files;
}

void TRecentFiles::Store(const QStringList &files)
{
    QSettings().setValue(kKey, files);
}

void TRecentFiles::Remember(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = Files();
    files.removeAll(full);
    files.prepend(full);
    Store(files.mid(0, kMaxFiles));
}

// What the reader would not say: an entry that is gone is dropped from the
// list; a folder or a FIFO is no project; a file that cannot be read says why.
void TRecentFiles::OpenRecent(const QString &path)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (!file.exists()) {
        Refuse(QStringLiteral("Die Datei \"%1\" gibt es nicht mehr; sie wird aus der Liste entfernt.").arg(name));
        QStringList files = Files();
        files.removeAll(path);
        Store(files);
        return;
    }
    if (!file.isFile()) {
        Refuse(QStringLiteral("Die Datei \"%1\" ist keine Ordanix-Projektdatei oder ist beschädigt.").arg(name));
        return;
    }
    if (const QString why = WhyNotReadable(path); !why.isEmpty()) {
        Refuse(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(name, why));
        return;
    }
    form.OpenProject(path);
}

void TRecentFiles::Refuse(const QString &message)
{
    MessageBox(&form, message, QStringLiteral("Öffnen"), TMessageIcon::Stop);
}

void TRecentFiles::Rebuild()
{
    Zuletztgeoeffnet1->clear();
    const QStringList files = Files();
    for (int i = 0; i < files.size() && i < kMaxFiles; ++i) {
        const QString &path = files.at(i);
        const QString shown = Zuletztgeoeffnet1->fontMetrics().elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle,
                                                                           kWidestEntry);
        QAction *entry =
            Zuletztgeoeffnet1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace('&', QStringLiteral("&&"))));
        entry->setToolTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
    Zuletztgeoeffnet1->setEnabled(!files.isEmpty());
}
