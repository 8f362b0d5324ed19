/*
 * Finds out which diagram format a file has, and reads and writes diagrams in that format. One
 * table of formats feeds the lookup by suffix, the file dialogs' filters and the way back from a
 * chosen filter to its format, while recognition by content goes by the text alone. Reading passes
 * the bytes to the format's own reader and then puts the same limits and clean-up on whatever
 * comes back; writing only picks the writer. Whether DOT can be read is settled at build time by
 * ORDANIX_DOT_READER, but it can be written in either build.
 */
#include "TExchangeFormat.h"

#include "TDotText.h"
#include "TDrawio.h"
#include "TFreeplane.h"
#include "TGraphml.h"
#include "TImportBounds.h"
#include "TMermaid.h"
#include "TOpml.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

#ifdef ORDANIX_DOT_READER
#include "TDotRead.h"
#endif

// Suffixes stand here in lower case and without a dot, because FormatOfName lowers the path's
// suffix before comparing and the filters put "*." in front. The order of the rows is the order of
// the filters in the dialogs.
const std::vector<TFormatInfo> &ExchangeFormats()
{
    static const std::vector<TFormatInfo> formats{
        {TExchangeFormat::Freeplane, QStringLiteral("Freeplane/FreeMind-Mindmaps"), QStringLiteral("mm"), {}, false},
        {TExchangeFormat::Opml, QStringLiteral("OPML-Gliederungen"), QStringLiteral("opml"), {}, false},
        // draw.io's own templates are .xml files.
        {TExchangeFormat::Drawio, QStringLiteral("draw.io-Diagramme"), QStringLiteral("drawio"),
         {QStringLiteral("dio"), QStringLiteral("xml")}, true},
        {TExchangeFormat::Graphml, QStringLiteral("GraphML-Graphen (yEd)"), QStringLiteral("graphml"), {}, true},
        {TExchangeFormat::Dot, QStringLiteral("Graphviz-DOT-Graphen"), QStringLiteral("dot"), {QStringLiteral("gv")}, true},
        {TExchangeFormat::Mermaid, QStringLiteral("Mermaid-Flussdiagramme"), QStringLiteral("mmd"),
         {QStringLiteral("mermaid")}, false},
    };
    return formats;
}

const TFormatInfo &InfoOf(TExchangeFormat format)
{
    for (const TFormatInfo &info : ExchangeFormats())
        if (info.format == format)
            return info;
    // Reached only by a format that has no row in the table; it then passes for the first row, so
    // a new format needs its row as well.
    return ExchangeFormats().front();
}

// Goes by what follows the last dot, in either case: "plan.v2.DIO" gives "dio" and so draw.io. The
// file is not opened, so a name ending in .xml counts as draw.io whatever it holds.
std::optional<TExchangeFormat> FormatOfName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const TFormatInfo &info : ExchangeFormats())
        if (suffix == info.extension || info.others.contains(suffix))
            return info.format;
    return std::nullopt;
}

