/*
 * Turns a diagram into Mermaid flowchart text and such text back into a diagram. Writing names the
 * boxes n0, n1 and so on by their index, and its links and colours refer to those names. Reading
 * goes line by line: after the header, Statement moves one cursor along the line, alternating
 * between node lists and edges, while ids maps node names to box indexes across lines. A line that
 * fails may already have added boxes and links; they are dropped with the reader, because the
 * diagram is handed over only after the last line was read.
 */
#include "TMermaid.h"

#include "TExchangeText.h"
#include "TXmlWalk.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

// The '#' has to become a code itself, or a text such as #lt; would come back as <. A bare quote
// would end the label early, and a line break would split a node line that reading takes as one
// statement.
QString Escaped(std::u16string_view text)
{
    QString escaped;
    for (const QChar c : XmlSafe(text)) {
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

// Mermaid's entity codes: #quot; #35; #lt; and the like.
QString Decoded(const QString &label)
{
    static const QHash<QString, QString> names{{QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("nbsp"), QStringLiteral("\u00A0")}};
    // Seven digits reach the largest code point, 1114111, and cannot overflow toUInt.
    static const QRegularExpression code(QStringLiteral("#([A-Za-z]+|[0-9]{1,7});"));
    QString out;
    qsizetype last = 0;
    for (auto it = code.globalMatch(label); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        QString replacement;
        if (name[0].isDigit()) {
            const char32_t c = name.toUInt();
            // Zero, surrogates and numbers beyond Unicode leave the replacement empty, just as an
            // unknown name does.
            if (c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
                replacement = QString::fromUcs4(&c, 1);
        } else {
            replacement = names.value(name);
        }
        // With last left where it was, the unknown code is copied literally along with the text
        // that follows.
        if (replacement.isEmpty())
            continue;
        // Decoded text is not scanned again: #35;lt; gives #lt; and not <, which is what makes an
        // escaped '#' come back unchanged.
        out += label.mid(last, m.capturedStart() - last) + replacement;
        last = m.capturedEnd();
    }
    return out + label.mid(last);
}

// One statement's reading: nodes (with labels where given) joined by edges.
class TMermaidReader
{
public:
    // Meant for one call per reader, since ids and diagram keep what was read. On failure the
    // result carries an error and no diagram.
    TDiagramRead Read(const QByteArray &bytes)
    {
        TDiagramRead read;
        if (bytes.size() > kMaxExchangeBytes) {
            read.error = TooLargeToExchange();
            return read;
        }
        // Views into the one decoded text: copies of every line took more
        // memory than the file.
        const QString whole = QString::fromUtf8(bytes);
        const QList<QStringView> lines = QStringView(whole).split(u'\n');
        bool header = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            // Trimming also removes the carriage return that splitting at line feeds leaves in
            // CRLF files.
            const QString line = lines[n].trimmed().toString();
            if (line.isEmpty() || line.startsWith(QLatin1String("%%")))
                continue;
            if (!header) {
                // The header must fill its line: "graph" or "flowchart LR;" will do, but a
                // statement after it on the same line is refused.
                static const QRegularExpression start(QStringLiteral("^(flowchart|graph)(\\s+(TD|TB|BT|RL|LR))?\\s*;?$"));
                if (!start.match(line).hasMatch()) {
                    read.error = QStringLiteral("Sie ist kein Mermaid-Flussdiagramm (sie beginnt nicht mit "
                                                "\"flowchart\" oder \"graph\").");
                    return read;
                }
                header = true;
                continue;
            }
            if (!Statement(line)) {
                read.error = QStringLiteral("Zeile %1 kann nicht gelesen werden: \"%2\".").arg(n + 1).arg(line.left(80));
                return read;
            }
        }
        if (!header) {
            read.error = QStringLiteral("Sie ist leer.");
            return read;
        }
        // Done after decoding, because a code such as #10; can put a line break into a label that
        // stood on one line.
        for (TDiagramBox &box : diagram.boxes)
            box.text = OneLine(QString::fromStdU16String(box.text), read.joinedLineBreaks);
        read.diagram = std::move(diagram);
        return read;
    }

private:
    bool Statement(const QString &line)
    {
        // These lines are skipped whole, so the nodes inside a subgraph become ordinary boxes
        // without a frame. The word boundary keeps a node named end1 from being taken for "end".
        static const QRegularExpression ignored(
            QStringLiteral("^(subgraph|end|direction|classDef|class|linkStyle|click)\\b"));
        if (ignored.match(line).hasMatch())
            return true;
        if (line.startsWith(QLatin1String("style ")))
            return Style(line.mid(6).trimmed());
        text = line;
        at = 0;
        // The left side of the next edge. Each round consumes an edge and at least one node, so
        // the loop comes to an end.
        std::vector<std::uint32_t> before = Nodes();
        if (before.empty())
            return false;
        while (true) {
            Skip();
            if (AtEnd())
                return true;
            const auto heads = Edge();
            if (!heads)
                return false;
            const std::vector<std::uint32_t> after = Nodes();
            if (after.empty())
                return false;
            // Every node on the left is joined to every node on the right: a & b --> c & d gives
            // a-c, a-d, b-c and b-d. A link from a box to itself is dropped.
            for (const std::uint32_t from : before)
                for (const std::uint32_t to : after)
                    if (from != to)
                        diagram.links.push_back({from, to, *heads});
            // In a --> b --> c the nodes just read are where the next edge starts.
            before = after;
        }
    }

    bool Style(const QString &rest)
    {
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        const auto box = ids.constFind(rest.left(space));
        if (space < 0 || box == ids.constEnd())
            return true; // a style for nothing drawn changes nothing
        // For n0 fill:#ffcc00,stroke-width:2px the fill is set and the unknown key passed over. A
        // later style line for the same box replaces the colours it names.
        for (const QString &part : rest.mid(space + 1).split(QLatin1Char(','))) {
            const QString key = part.section(QLatin1Char(':'), 0, 0).trimmed();
            const auto colour = ParseHexColour(part.section(QLatin1Char(':'), 1));
            if (key == u"fill")
                diagram.boxes[*box].fill = colour;
            else if (key == u"stroke")
                diagram.boxes[*box].line = colour;
            else if (key == u"color")
                diagram.boxes[*box].textColour = colour;
        }
        return true;
    }

    void Skip()
    {
        // A semicolon counts as a blank, so one at the end of a statement needs no handling of its
        // own.
        while (at < text.size() && (text[at].isSpace() || text[at] == u';'))
            ++at;
    }

    bool AtEnd() const { return at >= text.size(); }

    // Nodes separated by '&'; empty where none could be read.
    std::vector<std::uint32_t> Nodes()
    {
        std::vector<std::uint32_t> nodes;
        while (true) {
            Skip();
            const auto node = Node();
            // One unreadable node voids the whole list, so "a &" with nothing after it makes the
            // statement fail.
            if (!node)
                return {};
            nodes.push_back(*node);
            Skip();
            if (AtEnd() || text[at] != u'&')
                return nodes;
            ++at;
        }
    }

    std::optional<std::uint32_t> Node()
    {
        // A hyphen is not part of a name, which lets a-->b be read without blanks.
        const qsizetype start = at;
        while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_'))
            ++at;
        if (at == start)
            return std::nullopt;
        const QString id = text.mid(start, at - start);
        auto known = ids.constFind(id);
        if (known == ids.constEnd()) {
            // The index is taken before the box is appended, so it is the new box's position.
            // Until a label turns up, the name serves as the text.
            known = ids.insert(id, std::uint32_t(diagram.boxes.size()));
            TDiagramBox box;
            box.text = id.toStdU16String();
            diagram.boxes.push_back(std::move(box));
        }
        if (at < text.size() && QStringLiteral("[({>").contains(text[at])) {
            const auto label = Label();
            if (!label)
                return std::nullopt;
            // A label given at a later mention replaces the earlier text; a mention without one
            // leaves it alone.
            diagram.boxes[*known].text = label->toStdU16String();
        }
        return *known;
    }

    // A shape's label: the brackets that open it closed in mirror order,
    // the text inside quoted or plain.
    std::optional<QString> Label()
    {
        // Node calls this with the cursor on an opening bracket, so close holds at least one
        // character. Prepending yields the mirror order: "([" needs "])". At most three characters
        // count as brackets, and a fourth belongs to the label.
        static const QString opening = QStringLiteral("[({>/\\");
        QString close;
        while (at < text.size() && opening.contains(text[at]) && close.size() < 3) {
            const QChar c = text[at++];
            const QChar mirror = c == u'[' ? u']' : c == u'(' ? u')' : c == u'{' ? u'}' : c == u'>' ? u']' : c;
            close.prepend(mirror);
        }
        QString label;
        const bool quoted = at < text.size() && text[at] == u'"';
        if (quoted) {
            // A quote cannot be escaped by a backslash here; the next one ends the label, hence
            // #quot; in writing.
            const qsizetype end = text.indexOf(QLatin1Char('"'), at + 1);
            if (end < 0)
                return std::nullopt;
            label = text.mid(at + 1, end - at - 1);
            if (label.trimmed().isEmpty())
                label.clear(); // how an empty text is written
            at = end + 1;
        } else {
            // A plain label ends at the first closing run; "/" and "\" shapes
            // may close with either.
            qsizetype stop = -1;
            // A plain text is cut at its first closing run, so one that contains that run has to
            // be quoted.
            for (qsizetype i = at; i + close.size() <= text.size(); ++i)
                if (MatchesClose(i, close)) {
                    stop = i;
                    break;
                }
            if (stop < 0)
                return std::nullopt;
            label = text.mid(at, stop - at).trimmed();
            at = stop + close.size();
            return Decoded(label);
        }
        // After a quoted label the brackets must close at once, without a blank in between.
        if (!MatchesClose(at, close))
            return std::nullopt;
        at += close.size();
        return Decoded(label);
    }

    bool MatchesClose(qsizetype i, const QString &close) const
    {
        for (qsizetype k = 0; k < close.size(); ++k) {
            // Beyond the end of the line a null character is compared, which equals no bracket and
            // so makes the match fail.
            const QChar want = close[k], got = i + k < text.size() ? text[i + k] : QChar();
            const bool slash = (want == u'/' || want == u'\\') && (got == u'/' || got == u'\\');
            if (got != want && !slash)
                return false;
        }
        return true;
    }

    // An edge: its heads, or nothing where none stands here.
    std::optional<THeads> Edge()
    {
        // An o or x touching the line counts as a head, so a---ob reads as an edge with a head to
        // the node b. A |label| is consumed but not kept.
        static const QRegularExpression edge(
            QStringLiteral("([<ox]?)(-{2,}|={2,}|-\\.+-|~{3,})([>ox]?)(\\|[^|]*\\|)?"));
        // Anchored at the cursor, or an edge further along the line would be found and the text
        // before it silently skipped.
        const QRegularExpressionMatch m =
            edge.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return std::nullopt;
        at = m.capturedEnd();
        const bool atFrom = !m.captured(1).isEmpty();
        const bool atTo = !m.captured(3).isEmpty();
        return HeadsOf(atFrom, atTo);
    }

    TDiagram diagram;
    // Node name to index in diagram.boxes; an entry and its box are added together.
    QHash<QString, std::uint32_t> ids;
    // The statement being read and the cursor in it. Statement sets both anew for each line it
    // parses.
    QString text;
    qsizetype at = 0;
};

} // namespace

TDiagramRead ReadMermaid(const QByteArray &bytes)
{
    return TMermaidReader().Read(bytes);
}
