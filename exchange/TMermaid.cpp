#include "TMermaid.h"

#include "TExchangeText.h"
#include "TImportBounds.h"
#include "TMermaidFlowchart.h"
#include "TMermaidMindmap.h"
#include "TMermaidText.h"
#include "TXmlWalk.h"

#include <QStringConverter>
#include <QStringList>

namespace {

QString Escaped(std::u16string_view text)
{
    QString escaped;
    const QString safe = XmlSafe(text);
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe[i];
        // "fa:fa-book" is Font Awesome's icon to Mermaid, not text.
        if (c == u':' && QStringView(safe).mid(i + 1).startsWith(u"fa-")) {
            escaped += QLatin1String("#58;");
            continue;
        }
        switch (c.unicode()) {
        case u'"':
            escaped += QLatin1String("#quot;");
            break;
        case u'#':
            escaped += QLatin1String("#35;");
            break;
        case u'<':
            escaped += QLatin1String("#lt;");
            break;
        case u'>':
            escaped += QLatin1String("#gt;");
            break;
        case u'&':
            escaped += QLatin1String("#amp;");
            break;
        case u'`': // a markdown string's quote
            escaped += QLatin1String("#96;");
            break;
        case u'\n':
        case u'\r':
            escaped += QLatin1Char(' ');
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString Arrow(THeads heads)
{
    // AtFrom falls to the default as well: WriteMermaid swaps the two ends for it, so the arrow
    // still points the right way.
    switch (heads) {
    case THeads::None:
        return QStringLiteral("---");
    case THeads::Both:
        return QStringLiteral("<-->");
    default:
        return QStringLiteral("-->");
    }
}

} // namespace

QByteArray WriteMermaid(const TDiagram &diagram)
{
    // Nodes come first because reading numbers boxes at first mention, so the order of the boxes
    // survives. Styles come after them because reading ignores a style for a name it has not met.
    QString text = QStringLiteral("flowchart TD\n");
    // Mermaid takes no empty quotes: an empty text is written as one space,
    // which reading takes back as empty.
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
        const QString label = Escaped(diagram.boxes[i].text);
        // The label is filled in last, so a %1 within a box's text is not taken for a place
        // marker.
        text += QStringLiteral("    n%1[\"%2\"]\n").arg(i).arg(label.isEmpty() ? QStringLiteral(" ") : label);
    }
    for (const TDiagramLink &link : diagram.links) {
        // A link from 2 to 5 with its head at 2 is written as n5 --> n2, and so reads back as a
        // link from 5 to 2.
        const bool reversed = link.heads == THeads::AtFrom;
        text += QStringLiteral("    n%1 %2 n%3\n")
                    .arg(reversed ? link.to : link.from)
                    .arg(Arrow(link.heads))
                    .arg(reversed ? link.from : link.to);
    }
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
        const TDiagramBox &box = diagram.boxes[i];
        QStringList style;
        if (box.fill)
            style << QStringLiteral("fill:%1").arg(HexColour(*box.fill));
        if (box.line)
            style << QStringLiteral("stroke:%1").arg(HexColour(*box.line));
        if (box.textColour)
            style << QStringLiteral("color:%1").arg(HexColour(*box.textColour));
        if (!style.isEmpty())
            text += QStringLiteral("    style n%1 %2\n").arg(i).arg(style.join(QLatin1Char(',')));
    }
    return text.toUtf8();
}