namespace {

std::optional<TExchangeFormat> FormatOfXmlRoot(const QByteArray &bytes)
{
    // The start is enough, as the loop returns at the first element and never meets the cut end.
    // If no element begins within these 65536 bytes, the reader reports an error and the format
    // stays unknown.
    QXmlStreamReader reader(bytes.left(64 * 1024));
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The name comes without its namespace prefix, and the comparison minds upper and
            // lower case.
            const QStringView root = reader.name();
            if (root == u"map")
                return TExchangeFormat::Freeplane;
            if (root == u"opml")
                return TExchangeFormat::Opml;
            if (root == u"mxfile" || root == u"mxGraphModel")
                return TExchangeFormat::Drawio;
            if (root == u"graphml")
                return TExchangeFormat::Graphml;
            return std::nullopt;
        }
        if (token == QXmlStreamReader::Invalid)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<TExchangeFormat> FormatOfContent(const QByteArray &bytes)
{
    // UTF-8, or what a byte-order mark names (UTF-16 from Windows' editors);
    // the decoder passes over the mark.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    // The cut may split a character at the end, which does no harm: the tests below look at the
    // beginning of the text.
    QString head = decode(bytes.left(4096));
    head = head.trimmed();
    // XML in UTF-16 is handed over whole, so that the XML reader sees the mark.
    const bool wide = encoding && *encoding != QStringConverter::Utf8;
    // Dropping what precedes the "<" matters for the XML reader, which takes an XML declaration
    // only at the very start and would fail on blank lines before it.
    if (head.startsWith(QLatin1Char('<')))
        return FormatOfXmlRoot(wide ? bytes : bytes.mid(bytes.indexOf('<')));
    // Mermaid's comments and DOT's go first.
    static const QRegularExpression comments(QStringLiteral("^(\\s*(%%[^\\n]*|//[^\\n]*|#[^\\n]*|/\\*.*?\\*/))*\\s*"),
                                             QRegularExpression::DotMatchesEverythingOption);
    head.remove(comments);
    // The graph's name (a word, a number, a quoted or an HTML string) and
    // its brace, on the next line too (Doxygen writes "digraph inheritance"
    // and "{" below): never a Mermaid flowchart's "graph TD" and its first node.
    static const QRegularExpression dot(
        QStringLiteral("^(strict\\s+)?(di)?graph\\b\\s*(\"(\\\\.|[^\"\\\\])*\"|<[^<>]*>|[\\w.\\x{80}-\\x{FFFF}-]+)?\\s*\\{"),
        QRegularExpression::CaseInsensitiveOption);
    // "graph TD", a line break and "A{x}" do not match: after the name TD a brace must follow, but
    // A does, so the text goes on to the Mermaid test.
    if (dot.match(head).hasMatch())
        return TExchangeFormat::Dot;
    // Mermaid's front matter, directives and diagram names: its reader
    // names a diagram it does not take.
    if (StartsAsMermaid(bytes))
        return TExchangeFormat::Mermaid;
    return std::nullopt;
}

namespace {

// For draw.io this gives "draw.io-Diagramme (*.drawio *.dio *.xml)". FormatOfFilter compares with
// this very text, so both directions have to go through here.
QString FilterOf(const TFormatInfo &info)
{
    QStringList patterns{QStringLiteral("*.") + info.extension};
    for (const QString &other : info.others)
        patterns << QStringLiteral("*.") + other;
    return QStringLiteral("%1 (%2)").arg(info.name, patterns.join(QLatin1Char(' ')));
}

} // namespace

QString FilterOfFormat(TExchangeFormat format)
{
    return FilterOf(InfoOf(format));
}

QString ImportFilter()
{
    QStringList all, each;
    for (const TFormatInfo &info : ExchangeFormats()) {
        // Leaves DOT out of the dialog in a build that would refuse to read it.
        if (!CanRead(info.format))
            continue;
        each << FilterOf(info);
        all << QStringLiteral("*.") + info.extension;
        for (const QString &other : info.others)
            all << QStringLiteral("*.") + other;
    }
    return QStringLiteral("Diagramme (%1);;").arg(all.join(QLatin1Char(' '))) + each.join(QStringLiteral(";;"));
}

QString ExportFilter()
{
    QStringList each;
    for (const TFormatInfo &info : ExchangeFormats())
        each << FilterOf(info);
    return each.join(QStringLiteral(";;"));
}

// Takes one format's filter exactly as FilterOf builds it. The joint "Diagramme" entry of
// ImportFilter belongs to no single format and gives nothing.
std::optional<TExchangeFormat> FormatOfFilter(const QString &filter)
{
    for (const TFormatInfo &info : ExchangeFormats())
        if (filter == FilterOf(info))
            return info.format;
    return std::nullopt;
}

bool CanRead([[maybe_unused]] TExchangeFormat format)
{
#ifdef ORDANIX_DOT_READER
    return true;
#else
    return format != TExchangeFormat::Dot;
#endif
}

namespace {

TDiagramRead ReadAsFormat(TExchangeFormat format, QByteArray bytes)
{
    switch (format) {
    case TExchangeFormat::Freeplane:
        return ReadFreeplane(bytes);
    case TExchangeFormat::Opml:
        return ReadOpml(bytes);
    case TExchangeFormat::Drawio:
        return ReadDrawio(bytes);
    case TExchangeFormat::Graphml:
        return ReadGraphml(bytes);
    case TExchangeFormat::Mermaid:
        return ReadMermaid(bytes);
    case TExchangeFormat::Dot:
        // Leaves the switch, so that the build's choice between reader and refusal below is made
        // for DOT alone.
        break;
    }
#ifdef ORDANIX_DOT_READER
    return ReadDot(std::move(bytes));
#else
    TDiagramRead refused;
    refused.error = QStringLiteral("Dieses Programm liest keine DOT-Dateien (es ist ohne Graphviz gebaut).");
    return refused;
#endif
}

// Labels longer than a box takes are cut, never inside a surrogate pair.
int CutLongLabels(TDiagram &diagram)
{
    int cut = 0;
    for (TDiagramBox &box : diagram.boxes) {
        if (box.text.size() <= kMaxImportLabel)
            continue;
        std::size_t keep = kMaxImportLabel;
        // A high surrogate in the last kept place would lose its partner to the cut, so it goes
        // too: with a limit of 5 and a pair in places 5 and 6, 4 units stay.
        if (box.text[keep - 1] >= 0xD800 && box.text[keep - 1] <= 0xDBFF)
            --keep;
        box.text.resize(keep);
        // Shortening alone keeps the old capacity, so a huge label would go on holding its memory.
        box.text.shrink_to_fit();
        ++cut;
    }
    return cut;
}

// A box connected to itself: the readers keep such connections, and they
// are left out here, counted for the import's note.
int LeaveOutSelfLinks(TDiagram &diagram)
{
    const auto self = [](const TDiagramLink &link) { return link.from == link.to; };
    const auto kept = std::remove_if(diagram.links.begin(), diagram.links.end(), self);
    // Has to be counted before the erase, which moves the end. Links 1-2, 3-3 and 2-4 become 1-2
    // and 2-4, with 1 returned.
    const int leftOut = int(diagram.links.end() - kept);
    diagram.links.erase(kept, diagram.links.end());
    return leftOut;
}

} // namespace

TDiagramRead ReadDiagram(TExchangeFormat format, QByteArray bytes)
{
    TDiagramRead read = ReadAsFormat(format, std::move(bytes));
    // A failed read goes back as the reader left it; everything below needs a diagram.
    if (!read.diagram)
        return read;
    // Each reader counts before it makes; this holds for any it missed.
    QString tooMany;
    // Counted before self-links are dropped, so they weigh against the limit too. Where both
    // counts are too high, the message is about the boxes.
    if (read.diagram->boxes.size() > kMaxImportBoxes)
        tooMany = WouldMakeTooManyBoxes(read.diagram->boxes.size());
    else if (read.diagram->links.size() > kMaxImportLinks)
        tooMany = WouldMakeTooManyLinks(read.diagram->links.size());
    if (!tooMany.isEmpty()) {
        // A fresh result carries the error without the oversized diagram.
        TDiagramRead refused;
        refused.error = tooMany;
        return refused;
    }
    read.cutLabels = CutLongLabels(*read.diagram);
    read.leftOutSelfLinks = LeaveOutSelfLinks(*read.diagram);
    return read;
}

TDiagramWritten WriteDiagram(TExchangeFormat format, const TDiagram &diagram, const QString &title)
{
    TDiagramWritten written;
    switch (format) {
    case TExchangeFormat::Freeplane:
        written.bytes = WriteFreeplane(diagram, title);
        break;
    case TExchangeFormat::Opml:
        // Of the writers, this one alone is handed the count of left-out links; for the other
        // formats it keeps its initial value.
        written.bytes = WriteOpml(diagram, title, written.leftOutLinks);
        break;
    case TExchangeFormat::Drawio:
        written.bytes = WriteDrawio(diagram);
        break;
    case TExchangeFormat::Graphml:
        written.bytes = WriteGraphml(diagram);
        break;
    case TExchangeFormat::Dot:
        written.bytes = WriteDot(diagram, title);
        break;
    case TExchangeFormat::Mermaid:
        written.bytes = WriteMermaid(diagram);
        break;
    }
    return written;
}
