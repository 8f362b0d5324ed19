#include "TMermaid.h"

#include "TExchangeText.h"
#include "TImportBounds.h"
#include "TXmlWalk.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>

#include <vector>

namespace {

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
    QString text = QStringLiteral("flowchart TD\n");
    // Mermaid takes no empty quotes: an empty text is written as one space,
    // which reading takes back as empty.
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
        const QString label = Escaped(diagram.boxes[i].text);
        text += QStringLiteral("    n%1[\"%2\"]\n").arg(i).arg(label.isEmpty() ? QStringLiteral(" ") : label);
    }
    for (const TDiagramLink &link : diagram.links) {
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
    if (!label.contains(QLatin1Char('#')))
        return label;
    static const QHash<QString, QString> names{{QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("nbsp"), QStringLiteral("\u00A0")}};
    static const QRegularExpression code(QStringLiteral("#([A-Za-z]+|[0-9]{1,7});"));
    QString out;
    qsizetype last = 0;
    for (auto it = code.globalMatch(label); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        QString replacement;
        if (name[0].isDigit()) {
            const char32_t c = name.toUInt();
            if (c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
                replacement = QString::fromUcs4(&c, 1);
        } else {
            replacement = names.value(name);
        }
        if (replacement.isEmpty())
            continue;
        out += label.mid(last, m.capturedStart() - last) + replacement;
        last = m.capturedEnd();
    }
    return out + label.mid(last);
}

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

// Words that start a line the reader passes over.
bool IsIgnoredStatement(QStringView line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end].isLetter())
        ++end;
    const QStringView word = line.left(end);
    for (const char16_t *ignored : {u"subgraph", u"end", u"direction", u"classDef", u"class", u"linkStyle", u"click"})
        if (word == QStringView(ignored))
            return end == line.size() || !(line[end].isLetterOrNumber() || line[end] == u'_');
    return false;
}

// The whole file's reading: statements of nodes (with labels where given)
// joined by edges. Each pair of groups joined by an edge is counted before
// its connections are made, and each new box before it is made: a few
// bytes ("a & b & ... --> c & d & ...") can stand for millions.
class TMermaidReader
{
public:
    TDiagramRead Read(const QByteArray &bytes)
    {
        TDiagramRead read;
        if (bytes.size() > kMaxExchangeBytes) {
            read.error = TooLargeToExchange();
            return read;
        }
        // Views into the one decoded text: copies of every line took more
        // memory than the file.
        const QString whole = TextOf(bytes);
        const QList<QStringView> lines = QStringView(whole).split(u'\n');
        bool header = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QStringView line = lines[n].trimmed();
            if (line.isEmpty() || line.startsWith(u"%%"))
                continue;
            if (!header) {
                static const QRegularExpression start(QStringLiteral("^(flowchart|graph)(\\s+(TD|TB|BT|RL|LR))?\\s*;?$"));
                if (!start.match(line.toString()).hasMatch()) {
                    read.error = QStringLiteral("Sie ist kein Mermaid-Flussdiagramm (sie beginnt nicht mit "
                                                "\"flowchart\" oder \"graph\").");
                    return read;
                }
                header = true;
                continue;
            }
            if (!Statement(line)) {
                read.error = refusal.isEmpty()
                                 ? QStringLiteral("Zeile %1 kann nicht gelesen werden: \"%2\".").arg(n + 1).arg(line.left(80))
                                 : refusal;
                return read;
            }
        }
        if (!header) {
            read.error = QStringLiteral("Sie ist leer.");
            return read;
        }
        for (TDiagramBox &box : diagram.boxes)
            box.text = OneLine(QString::fromStdU16String(box.text), read.joinedLineBreaks);
        read.diagram = std::move(diagram);
        return read;
    }

