#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class TMainForm;

// "Zuletzt geöffnet" after "Speichern unter...": the last projects opened
// or saved, newest first, kept in the settings for every instance.
class TRecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxFiles = 8;

    TRecentFiles(TMainForm &form, QMenu &datei);

    QMenu *Zuletztgeoeffnet1;

    static QStringList Files();
    // Puts `path` first; the oldest beyond the limit drop off.
    static void Remember(const QString &path);
    // The Open road for an entry; a file that is gone is reported and forgotten.
    void OpenRecent(const QString &path);
    // Fills the submenu from the settings, which another instance may have changed.
    void Rebuild();

private:
    static void Store(const QStringList &files);
    void Refuse(const QString &message);

    TMainForm &form;
};