namespace {

// The file's text: UTF-16 (or another Unicode form) where a byte-order mark
// says so, else UTF-8. A NUL becomes U+FFFD: a box's text would end there.
QString TextOf(const QByteArray &bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    if (text.contains(QChar(0)))
        text.replace(QChar(0), QChar(0xFFFD));
    return text;
}

// The line `at` is on, trimmed, and the start of the next.
QStringView LineAt(QStringView text, qsizetype at, qsizetype &next)
{
    next = MermaidNextLine(text, at);
    return text.mid(at, next - at).trimmed();
}

// What comes before a diagram's first word: blank lines, front matter
// between two lines "---" (at the start only), comments (%% ...) and
// directives (%%{init: ...}%%, over lines where need be). `at` is moved to
// the first word; false where the front matter does not end.
bool SkipPrelude(QStringView text, qsizetype &at, bool &seen)
{
    bool first = true;
    while (at < text.size()) {
        const qsizetype start = MermaidSkipSpaces(text, at);
        qsizetype next = 0;
        const QStringView line = LineAt(text, start, next);
        if (line.isEmpty()) {
            at = next;
        } else if (first && line == u"---") {
            seen = true;
            qsizetype end = next;
            while (end < text.size() && LineAt(text, end, next) != u"---")
                end = next;
            if (end >= text.size())
                return false;
            at = next;
        } else if (line.startsWith(u"%%{")) {
            seen = true;
            const qsizetype end = text.indexOf(u"}%%", start);
            at = end < 0 ? text.size() : MermaidNextLine(text, end);
        } else if (line.startsWith(u"%%")) {
            at = next;
        } else {
            at = start;
            return true;
        }
        first = false;
    }
    return true;
}

// The diagram's first word: "flowchart", "sequenceDiagram", "xychart-beta".
QStringView KindWord(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'-' || text[end] == u'_'))
        ++end;
    return text.mid(at, end - at);
}

struct TKind
{
    const char16_t *word;
    const char *name;  // as the refusal says what the file is
    bool distinctive;  // no word a text would start with: the file is Mermaid by it alone
};

// Mermaid's other diagrams, which are no flowcharts or mind maps.
const TKind *OtherKind(QStringView word)
{
    static const TKind kinds[] = {
        {u"sequenceDiagram", "ein Sequenzdiagramm", true},
        {u"classDiagram", "ein Klassendiagramm", true},
        {u"classDiagram-v2", "ein Klassendiagramm", true},
        {u"stateDiagram", "ein Zustandsdiagramm", true},
        {u"stateDiagram-v2", "ein Zustandsdiagramm", true},
        {u"erDiagram", "ein Entity-Relationship-Diagramm", true},
        {u"journey", "eine User Journey", false},
        {u"gantt", "ein Gantt-Diagramm", false},
        {u"pie", "ein Kreisdiagramm", false},
        {u"quadrantChart", "ein Quadrantendiagramm", true},
        {u"requirementDiagram", "ein Anforderungsdiagramm", true},
        {u"gitGraph", "ein Git-Graph", true},
        {u"C4Context", "ein C4-Diagramm", true},
        {u"C4Container", "ein C4-Diagramm", true},
        {u"C4Component", "ein C4-Diagramm", true},
        {u"C4Dynamic", "ein C4-Diagramm", true},
        {u"C4Deployment", "ein C4-Diagramm", true},
        {u"timeline", "eine Zeitleiste", false},
        {u"zenuml", "ein ZenUML-Sequenzdiagramm", true},
        {u"sankey", "ein Sankey-Diagramm", false},
        {u"sankey-beta", "ein Sankey-Diagramm", true},
        {u"xychart", "ein XY-Diagramm", false},
        {u"xychart-beta", "ein XY-Diagramm", true},
        {u"block", "ein Blockdiagramm", false},
        {u"block-beta", "ein Blockdiagramm", true},
        {u"packet", "ein Paketdiagramm", false},
        {u"packet-beta", "ein Paketdiagramm", true},
        {u"kanban", "ein Kanban-Board", false},
        {u"architecture", "ein Architekturdiagramm", false},
        {u"architecture-beta", "ein Architekturdiagramm", true},
        {u"radar", "ein Netzdiagramm", false},
        {u"radar-beta", "ein Netzdiagramm", true},
        {u"treemap", "eine Treemap", false},
        {u"treemap-beta", "eine Treemap", true},
    };
    for (const TKind &kind : kinds)
        if (word == QStringView(kind.word))
            return &kind;
    return nullptr;
}

