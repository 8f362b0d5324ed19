#pragma once

#include "TDiagram.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The formats a diagram goes out in and comes in from, and which is which.
enum class TExchangeFormat { Freeplane, Opml, Drawio, Graphml, Dot, Mermaid };

struct TFormatInfo
{
    TExchangeFormat format;
    QString name;       // "Freeplane/FreeMind-Mindmap"
    QString extension;  // the one written: "mm"
    QStringList others; // also read: "gv" beside "dot"
    bool positions;     // whether its files place the boxes
};

const std::vector<TFormatInfo> &ExchangeFormats();
const TFormatInfo &InfoOf(TExchangeFormat format);
// By the name's extension, in any case.
std::optional<TExchangeFormat> FormatOfName(const QString &path);
// By the first bytes: the outer XML element, or DOT's and Mermaid's first word.
std::optional<TExchangeFormat> FormatOfContent(const QByteArray &bytes);
// A file dialog's filters: every format together first (for opening), then one each.
QString ImportFilter();
QString ExportFilter();
// The one format's filter: "draw.io-Diagramme (*.drawio *.dio)".
QString FilterOfFormat(TExchangeFormat format);
// The format a filter of ExportFilter names.
std::optional<TExchangeFormat> FormatOfFilter(const QString &filter);

// Whether this build reads the format (DOT needs Graphviz).
bool CanRead(TExchangeFormat format);
// `bytes` handed over (moved) are let go of as soon as the reader can.
TDiagramRead ReadDiagram(TExchangeFormat format, QByteArray bytes);

struct TDiagramWritten
{
    QByteArray bytes;
    std::size_t leftOutLinks = 0; // connections the format cannot hold
};
TDiagramWritten WriteDiagram(TExchangeFormat format, const TDiagram &diagram, const QString &title);
