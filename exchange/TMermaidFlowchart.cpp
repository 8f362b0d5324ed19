#include "TMermaidFlowchart.h"

#include "TExchangeText.h"
#include "TImportBounds.h"
#include "TMermaidText.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

bool IsHead(QChar c, char16_t arrow)
{
    return c == arrow || c == u'o' || c == u'x';
}

// Mermaid's statements, each ending at a line break or ';'.
class TFlowchartReader
{
public:
    TFlowchartReader(QStringView text, qsizetype at)
        : text(text)
        , at(at)
    {
    }

    TDiagramRead Read()
    {
        TDiagramRead read;
        while (true) {
            SkipSeparators();
            if (at >= text.size())
                break;
            const qsizetype start = at;
            if (!Statement()) {
                read.error = refusal.isEmpty() ? MermaidLineError(text, start) : refusal;
                return read;
            }
        }
        TitleLinkedSubgraphs();
        for (TDiagramBox &box : diagram.boxes)
            box.text = OneLine(QString::fromStdU16String(box.text), read.joinedLineBreaks);
        read.leftOutLinkTexts = linkTexts;
        read.diagram = std::move(diagram);
        return read;
    }

private:
    static constexpr std::uint32_t kNoBox = std::numeric_limits<std::uint32_t>::max();

    // The boxes of one side of a link: as many as were named (a box named
    // twice counts twice, as it is joined twice), their indices while the
    // number stays within what any link could join.
    struct TGroup
    {
        std::vector<std::uint32_t> boxes;
        std::size_t count = 0;
    };

    struct TLink
    {
        THeads heads = THeads::None;
        bool text = false; // whether it carries a text, which is left out
    };

    struct TSubgraph
    {
        QString id, title;
        bool numbered = false; // its id is Mermaid's "subGraph<n>"
    };

    QChar At(qsizetype i) const { return i < text.size() ? text[i] : QChar(); }

    // White space, line breaks, ';' and comments between statements.
    void SkipSeparators()
    {
        while (at < text.size()) {
            const QChar c = text[at];
            if (c.isSpace() || c == u';') {
                ++at;
            } else if (text.mid(at).startsWith(u"%%{")) {
                const qsizetype end = text.indexOf(u"}%%", at + 3);
                at = end < 0 ? text.size() : end + 3;
            } else if (text.mid(at).startsWith(u"%%")) {
                at = MermaidNextLine(text, at);
            } else {
                return;
            }
        }
    }

    void SkipSpaces() { at = MermaidSkipSpaces(text, at); }

    void SkipToLineEnd()
    {
        const qsizetype end = text.indexOf(u'\n', at);
        at = end < 0 ? text.size() : end;
    }

    bool AtStatementEnd() const
    {
        return at >= text.size() || text[at] == u'\n' || text[at] == u';' || text.mid(at).startsWith(u"%%");
    }

    // The keyword at `at`, where a word of Mermaid's own stands there.
    QStringView Keyword() const
    {
        qsizetype end = at;
        while (end < text.size() && text[end].isLetter())
            ++end;
        const QChar after = At(end);
        if (after.isLetterOrNumber() || after == u'_')
            return {};
        const QStringView word = text.mid(at, end - at);
        for (const char16_t *keyword : {u"subgraph", u"end", u"style", u"direction", u"classDef", u"class",
                                        u"linkStyle", u"click", u"accTitle", u"accDescr"})
            if (word == QStringView(keyword))
                return word;
        return {};
    }

    bool Statement()
    {
        const QStringView keyword = Keyword();
        if (keyword.isEmpty())
            return Chain();
        at += keyword.size();
        if (keyword == u"subgraph")
            return Subgraph();
        if (keyword == u"end")
            return EndSubgraph();
        if (keyword == u"style")
            return Style();
        SkipSpaces();
        if (keyword == u"accDescr" && At(at) == u'{') { // a description over lines
            const qsizetype end = text.indexOf(u'}', at);
            at = end < 0 ? text.size() : end + 1;
            return true;
        }
        SkipToLineEnd(); // classes, styles of links, clicks, directions
        return true;
    }

