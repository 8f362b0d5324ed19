#pragma once

#include <QString>

#include <cstdint>

// Why a file could not be used, in German whatever the system's language:
// the common reasons from our own table, any other in the system's words.
QString SystemReason(int code);

// Why `path` cannot be read as a file ("Datei oder Verzeichnis nicht
// gefunden", "Es ist ein Ordner."); empty where it can.
QString WhyNotReadable(const QString &path);

// "„big.odx“ ist zu groß für eine Ordanix-Projektdatei (1,1 GB)."
QString TooLargeForProject(const QString &path);

// "Das Projekt wäre 1,09 GB groß; Ordanix öffnet Projektdateien nur bis
// 1,07 GB." for a project of `bytes` beyond what the reader takes.
QString ProjectBeyondReadableSize(std::uint64_t bytes);