bool IsFlowchartWord(QStringView word)
{
    return word == u"flowchart" || word == u"graph" || word == u"flowchart-elk";
}

// After "flowchart": a direction (TD, TB, BT, RL, LR, or < > ^ v) where
// given. `at` is moved past it, and past a ';' that may end the header
// with statements after it on the same line; false where something else
// stands on the header's line.
bool FlowchartHeader(QStringView text, qsizetype &at)
{
    at = MermaidSkipSpaces(text, at);
    const QStringView direction = text.mid(at, 2);
    for (const char16_t *word : {u"TD", u"TB", u"BT", u"RL", u"LR"})
        if (direction.compare(QStringView(word), Qt::CaseInsensitive) == 0 &&
            !(at + 2 < text.size() && text[at + 2].isLetterOrNumber()))
            at += 2;
    if (at < text.size() && QStringView(u"<>^v").contains(text[at]) &&
        !(at + 1 < text.size() && text[at + 1].isLetterOrNumber()))
        ++at;
    at = MermaidSkipSpaces(text, at);
    if (at < text.size() && text[at] == u';')
        return true;
    return at >= text.size() || text[at] == u'\n' || text.mid(at).startsWith(u"%%");
}

} // namespace

TDiagramRead ReadMermaid(const QByteArray &bytes)
{
    TDiagramRead read;
    if (bytes.size() > kMaxExchangeBytes) {
        read.error = TooLargeToExchange();
        return read;
    }
    // Views into the one decoded text: copies of every line took more
    // memory than the file.
    const QString whole = TextOf(bytes);
    const QStringView text(whole);
    qsizetype at = 0;
    bool prelude = false;
    if (!SkipPrelude(text, at, prelude)) {
        read.error = QStringLiteral("Ihr Vorspann, der mit \"---\" beginnt, endet nicht.");
        return read;
    }
    if (at >= text.size()) {
        read.error = QStringLiteral("Sie ist leer.");
        return read;
    }
    const QStringView word = KindWord(text, at);
    const qsizetype afterWord = at + word.size();
    qsizetype header = afterWord;
    if (IsFlowchartWord(word)) {
        if (!FlowchartHeader(text, header)) {
            read.error = MermaidLineError(text, at);
            return read;
        }
        return ReadMermaidFlowchart(text, header);
    }
    if (word == u"mindmap") {
        if (const qsizetype end = MermaidSkipSpaces(text, afterWord); end < text.size() && text[end] != u'\n') {
            read.error = MermaidLineError(text, at);
            return read;
        }
        return ReadMermaidMindmap(text, afterWord);
    }
    if (const TKind *kind = OtherKind(word)) {
        read.error = QStringLiteral("Sie ist %1; gelesen werden Mermaid-Flussdiagramme (\"flowchart\", \"graph\") "
                                    "und Mindmaps (\"mindmap\").")
                         .arg(QLatin1String(kind->name));
        return read;
    }
    read.error = QStringLiteral("Sie ist kein Mermaid-Flussdiagramm und keine Mindmap (sie beginnt nicht mit "
                                "\"flowchart\", \"graph\" oder \"mindmap\").");
    return read;
}

bool StartsAsMermaid(const QByteArray &bytes)
{
    const QString head = TextOf(bytes.left(64 * 1024));
    const QStringView text(head);
    qsizetype at = 0;
    bool prelude = false;
    if (!SkipPrelude(text, at, prelude))
        return prelude;
    const QStringView word = KindWord(text, at);
    qsizetype header = at + word.size();
    if (IsFlowchartWord(word)) {
        // DOT's "graph" has its body in braces, where given on a line of its own.
        if (!FlowchartHeader(text, header))
            return false;
        while (header < text.size() && text[header].isSpace())
            ++header;
        return header >= text.size() || text[header] != u'{';
    }
    if (word == u"mindmap")
        return true;
    const TKind *kind = OtherKind(word);
    return kind && (kind->distinctive || prelude);
}
