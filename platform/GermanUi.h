#pragma once

#include <QString>

class QCoreApplication;

// Qt's own buttons and dialogs in German ("Ja", "Nein", "Abbrechen"), and
// German number formats in the fields.
void InstallGermanUi(QCoreApplication &app);

// A count with its noun in the right number: "1 Verbindung", "2 Verbindungen".
QString GermanCount(qint64 count, const QString &one, const QString &many);
