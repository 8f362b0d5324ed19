#include "TDotRead.h"

#include "TDotText.h"
#include "TExchangeText.h"
#include "TImportBounds.h"
#include "TLabelHtml.h"
#include "TXmlWalk.h"

#include <graphviz/cgraph.h>

#include <QLocale>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

// cgraph's scanner keeps what followed the first graph of a file (a second
// graph, stray text) and read it as the start of the next file, which then
// failed. This, cgraph's own reset after a syntax error, empties it; the
// library exports it without declaring it.
extern "C" void aglexbad(void);

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// cgraph keeps its messages for the whole program: one reader at a time.
std::mutex &ParserLock()
{
    static std::mutex lock;
    return lock;
}

struct TGraphCloser
{
    void operator()(Agraph_t *graph) const { agclose(graph); }
};

// The nodes' attributes a box takes, looked up once for the graph (null
// where the file declares none).
struct TNodeAttributes
{
    explicit TNodeAttributes(Agraph_t *graph)
    {
        const auto find = [&](const char *name) { return agattr(graph, AGNODE, const_cast<char *>(name), nullptr); };
        label = find("label");
        color = find("color");
        fillcolor = find("fillcolor");
        fontcolor = find("fontcolor");
        fontname = find("fontname");
        fontsize = find("fontsize");
        width = find("width");
        height = find("height");
        pos = find("pos");
        shape = find("shape");
    }
    Agsym_t *label, *color, *fillcolor, *fontcolor, *fontname, *fontsize, *width, *height, *pos, *shape;
};

QString Attribute(void *object, Agsym_t *attribute)
{
    return attribute ? QString::fromUtf8(agxget(object, attribute)) : QString();
}

// DOT's escapes in a label: \N the node's name, \n \l \r line breaks.
QString Unescaped(const QString &label, const QString &name)
{
    QString text;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] != u'\\' || i + 1 == label.size()) {
            text += label[i];
            continue;
        }
        const QChar next = label[++i];
        if (next == u'N')
            text += name;
        else if (next == u'n' || next == u'l' || next == u'r')
            text += QLatin1Char('\n');
        else
            text += next;
    }
    return text.trimmed();
}

// The fields of a record label ("<f0> left|{<f1> mid\\ dle|right}"), as
// Graphviz cuts them: at '|', '{' and '}', ports in <> left out, \{ \} \|
// \< \> the characters themselves, "\ " a space that stays, other runs of
// spaces one space.
QStringList RecordFields(const QString &label)
{
    QStringList fields;
    QString field;
    bool inPort = false;
    const auto endField = [&] {
        if (field.endsWith(QLatin1Char(' ')))
            field.chop(1);
        fields << field;
        field.clear();
        inPort = false;
    };
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i];
        if (c == u'\\' && i + 1 < label.size()) {
            const QChar next = label[++i];
            if (QStringView(u"{}|<> ").contains(next)) {
                if (!inPort)
                    field += next;
            } else if (!inPort) {
                field += c;
                field += next; // for Unescaped
            }
        } else if (c == u'{' || c == u'}' || c == u'|') {
            endField();
        } else if (c == u'<') {
            inPort = true;
        } else if (c == u'>') {
            inPort = false;
        } else if (!inPort && !(c == u' ' && (field.isEmpty() || field.endsWith(QLatin1Char(' '))))) {
            field += c;
        }
    }
    endField();
    return fields;
}

// The text Graphviz draws for a node. A node without a label of its own
// shows its name (the parser is given Graphviz's default "\\N"); an empty
// label stays empty. A record shows its fields' texts, the empty ones left
// out, joined by " | ".
QString LabelOf(const TNodeAttributes &attributes, Agnode_t *node)
{
    const QString name = QString::fromUtf8(agnameof(node));
    char *raw = attributes.label ? agxget(node, attributes.label) : nullptr;
    if (!raw)
        return name;
    const QString label = QString::fromUtf8(raw);
    if (aghtmlstr(raw))
        return TextOfHtml(label);
    const QString shape = Attribute(node, attributes.shape);
    if (shape != u"record" && shape != u"Mrecord")
        return Unescaped(label, name);
    QStringList texts;
    for (const QString &field : RecordFields(label))
        if (const QString text = Unescaped(field, name); !text.isEmpty())
            texts << text;
    return texts.join(QStringLiteral(" | "));
}

