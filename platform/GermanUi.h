#pragma once

class QCoreApplication;

// Qt's own buttons and dialogs in German ("Ja", "Nein", "Abbrechen"), and
// German number formats in the fields.
void InstallGermanUi(QCoreApplication &app);
