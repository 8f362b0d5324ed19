#pragma once

#include <QLocale>
#include <QString>

#include <cstddef>

// What one imported file may make at most. A few bytes can stand for very
// many things (Mermaid's "a & b --> c & d", a DOT edge between two
// subgraphs, a compressed draw.io page), so every reader counts what it
// would make before it makes it and refuses a file that would go beyond:
// the import then stays within about a gigabyte beside the document.
constexpr std::size_t kMaxImportBoxes = 2000000;
constexpr std::size_t kMaxImportLinks = 4000000;
// A label longer than this is cut on import: the sheet shapes a box's text
// in one piece, and Qt's shaping fails on texts of hundreds of millions.
constexpr std::size_t kMaxImportLabel = 1000000;

// "Sie würde 9.000.000 Verbindungen ergeben (höchstens 4.000.000)."
inline QString WouldMakeTooMany(std::size_t count, std::size_t most, const QString &what)
{
    const QLocale german(QLocale::German);
    return QStringLiteral("Sie würde %1 %2 ergeben (höchstens %3).")
        .arg(german.toString(qulonglong(count)), what, german.toString(qulonglong(most)));
}
inline QString WouldMakeTooManyBoxes(std::size_t count)
{
    return WouldMakeTooMany(count, kMaxImportBoxes, QStringLiteral("Rahmen"));
}
inline QString WouldMakeTooManyLinks(std::size_t count)
{
    return WouldMakeTooMany(count, kMaxImportLinks, QStringLiteral("Verbindungen"));
}
