#pragma once

#include <QString>

// Why a file could not be used, in German whatever the system's language:
// the common reasons from our own table, any other in the system's words.
QString SystemReason(int code);

// Why `path` cannot be read as a file ("Datei oder Verzeichnis nicht
// gefunden", "Es ist ein Ordner."); empty where it can.
QString WhyNotReadable(const QString &path);

// "„big.odx“ ist zu groß für eine Ordanix-Projektdatei (1,1 GB)."
QString TooLargeForProject(const QString &path);