    // Nodes joined by links: "a & b -->|ja| c --- d".
    bool Chain()
    {
        TGroup before;
        if (!Nodes(before))
            return false;
        while (true) {
            SkipSpaces();
            if (AtStatementEnd())
                return true;
            const auto link = Link();
            if (!link)
                return false;
            while (at < text.size() && text[at].isSpace()) // a link may end its line
                ++at;
            TGroup after;
            if (!Nodes(after) || !Join(before, after, *link))
                return false;
            before = std::move(after);
        }
    }

    // The connections from every box of `from` to every one of `to`, once
    // their number is known to stay within the bound.
    bool Join(const TGroup &from, const TGroup &to, TLink link)
    {
        // Each count is below 2^29 (a file of at most 512 MB): the product fits.
        const std::size_t made = from.count * to.count;
        const std::size_t total = diagram.links.size() + made;
        if (total > kMaxImportLinks) {
            refusal = WouldMakeTooManyLinks(total);
            return false;
        }
        for (const std::uint32_t a : from.boxes)
            for (const std::uint32_t b : to.boxes)
                diagram.links.push_back({a, b, link.heads});
        if (link.text)
            linkTexts += int(made);
        return true;
    }

    // Nodes separated by '&'; false where none could be read.
    bool Nodes(TGroup &group)
    {
        while (true) {
            SkipSpaces();
            const auto node = Node();
            if (!node)
                return false;
            // More than the links' bound can join nothing: only the count is kept.
            if (*node != kNoBox && ++group.count <= kMaxImportLinks)
                group.boxes.push_back(*node);
            SkipSpaces();
            if (At(at) != u'&')
                return true;
            ++at;
            while (at < text.size() && text[at].isSpace())
                ++at;
        }
    }

    // A node's id: letters, digits, '_', a '.' inside a word, and a '-'
    // that starts no link ("a-b", not "a-->b" or "a-.->b").
    bool IsIdCharacter(qsizetype i) const
    {
        const QChar c = text[i], next = At(i + 1);
        if (c.isLetterOrNumber() || c == u'_')
            return true;
        if (c == u'.')
            return next.isLetterOrNumber() || next == u'_';
        return c == u'-' && i + 1 < text.size() && next != u'-' && next != u'>' && next != u'.';
    }

    qsizetype IdEnd(qsizetype from) const
    {
        while (from < text.size() && IsIdCharacter(from))
            ++from;
        return from;
    }

    // The box of `id`, made where it is new; nothing beyond the bound.
    std::optional<std::uint32_t> BoxOf(QStringView id)
    {
        auto known = ids.constFind(id);
        if (known != ids.constEnd())
            return *known;
        if (diagram.boxes.size() == kMaxImportBoxes) {
            refusal = WouldMakeTooManyBoxes(kMaxImportBoxes + 1);
            return std::nullopt;
        }
        known = ids.insert(id, std::uint32_t(diagram.boxes.size()));
        TDiagramBox box;
        box.text = id.toString().toStdU16String();
        diagram.boxes.push_back(std::move(box));
        return *known;
    }

    // A node: its id, then its shape with a label, or its shape data
    // "@{ ... }", then its classes ":::name". kNoBox for the data of a link
    // ("e1@{ animate: true }").
    std::optional<std::uint32_t> Node()
    {
        const qsizetype start = at;
        at = IdEnd(at);
        if (at == start)
            return std::nullopt;
        const QStringView id = text.mid(start, at - start);
        std::uint32_t box = kNoBox;
        if (text.mid(at).startsWith(u"@{")) {
            at += 2;
            const auto data = ShapeData();
            if (!data)
                return std::nullopt;
            if (!linkIds.contains(id)) {
                const auto made = BoxOf(id);
                if (!made)
                    return std::nullopt;
                box = *made;
                std::u16string &label = diagram.boxes[box].text;
                if (data->label)
                    label = data->label->toStdU16String();
                else if (data->picture && QStringView(label) == id)
                    label.clear(); // an icon or image alone shows no text
            }
        } else {
            const auto made = BoxOf(id);
            if (!made)
                return std::nullopt;
            box = *made;
            if (const QString close = ShapeClose(); !close.isEmpty()) {
                const auto label = MermaidShapeLabel(text, at, close);
                if (!label)
                    return std::nullopt;
                diagram.boxes[box].text = label->toStdU16String();
            }
        }
        while (text.mid(at).startsWith(u":::")) {
            at += 3;
            while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_' || text[at] == u'-'))
                ++at;
        }
        return box;
    }