std::optional<std::uint32_t> ColourOf(void *object, Agsym_t *attribute)
{
    const QString value = Attribute(object, attribute).trimmed().toLower();
    if (value == u"black")
        return 0x000000;
    if (value == u"white")
        return 0xFFFFFF;
    return value.startsWith(QLatin1Char('#')) ? ParseHexColour(value.left(7)) : std::nullopt;
}

void PlaceOf(const TNodeAttributes &attributes, Agnode_t *node, TDiagramBox &box)
{
    // Inches; a size that is none, not finite or not above 0 is unknown.
    const auto millimetres = [&](Agsym_t *attribute) {
        const double mm = NumberIn(Attribute(node, attribute)).value_or(0) * 25.4;
        return std::isfinite(mm) && mm > 0 ? mm : 0;
    };
    box.width = millimetres(attributes.width);
    box.height = millimetres(attributes.height);
    const QStringList pos = Attribute(node, attributes.pos).remove(QLatin1Char('!')).split(QLatin1Char(','));
    if (pos.size() != 2)
        return;
    bool xOk = false, yOk = false;
    const double x = pos[0].toDouble(&xOk), y = pos[1].toDouble(&yOk);
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
        return;
    // The centre, in points with y upwards.
    box.placed = true;
    box.x = x * kMmPerPoint - box.width / 2;
    box.y = -y * kMmPerPoint - box.height / 2;
}

TDiagramBox BoxOf(const TNodeAttributes &attributes, Agnode_t *node, int &joined)
{
    TDiagramBox box;
    box.text = OneLine(LabelOf(attributes, node), joined);
    box.line = ColourOf(node, attributes.color);
    box.fill = ColourOf(node, attributes.fillcolor);
    box.textColour = ColourOf(node, attributes.fontcolor);
    if (const QString font = Attribute(node, attributes.fontname); !font.isEmpty())
        box.fontName = font.toStdU16String();
    if (const auto size = NumberIn(Attribute(node, attributes.fontsize)))
        box.fontSize = FontSizeOf(*size);
    PlaceOf(attributes, node, box);
    return box;
}

THeads HeadsOf(Agraph_t *graph, Agsym_t *dirAttribute, Agedge_t *edge)
{
    const QString dir = Attribute(edge, dirAttribute);
    if (dir == u"both")
        return THeads::Both;
    if (dir == u"none")
        return THeads::None;
    if (dir == u"back")
        return THeads::AtFrom;
    if (dir == u"forward")
        return THeads::AtTo;
    return agisdirected(graph) ? THeads::AtTo : THeads::None;
}

// The file as UTF-8, as the parser reads it: UTF-16 (or another Unicode
// form) where a byte-order mark says so, the mark of UTF-8 dropped (the
// parser takes it for a part of the first word). Whether a mark was there.
bool DecodeMarked(QByteArray &bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding)
        return false;
    if (*encoding == QStringConverter::Utf8) {
        bytes.remove(0, 3);
    } else {
        QStringDecoder decode(*encoding);
        bytes = QString(decode(bytes)).toUtf8();
    }
    return true;
}

