/*
 * Drives Qt's streaming XML reader over a document and passes its elements and text to the
 * caller's handlers. The overload for bytes checks size and emptiness, then wraps them in a buffer
 * for the one that walks. The first reason found, from a handler or the walk itself, ends it and
 * is returned.
 */
#include "TXmlWalk.h"

#include <QBuffer>
#include <QXmlStreamReader>

QString TooLargeToExchange()
{
    return QStringLiteral("Die Datei ist größer als %1 MB.").arg(kMaxExchangeBytes >> 20);
}

QString WalkXml(const QByteArray &bytes, const TXmlHandlers &handlers)
{
    if (bytes.size() > kMaxExchangeBytes)
        return TooLargeToExchange();
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("Sie ist leer.");
    // Through a device the reader decodes a block at a time; handed the
    // bytes themselves it decoded them all at once, four times their size.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return WalkXml(buffer, handlers);
}

QString WalkXml(QIODevice &device, const TXmlHandlers &handlers)
{
    QXmlStreamReader reader(&device);
    int depth = 0;
    bool sawRoot = false;
    // The reader also reports its end after an error, so broken XML leaves the loop and is
    // explained below.
    while (!reader.atEnd()) {
        QString stop;
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return QStringLiteral("Sie enthält eine Dokumenttypdefinition (DTD); solche Dateien werden nicht gelesen.");
        case QXmlStreamReader::StartElement:
            // Tested before the handler runs, so handlers see at most kMaxXmlDepth open elements.
            if (++depth > kMaxXmlDepth)
                return QStringLiteral("Ihre Elemente sind tiefer als %1 Ebenen verschachtelt.").arg(kMaxXmlDepth);
            // Only the first element is compared with the roots; later ones are left to the
            // handlers.
            if (!sawRoot && !handlers.roots.contains(reader.name()))
                return QStringLiteral("Sie ist %1 (das äußere Element ist <%2>).").arg(handlers.notOne, reader.name());
            sawRoot = true;
            if (handlers.start)
                stop = handlers.start(reader);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (handlers.end)
                stop = handlers.end(reader);
            break;
        case QXmlStreamReader::Characters:
            if (handlers.characters && !reader.isWhitespace())
                stop = handlers.characters(reader);
            break;
        default:
            break;
        }
        if (!stop.isEmpty())
            return stop;
    }
    if (!sawRoot && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("Sie ist leer."); // or only white space
    // Handlers have already run for everything before the error, so a caller must discard what
    // they gathered when a reason comes back.
    if (reader.hasError())
        return QStringLiteral("Sie ist kein gültiges XML (Zeile %1, Spalte %2: %3).")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    return sawRoot ? QString() : QStringLiteral("Sie ist leer.");
}