    // The brackets that close the shape opening at `at` ("]" for "[", "])"
    // for "([", ...), `at` moved past the opening; empty where none opens.
    QString ShapeClose()
    {
        const auto mirror = [](QChar c) {
            return c == u'[' ? u']' : c == u'(' ? u')' : c == u'{' ? u'}' : c == u'>' ? u']' : c.unicode();
        };
        const QChar first = At(at);
        if (!QStringView(u"[({>").contains(first))
            return {};
        QString close(mirror(first));
        ++at;
        // The second bracket a shape may have: [[ [( [/ [\ (( ([ (- {{, and ((( .
        const QStringView second = first == u'[' ? u"[(/\\" : first == u'(' ? u"([-" : first == u'{' ? u"{" : u"";
        if (!At(at).isNull() && second.contains(At(at))) {
            close.prepend(mirror(At(at)));
            ++at;
            if (first == u'(' && close == u"))" && At(at) == u'(') {
                close.prepend(u')');
                ++at;
            }
        }
        return close;
    }

    struct TShapeData
    {
        std::optional<QString> label;
        bool picture = false; // an icon or an image
    };

    // "@{ shape: docs, label: "Mehrere", icon: 'fa:book' }" from just after
    // its brace: the pairs' values quoted or not, over lines where need be.
    std::optional<TShapeData> ShapeData()
    {
        TShapeData data;
        // Its end: the first '}' outside a quoted value (one starting a value,
        // as in "label: 'a}b'"; an apostrophe inside a word is a letter).
        qsizetype end = at;
        QChar before = u'{';
        while (end < text.size() && text[end] != u'}') {
            const QChar c = text[end];
            if ((c == u'"' || c == u'\'') && (before == u':' || before == u',' || before == u'{')) {
                const qsizetype close = text.indexOf(c, end + 1);
                if (close < 0)
                    return std::nullopt;
                end = close;
            }
            if (!text[end].isSpace())
                before = text[end];
            ++end;
        }
        if (end >= text.size())
            return std::nullopt;
        const QStringView body = text.mid(at, end - at);
        at = end + 1;
        for (qsizetype i = 0; i < body.size();) {
            const qsizetype colon = body.indexOf(u':', i);
            if (colon < 0)
                break;
            const QStringView key = body.mid(i, colon - i).trimmed();
            qsizetype v = MermaidSkipSpaces(body, colon + 1);
            qsizetype valueEnd = v;
            QStringView value;
            if (v < body.size() && (body[v] == u'"' || body[v] == u'\'')) {
                valueEnd = body.indexOf(body[v], v + 1);
                if (valueEnd < 0)
                    valueEnd = body.size();
                value = body.mid(v + 1, valueEnd - v - 1);
                valueEnd = std::min(valueEnd + 1, body.size());
            } else {
                while (valueEnd < body.size() && body[valueEnd] != u',' && body[valueEnd] != u'\n')
                    ++valueEnd;
                value = body.mid(v, valueEnd - v).trimmed();
            }
            if (key == u"label") {
                const bool markdown = value.size() >= 2 && value.startsWith(u'`') && value.endsWith(u'`');
                data.label = MermaidLabelText(markdown ? value.mid(1, value.size() - 2) : value, markdown);
            } else if (key == u"icon" || key == u"img") {
                data.picture = true;
            }
            i = valueEnd;
            while (i < body.size() && (body[i] == u',' || body[i].isSpace()))
                ++i;
        }
        return data;
    }

    // Whether a link's line (--, ==, -., ~~~) starts at `i`.
    bool LineStartsAt(qsizetype i) const
    {
        const QChar c = At(i), next = At(i + 1);
        if (c == u'-')
            return next == u'-' || next == u'.';
        if (c == u'=')
            return next == u'=';
        return c == u'~' && next == u'~' && At(i + 2) == u'~';
    }