// Graphviz's message in German: where its parser stopped and why.
QString ParserMessage(const char *graphviz)
{
    const QString message = QString::fromUtf8(graphviz ? graphviz : "").trimmed();
    static const QRegularExpression at(QStringLiteral("^(syntax error|memory exhausted) in line (\\d+)( near '(.*)')?"));
    const QRegularExpressionMatch m = at.match(message);
    if (!m.hasMatch())
        return QStringLiteral("Graphviz kann sie nicht lesen: %1")
            .arg(message.isEmpty() ? QStringLiteral("kein Graph darin") : message);
    const QString line = m.captured(2), near = m.captured(4).left(80);
    if (m.captured(1) == u"memory exhausted")
        return QStringLiteral("Graphviz kann sie nicht lesen: In Zeile %1 sind mehr Untergraphen ineinander oder mehr "
                              "Kanten in einer Kette, als sein Parser fasst.")
            .arg(line);
    if (message.contains(QLatin1String("scanning a quoted string")))
        return QStringLiteral("Graphviz kann sie nicht lesen: Ein Text in Anführungszeichen endet nicht (Zeile %1).")
            .arg(line);
    if (m.captured(3).isEmpty())
        return QStringLiteral("Graphviz kann sie nicht lesen: Sie endet in Zeile %1 mitten in einer Anweisung.").arg(line);
    return QStringLiteral("Graphviz kann sie nicht lesen: Zeile %1 ist fehlerhaft (bei \"%2\").").arg(line, near);
}

// What reading a file takes, about: Graphviz's graph as it is read (a node
// 265 bytes, an edge 240, a subgraph 1,300, measured with Graphviz 2.42)
// and the diagram made of it (a box 190, a connection 12). Beside the
// bounds that hold for every import, the two together must stay within a
// gigabyte: a DOT file may not have both as many nodes and as many edges
// as any import may (that took 1.8 GB).
constexpr double kNodeBytes = 455, kEdgeBytes = 252, kSubgraphBytes = 1300, kMostReadBytes = 1 << 30;

double ReadBytesOf(const TDotSurvey &survey)
{
    return double(survey.nodes) * kNodeBytes + double(survey.edges) * kEdgeBytes +
           double(survey.subgraphs) * kSubgraphBytes;
}

// "2.000.000 Rahmen und 4.000.000 Verbindungen": what the file names of each.
QString PartsOf(const TDotSurvey &survey)
{
    const QLocale german(QLocale::German);
    QStringList parts;
    for (const auto &[count, what] : {std::pair(survey.nodes, "Rahmen"), std::pair(survey.edges, "Verbindungen"),
                                      std::pair(survey.subgraphs, "Untergraphen")})
        if (count > 0)
            parts << german.toString(qulonglong(count)) + QLatin1Char(' ') + QLatin1String(what);
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

// Why the survey of `text` refuses it; empty where it does not.
QString Refusal(TDotSurvey survey, std::string_view text)
{
    if (survey.edges > kMaxImportLinks)
        return WouldMakeTooManyLinks(survey.edges);
    if (survey.subgraphs > kMaxDotSubgraphs)
        return WouldMakeTooMany(survey.subgraphs, kMaxDotSubgraphs, QStringLiteral("Untergraphen"));
    // Nodes named again and again count once, where that decides.
    if (survey.nodes > kMaxImportBoxes || ReadBytesOf(survey) > kMostReadBytes)
        survey.nodes = std::min(survey.nodes, DistinctDotNodes(text));
    if (survey.nodes > kMaxImportBoxes)
        return WouldMakeTooManyBoxes(survey.nodes);
    if (ReadBytesOf(survey) > kMostReadBytes)
        return QStringLiteral("Sie würde %1 ergeben, für die Graphviz und das Diagramm etwa %2 GB bräuchten "
                              "(höchstens 1 GB).")
            .arg(PartsOf(survey), QLocale(QLocale::German).toString(ReadBytesOf(survey) / kMostReadBytes, 'f', 1));
    if (survey.secondGraphLine > 0)
        return QStringLiteral("Sie enthält mehr als einen Graphen (der zweite beginnt in Zeile %1); ein Diagramm "
                              "nimmt nur einen auf.")
            .arg(survey.secondGraphLine);
    return {};
}

} // namespace