private:
    // The boxes of one side of an edge: as many as were named (a box named
    // twice counts twice, as it is joined twice), their indices while the
    // number stays within what any edge could join.
    struct TGroup
    {
        std::vector<std::uint32_t> boxes;
        std::size_t count = 0;
    };

    bool Statement(QStringView line)
    {
        if (IsIgnoredStatement(line))
            return true;
        if (line.startsWith(u"style "))
            return Style(line.mid(6).trimmed());
        text = line;
        at = 0;
        TGroup before;
        if (!Nodes(before))
            return false;
        while (true) {
            Skip();
            if (AtEnd())
                return true;
            const auto heads = Edge();
            if (!heads)
                return false;
            TGroup after;
            if (!Nodes(after) || !Join(before, after, *heads))
                return false;
            before = std::move(after);
        }
    }

    // The connections from every box of `from` to every one of `to`, once
    // their number is known to stay within the bound.
    bool Join(const TGroup &from, const TGroup &to, THeads heads)
    {
        // Each count is below 2^29 (a file of at most 512 MB): the product fits.
        const std::size_t total = diagram.links.size() + from.count * to.count;
        if (total > kMaxImportLinks) {
            refusal = WouldMakeTooManyLinks(total);
            return false;
        }
        for (const std::uint32_t a : from.boxes)
            for (const std::uint32_t b : to.boxes)
                if (a != b)
                    diagram.links.push_back({a, b, heads});
        return true;
    }

    bool Style(QStringView rest)
    {
        const qsizetype space = rest.indexOf(u' ');
        const auto box = ids.constFind(rest.left(space));
        if (space < 0 || box == ids.constEnd())
            return true; // a style for nothing drawn changes nothing
        for (const QStringView part : rest.mid(space + 1).split(u',')) {
            const qsizetype colon = part.indexOf(u':');
            const QStringView key = part.left(colon).trimmed();
            const auto colour = ParseHexColour(colon < 0 ? QString() : part.mid(colon + 1).toString());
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
        while (at < text.size() && (text[at].isSpace() || text[at] == u';'))
            ++at;
    }

    bool AtEnd() const { return at >= text.size(); }

    // Nodes separated by '&'; false where none could be read.
    bool Nodes(TGroup &group)
    {
        while (true) {
            Skip();
            const auto node = Node();
            if (!node)
                return false;
            // More than the links' bound can join nothing: only the count is kept.
            if (++group.count <= kMaxImportLinks)
                group.boxes.push_back(*node);
            Skip();
            if (AtEnd() || text[at] != u'&')
                return true;
            ++at;
        }
    }

    std::optional<std::uint32_t> Node()
    {
        const qsizetype start = at;
        while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_'))
            ++at;
        if (at == start)
            return std::nullopt;
        const QStringView id = text.mid(start, at - start);
        auto known = ids.constFind(id);
        if (known == ids.constEnd()) {
            if (diagram.boxes.size() == kMaxImportBoxes) {
                refusal = WouldMakeTooManyBoxes(kMaxImportBoxes + 1);
                return std::nullopt;
            }
            known = ids.insert(id, std::uint32_t(diagram.boxes.size()));
            TDiagramBox box;
            box.text = id.toString().toStdU16String();
            diagram.boxes.push_back(std::move(box));
        }
        if (at < text.size() && QStringView(u"[({>").contains(text[at])) {
            const auto label = Label();
            if (!label)
                return std::nullopt;
            diagram.boxes[*known].text = label->toStdU16String();
        }
        return *known;
    }

    // A shape's label: the brackets that open it closed in mirror order,
    // the text inside quoted or plain.
    std::optional<QString> Label()
    {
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
            const qsizetype end = text.indexOf(u'"', at + 1);
            if (end < 0)
                return std::nullopt;
            label = text.mid(at + 1, end - at - 1).toString();
            if (label.trimmed().isEmpty())
                label.clear(); // how an empty text is written
            at = end + 1;
        } else {
            // A plain label ends at the first closing run; "/" and "\" shapes
            // may close with either.
            qsizetype stop = -1;
            for (qsizetype i = at; i + close.size() <= text.size(); ++i)
                if (MatchesClose(i, close)) {
                    stop = i;
                    break;
                }
            if (stop < 0)
                return std::nullopt;
            label = text.mid(at, stop - at).trimmed().toString();
            at = stop + close.size();
            return Decoded(label);
        }
        if (!MatchesClose(at, close))
            return std::nullopt;
        at += close.size();
        return Decoded(label);
    }

    bool MatchesClose(qsizetype i, const QString &close) const
    {
        for (qsizetype k = 0; k < close.size(); ++k) {
            const QChar want = close[k], got = i + k < text.size() ? text[i + k] : QChar();
            const bool slash = (want == u'/' || want == u'\\') && (got == u'/' || got == u'\\');
            if (got != want && !slash)
                return false;
        }
        return true;
    }

    // How many characters of a line (--, ==, -.-, ~~~) start at `i`; 0 where none.
    qsizetype LineAt(qsizetype i) const
    {
        const auto run = [&](qsizetype from, char16_t c) {
            qsizetype end = from;
            while (end < text.size() && text[end] == c)
                ++end;
            return end - from;
        };
        if (i >= text.size())
            return 0;
        const char16_t c = text[i].unicode();
        if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'.') {
            const qsizetype dots = run(i + 1, u'.');
            return i + 1 + dots < text.size() && text[i + 1 + dots] == u'-' ? dots + 2 : 0;
        }
        const qsizetype length = run(i, c);
        if (c == u'-' || c == u'=')
            return length >= 2 ? length : 0;
        if (c == u'~')
            return length >= 3 ? length : 0;
        return 0;
    }

    // An edge: its heads, or nothing where none stands here. A head is one
    // of <, o, x before the line and >, o, x after it; a |label| is passed over.
    std::optional<THeads> Edge()
    {
        const auto isHead = [](QChar c, char16_t arrow) { return c == arrow || c == u'o' || c == u'x'; };
        bool atFrom = false;
        qsizetype i = at;
        if (i < text.size() && isHead(text[i], u'<') && LineAt(i + 1) > 0) {
            atFrom = true;
            ++i;
        }
        const qsizetype line = LineAt(i);
        if (line == 0)
            return std::nullopt;
        i += line;
        const bool atTo = i < text.size() && isHead(text[i], u'>');
        if (atTo)
            ++i;
        if (i < text.size() && text[i] == u'|') {
            const qsizetype end = text.indexOf(u'|', i + 1);
            if (end >= 0)
                i = end + 1;
        }
        at = i;
        return HeadsOf(atFrom, atTo);
    }

    TDiagram diagram;
    QHash<QStringView, std::uint32_t> ids; // views into the file's text
    QStringView text;
    qsizetype at = 0;
    QString refusal; // why the file makes too much, where it does
};

} // namespace

TDiagramRead ReadMermaid(const QByteArray &bytes)
{
    return TMermaidReader().Read(bytes);
}