    // A link: its id ("e1@"), its heads, its text ("-- ja -->", "-->|ja|").
    std::optional<TLink> Link()
    {
        // The link's id.
        if (const qsizetype idEnd = IdEnd(at); idEnd > at && At(idEnd) == u'@' && At(idEnd + 1) != u'{') {
            linkIds.insert(text.mid(at, idEnd - at));
            at = idEnd + 1;
        }
        TLink link;
        bool atFrom = false;
        if (IsHead(At(at), u'<') && LineStartsAt(at + 1)) {
            atFrom = true;
            ++at;
        }
        if (!LineStartsAt(at))
            return std::nullopt;
        std::optional<bool> atTo;
        const QChar c = text[at];
        if (c == u'~') {
            while (At(at) == u'~')
                ++at;
            atTo = false;
        } else if (c == u'-' && At(at + 1) == u'.') {
            atTo = Dotted(link);
        } else {
            atTo = Solid(c, link);
        }
        if (!atTo)
            return std::nullopt;
        link.heads = HeadsOf(atFrom, *atTo);
        // A text between bars after the line.
        SkipSpaces();
        if (At(at) == u'|') {
            ++at;
            qsizetype end = -1;
            if (At(MermaidSkipSpaces(text, at)) == u'"') {
                qsizetype quote = MermaidSkipSpaces(text, at);
                const auto quoted = MermaidString(text, quote);
                if (!quoted)
                    return std::nullopt;
                link.text = link.text || !quoted->isEmpty();
                end = text.indexOf(u'|', quote);
                at = quote;
            } else {
                end = text.indexOf(u'|', at);
                if (end >= 0)
                    link.text = link.text || !text.mid(at, end - at).trimmed().isEmpty();
            }
            if (end < 0 || text.mid(at, end - at).contains(u'\n'))
                return std::nullopt;
            at = end + 1;
        }
        return link;
    }

    // A line of '-' or '=' from `at`: "-->", "---", "==>", "--o", or a text
    // between two parts ("-- ja -->", "== ja ==>"). Whether it has a head
    // at its end; nothing where it does not close.
    std::optional<bool> Solid(QChar c, TLink &link)
    {
        const qsizetype start = at;
        while (At(at) == c)
            ++at;
        const qsizetype length = at - start;
        if (IsHead(At(at), u'>')) {
            ++at;
            return true;
        }
        if (length >= 3)
            return false;
        // Two: a text follows, up to a line of at least two that ends in a
        // head or is three or more long.
        if (!LinkText(link))
            return std::nullopt;
        for (qsizetype i = at; i < text.size() && text[i] != u'\n'; ++i) {
            if (text[i] != c || At(i + 1) != c)
                continue;
            qsizetype end = i;
            while (At(end) == c)
                ++end;
            if (IsHead(At(end), u'>') || end - i >= 3) {
                link.text = link.text || !text.mid(at, i - at).trimmed().isEmpty();
                const bool head = IsHead(At(end), u'>');
                at = end + (head ? 1 : 0);
                return head;
            }
            i = end - 1;
        }
        return std::nullopt;
    }

    // A dotted line from `at`: "-.-", "-.->", "-..->", or a text between
    // two parts ("-. ja .->"). Whether it has a head at its end.
    std::optional<bool> Dotted(TLink &link)
    {
        ++at; // the '-'
        while (At(at) == u'.')
            ++at;
        if (At(at) == u'-') {
            ++at;
            const bool head = IsHead(At(at), u'>');
            at += head ? 1 : 0;
            return head;
        }
        if (!LinkText(link))
            return std::nullopt;
        for (qsizetype i = at; i < text.size() && text[i] != u'\n'; ++i) {
            if (text[i] != u'.')
                continue;
            qsizetype end = i;
            while (At(end) == u'.')
                ++end;
            if (At(end) != u'-') {
                i = end - 1;
                continue;
            }
            link.text = link.text || !text.mid(at, i - at).trimmed().isEmpty();
            at = end + 1;
            const bool head = IsHead(At(at), u'>');
            at += head ? 1 : 0;
            return head;
        }
        return std::nullopt;
    }