TDiagramRead ReadDot(QByteArray bytes)
{
    TDiagramRead read;
    if (bytes.size() > kMaxExchangeBytes) {
        read.error = TooLargeToExchange();
        return read;
    }
    const bool marked = DecodeMarked(bytes);
    if (bytes.trimmed().isEmpty()) {
        read.error = QStringLiteral("Sie ist leer.");
        return read;
    }
    // Counted before Graphviz makes anything: it makes every edge of a
    // statement before its parser returns.
    const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    const TDotSurvey survey = SurveyDot(text);
    read.error = Refusal(survey, text);
    if (!read.error.isEmpty())
        return read;
    // cgraph keeps a Latin-1 file's bytes as they are: they are made UTF-8
    // here, as Graphviz makes them before it draws.
    if (survey.latin1 && !marked)
        bytes = QString::fromLatin1(bytes).toUtf8();
    // cgraph's names and labels end at a zero byte.
    if (bytes.contains('\0'))
        bytes.replace('\0', QByteArrayView("\xEF\xBF\xBD"));
    const std::lock_guard<std::mutex> hold(ParserLock());
    agseterr(AGMAX); // nothing on the console: the message is ours to show
    agreseterrors();
    // A node's label is its name unless the file says otherwise: Graphviz's
    // programs declare that default before they read (else a label of ""
    // could not be told from none).
    agattr(nullptr, AGNODE, const_cast<char *>("label"), const_cast<char *>("\\N"));
    // A QByteArray's data always ends in a zero byte, as the parser wants.
    std::unique_ptr<Agraph_t, TGraphCloser> graph(agmemread(bytes.constData()));
    aglexbad();
    bytes = QByteArray(); // the graph holds what was read: a file's worth less at the peak
    // Where the parser gave up part way (its stack full), it still returns
    // what it had made: that is no graph to keep.
    if (!graph || agerrors() >= AGERR) {
        graph.reset();
        char *message = aglasterr(); // the caller's to free
        read.error = ParserMessage(message);
        std::free(message);
        return read;
    }
    TDiagram diagram;
    const TNodeAttributes attributes(graph.get());
    // A node's place in the diagram by its number in the graph: cgraph
    // numbers nodes in the order it makes them, which is the order it walks.
    std::vector<std::uint32_t> indexOfNumber;
    if (Agnode_t *last = aglstnode(graph.get()))
        indexOfNumber.resize(std::size_t(AGSEQ(last)) + 1);
    diagram.boxes.reserve(std::size_t(agnnodes(graph.get())));
    for (Agnode_t *node = agfstnode(graph.get()); node; node = agnxtnode(graph.get(), node)) {
        indexOfNumber[std::size_t(AGSEQ(node))] = std::uint32_t(diagram.boxes.size());
        diagram.boxes.push_back(BoxOf(attributes, node, read.joinedLineBreaks));
    }
    Agsym_t *dir = agattr(graph.get(), AGEDGE, const_cast<char *>("dir"), nullptr);
    diagram.links.reserve(std::size_t(agnedges(graph.get())));
    for (Agnode_t *node = agfstnode(graph.get()); node; node = agnxtnode(graph.get(), node))
        for (Agedge_t *edge = agfstout(graph.get(), node); edge; edge = agnxtout(graph.get(), edge)) {
            const std::uint32_t from = indexOfNumber[std::size_t(AGSEQ(agtail(edge)))];
            const std::uint32_t to = indexOfNumber[std::size_t(AGSEQ(aghead(edge)))];
            // A node's edge to itself is counted and left out by ReadDiagram.
            diagram.links.push_back({from, to, HeadsOf(graph.get(), dir, edge)});
        }
    // A place for some nodes only is no drawing to keep.
    const bool allPlaced = std::all_of(diagram.boxes.begin(), diagram.boxes.end(),
                                       [](const TDiagramBox &box) { return box.placed; });
    if (!allPlaced)
        for (TDiagramBox &box : diagram.boxes)
            box.placed = false;
    read.diagram = std::move(diagram);
    return read;
}
