#include "TDotRead.h"

#include "TExchangeText.h"
#include "TLabelHtml.h"
#include "TXmlWalk.h"

#include <graphviz/cgraph.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

// cgraph's scanner keeps what followed the first graph of a file (a second
// graph, stray text) and read it as the start of the next file, which then
// failed. This, cgraph's own reset after a syntax error, empties it; the
// library exports it without declaring it.
extern "C" void aglexbad(void);

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// cgraph reports through one function for the whole program; the last
// message is kept for the reader that is running.
std::mutex &ParserLock()
{
    static std::mutex lock;
    return lock;
}

QString &LastMessage()
{
    static QString message;
    return message;
}

int KeepMessage(char *message)
{
    LastMessage() = QString::fromUtf8(message).trimmed();
    return 0;
}

struct TGraphCloser
{
    void operator()(Agraph_t *graph) const { agclose(graph); }
};

QString Attribute(void *object, const char *name)
{
    const char *value = agget(object, const_cast<char *>(name));
    return value ? QString::fromUtf8(value) : QString();
}

// DOT's escapes in a label: \N the node's name, \n \l \r line breaks.
// A node without a label of its own shows its name, as Graphviz draws it;
// a file that names a default (node [label=...]) keeps its empty labels.
QString LabelOf(Agraph_t *graph, Agnode_t *node)
{
    char *raw = agget(node, const_cast<char *>("label"));
    const QString name = QString::fromUtf8(agnameof(node));
    const Agsym_t *declared = agattr(graph, AGNODE, const_cast<char *>("label"), nullptr);
    if (!raw || (!*raw && (!declared || !*declared->defval)))
        return name;
    const QString label = QString::fromUtf8(raw);
    if (aghtmlstr(raw))
        return TextOfHtml(label);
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

std::optional<std::uint32_t> ColourOf(void *object, const char *name)
{
    const QString value = Attribute(object, name).trimmed().toLower();
    if (value == u"black")
        return 0x000000;
    if (value == u"white")
        return 0xFFFFFF;
    return value.startsWith(QLatin1Char('#')) ? ParseHexColour(value.left(7)) : std::nullopt;
}

void PlaceOf(Agnode_t *node, TDiagramBox &box)
{
    // Inches; a size that is none, not finite or not above 0 is unknown.
    const auto millimetres = [&](const char *name) {
        const double mm = NumberIn(Attribute(node, name)).value_or(0) * 25.4;
        return std::isfinite(mm) && mm > 0 ? mm : 0;
    };
    box.width = millimetres("width");
    box.height = millimetres("height");
    const QStringList pos = Attribute(node, "pos").remove(QLatin1Char('!')).split(QLatin1Char(','));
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

TDiagramBox BoxOf(Agraph_t *graph, Agnode_t *node, int &joined)
{
    TDiagramBox box;
    box.text = OneLine(LabelOf(graph, node), joined);
    box.line = ColourOf(node, "color");
    box.fill = ColourOf(node, "fillcolor");
    box.textColour = ColourOf(node, "fontcolor");
    if (const QString font = Attribute(node, "fontname"); !font.isEmpty())
        box.fontName = font.toStdU16String();
    if (const auto size = NumberIn(Attribute(node, "fontsize")))
        box.fontSize = FontSizeOf(*size);
    PlaceOf(node, box);
    return box;
}

THeads HeadsOf(Agraph_t *graph, Agedge_t *edge)
{
    const QString dir = Attribute(edge, "dir");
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

} // namespace

TDiagramRead ReadDot(QByteArray bytes)
{
    TDiagramRead read;
    if (bytes.size() > kMaxExchangeBytes) {
        read.error = TooLargeToExchange();
        return read;
    }
    if (bytes.trimmed().isEmpty()) {
        read.error = QStringLiteral("Sie ist leer.");
        return read;
    }
    const std::lock_guard<std::mutex> hold(ParserLock());
    LastMessage().clear();
    agseterr(AGMAX); // nothing on the console: the message is ours to show
    const agusererrf before = agseterrf(KeepMessage);
    // A QByteArray's data always ends in a zero byte, as the parser wants.
    const std::unique_ptr<Agraph_t, TGraphCloser> graph(agmemread(bytes.constData()));
    aglexbad();
    bytes = QByteArray(); // the graph holds what was read: a file's worth less at the peak
    agseterrf(before);
    if (!graph) {
        read.error = QStringLiteral("Graphviz kann sie nicht lesen: %1")
                         .arg(LastMessage().isEmpty() ? QStringLiteral("kein Graph darin") : LastMessage());
        return read;
    }
    TDiagram diagram;
    QHash<Agnode_t *, std::uint32_t> index;
    for (Agnode_t *node = agfstnode(graph.get()); node; node = agnxtnode(graph.get(), node)) {
        index.insert(node, std::uint32_t(diagram.boxes.size()));
        diagram.boxes.push_back(BoxOf(graph.get(), node, read.joinedLineBreaks));
    }
    for (Agnode_t *node = agfstnode(graph.get()); node; node = agnxtnode(graph.get(), node))
        for (Agedge_t *edge = agfstout(graph.get(), node); edge; edge = agnxtout(graph.get(), edge)) {
            const std::uint32_t from = index.value(agtail(edge)), to = index.value(aghead(edge));
            if (from != to)
                diagram.links.push_back({from, to, HeadsOf(graph.get(), edge)});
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