    // A quoted text at the start of a link's text ("-- "ja, --> nein" -->"),
    // passed over; false where it does not end.
    bool LinkText(TLink &link)
    {
        const qsizetype quote = MermaidSkipSpaces(text, at);
        if (At(quote) != u'"')
            return true;
        qsizetype end = quote;
        const auto quoted = MermaidString(text, end);
        if (!quoted)
            return false;
        link.text = !quoted->isEmpty();
        at = end;
        return true;
    }

    // "subgraph id [Titel]", "subgraph "Titel"", "subgraph Titel": its id and
    // title, kept until its "end" gives it its number.
    bool Subgraph()
    {
        SkipSpaces();
        TSubgraph subgraph;
        QStringView first;
        if (At(at) == u'"') {
            const qsizetype start = at;
            const auto title = MermaidString(text, at);
            if (!title)
                return false;
            first = text.mid(start + 1, at - start - 2);
            subgraph.title = *title;
        } else {
            const qsizetype start = at;
            while (at < text.size() && text[at] != u'[' && text[at] != u'\n' && text[at] != u';')
                ++at;
            first = text.mid(start, at - start).trimmed();
            subgraph.title = MermaidLabelText(first, false);
        }
        SkipSpaces();
        if (At(at) == u'[') {
            ++at;
            const auto title = MermaidShapeLabel(text, at, u"]");
            if (!title)
                return false;
            subgraph.id = first.toString();
            subgraph.title = *title;
        } else {
            // A title with spaces is no id: Mermaid numbers the subgraph.
            subgraph.numbered = first.isEmpty() || first.contains(u' ') || first.contains(u'\t');
            subgraph.id = first.toString();
        }
        SkipToLineEnd();
        openSubgraphs.push_back(std::move(subgraph));
        return true;
    }

    // Mermaid numbers its subgraphs as it closes them, the inner first.
    bool EndSubgraph()
    {
        if (openSubgraphs.empty())
            return true;
        TSubgraph subgraph = std::move(openSubgraphs.back());
        openSubgraphs.pop_back();
        if (subgraph.numbered)
            subgraph.id = QStringLiteral("subGraph%1").arg(subgraphCount);
        ++subgraphCount;
        subgraphs.push_back(std::move(subgraph));
        return true;
    }

    // A subgraph that is a node (linked, or styled) shows its title.
    void TitleLinkedSubgraphs()
    {
        for (const TSubgraph &subgraph : subgraphs) {
            const auto box = ids.constFind(QStringView(subgraph.id));
            if (box == ids.constEnd())
                continue;
            std::u16string &text = diagram.boxes[*box].text;
            if (text == subgraph.id.toStdU16String())
                text = subgraph.title.toStdU16String();
        }
    }

    // "style id fill:#f9f,stroke:#333,color:#fff": the node is made where
    // it is new, as Mermaid makes it.
    bool Style()
    {
        SkipSpaces();
        const qsizetype start = at;
        at = IdEnd(at);
        if (at == start)
            return false;
        const auto box = BoxOf(text.mid(start, at - start));
        if (!box)
            return false;
        const qsizetype end = text.indexOf(u'\n', at);
        const QStringView rest = text.mid(at, (end < 0 ? text.size() : end) - at);
        at += rest.size();
        for (const QStringView part : rest.split(u',')) {
            const qsizetype colon = part.indexOf(u':');
            const QStringView key = part.left(colon).trimmed();
            const auto colour = ParseHexColour(colon < 0 ? QString() : part.mid(colon + 1).trimmed().toString());
            if (key == u"fill")
                diagram.boxes[*box].fill = colour;
            else if (key == u"stroke")
                diagram.boxes[*box].line = colour;
            else if (key == u"color")
                diagram.boxes[*box].textColour = colour;
        }
        return true;
    }

    QStringView text;
    qsizetype at;
    TDiagram diagram;
    QHash<QStringView, std::uint32_t> ids; // views into the file's text
    QSet<QStringView> linkIds;
    std::vector<TSubgraph> openSubgraphs, subgraphs;
    int subgraphCount = 0;
    int linkTexts = 0;
    QString refusal; // why the file makes too much, where it does
};

} // namespace

TDiagramRead ReadMermaidFlowchart(QStringView text, qsizetype at)
{
    return TFlowchartReader(text, at).Read();
}
