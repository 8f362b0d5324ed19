#include "TRecentFiles.h"

#include "MainUnit.h"
#include "TMessageBox.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString kKey = QStringLiteral("RecentFiles");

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

QStringList TRecentFiles::Files()
{
    return QSettings().value(kKey).toStringList();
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

void TRecentFiles::OpenRecent(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        MessageBox(&form,
                   QStringLiteral("Die Datei \"%1\" gibt es nicht mehr; sie wird aus der Liste entfernt.")
                       .arg(QFileInfo(path).fileName()),
                   QStringLiteral("Öffnen"), TMessageIcon::Stop);
        QStringList files = Files();
        files.removeAll(path);
        Store(files);
        return;
    }
    form.OpenProject(path);
}

void TRecentFiles::Rebuild()
{
    Zuletztgeoeffnet1->clear();
    const QStringList files = Files();
    for (int i = 0; i < files.size() && i < kMaxFiles; ++i) {
        const QString &path = files.at(i);
        QAction *entry = Zuletztgeoeffnet1->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName().replace('&', QStringLiteral("&&"))));
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
    Zuletztgeoeffnet1->setEnabled(!files.isEmpty());
}
