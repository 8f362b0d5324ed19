#include "TDotText.h"

#include "TExchangeText.h"
#include "TImportBounds.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// A DOT string: quotes and backslashes escaped (a backslash starts DOT's
// own escapes in labels).
QString Quoted(std::u16string_view text)
{
    QString quoted = XmlSafe(text);
    // Backslashes go first: the later steps add backslashes of their own, which would be doubled.
    // a"b becomes a\"b; the other way round its quote would end the string early.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QString());
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString NodeLine(const TDiagram &diagram, std::size_t i)
{
    const TDiagramBox &box = diagram.boxes[i];
    QStringList attributes{QStringLiteral("label=%1").arg(Quoted(box.text))};
    // pos is the centre of the box while x and y are its corner, and y is negated as Graphviz
    // counts upwards. A box at x 0 and 25.4 mm wide gets 12.7 mm, so 36 points.
    attributes << QStringLiteral("pos=\"%1,%2!\"")
                      .arg(Number((box.x + box.width / 2) * kPointsPerMm), Number(-(box.y + box.height / 2) * kPointsPerMm));
    // Quoted: DOT's bare numerals have no exponent, which tiny or huge sizes get.
    attributes << QStringLiteral("width=\"%1\"").arg(Number(box.width / 25.4))
               << QStringLiteral("height=\"%1\"").arg(Number(box.height / 25.4));
    if (box.line)
        attributes << QStringLiteral("color=\"%1\"").arg(HexColour(*box.line));
    if (box.fill)
        attributes << QStringLiteral("fillcolor=\"%1\"").arg(HexColour(*box.fill));
    if (box.textColour)
        attributes << QStringLiteral("fontcolor=\"%1\"").arg(HexColour(*box.textColour));
    if (box.fontName)
        attributes << QStringLiteral("fontname=%1").arg(Quoted(*box.fontName));
    if (box.fontSize)
        attributes << QStringLiteral("fontsize=%1").arg(*box.fontSize);
    return QStringLiteral("  n%1 [%2];\n").arg(i).arg(attributes.join(QStringLiteral(", ")));
}

QString EdgeLine(const TDiagramLink &link)
{
    switch (link.heads) {
    case THeads::AtTo:
        return QStringLiteral("  n%1 -> n%2;\n").arg(link.from).arg(link.to);
    // DOT's arrow points at the second node, so a head at the start swaps the ends: from 3, to 5
    // gives n5 -> n3.
    case THeads::AtFrom:
        return QStringLiteral("  n%1 -> n%2;\n").arg(link.to).arg(link.from);
    case THeads::Both:
        return QStringLiteral("  n%1 -> n%2 [dir=both];\n").arg(link.from).arg(link.to);
    case THeads::None:
        break;
    }
    return QStringLiteral("  n%1 -> n%2 [dir=none];\n").arg(link.from).arg(link.to);
}

} // namespace

QByteArray WriteDot(const TDiagram &diagram, const QString &title)
{
    QString dot = QStringLiteral("digraph %1 {\n").arg(Quoted(title.toStdU16String()));
    // The label's default named, so that an empty label stays empty. The
    // sizes are least sizes (fixedsize=false): Graphviz measures a label
    // with its own fonts, often wider than ours, and warned "size too small
    // for label" of a node fixed at our size.
    dot += QStringLiteral("  node [shape=box, style=\"%1filled\", fixedsize=false, label=\"\\N\"];\n")
               .arg(diagram.looks.rounding.value_or(0) > 0 ? QStringLiteral("rounded,") : QString());
    if (diagram.looks.connectorColour)
        dot += QStringLiteral("  edge [color=\"%1\"];\n").arg(HexColour(*diagram.looks.connectorColour));
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i)
        dot += NodeLine(diagram, i);
    for (const TDiagramLink &link : diagram.links)
        dot += EdgeLine(link);
    dot += QStringLiteral("}\n");
    return dot.toUtf8();
}

namespace {

// The survey's view of DOT's words.
enum class TDotKind { End, Name, Edge, Open, Close, OpenList, CloseList, Equals, Colon, Plus, Semicolon, Other };

struct TDotToken
{
    TDotKind kind = TDotKind::End;
    std::string_view text; // a name's characters, without quotes or the outer < >
    bool quoted = false;   // a quoted or an HTML string, which is never a keyword
    int line = 1;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lower[i])
            return false;
    return true;
}

// DOT's keywords are in any case; a quoted "node" is a name.
bool IsKeyword(const TDotToken &token, std::string_view word)
{
    return token.kind == TDotKind::Name && !token.quoted && SameLetters(token.text, word);
}

// Graphviz's names for Latin-1.
bool IsLatin1(std::string_view charset)
{
    for (const std::string_view name : {"latin1", "latin-1", "l1", "iso-8859-1", "iso_8859-1", "iso8859-1", "iso-ir-100"})
        if (SameLetters(charset, name))
            return true;
    return false;
}

std::size_t SaturatedSum(std::size_t a, std::size_t b)
{
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}

std::size_t SaturatedProduct(std::size_t a, std::size_t b)
{
    return b != 0 && a > std::numeric_limits<std::size_t>::max() / b ? std::numeric_limits<std::size_t>::max() : a * b;
}

// DOT's text as words, as Graphviz's scanner cuts it: comments (//, /* */,
// a line starting with #) and white space passed over, lines counted.
class TDotTokens
{
public:
    explicit TDotTokens(std::string_view text)
        : text(text)
    {
    }

    const TDotToken &Peek()
    {
        if (!peeked) {
            next = Read();
            peeked = true;
        }
        return next;
    }

    TDotToken Next()
    {
        Peek();
        peeked = false;
        return next;
    }

private:
    char At(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }

    void PassOver()
    {
        while (at < text.size()) {
            const char c = text[at];
            if (c == '\n') {
                ++line;
                ++at;
                lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at;
            } else if ((c == '#' && lineStart) || (c == '/' && At(at + 1) == '/')) {
                while (at < text.size() && text[at] != '\n')
                    ++at;
            } else if (c == '/' && At(at + 1) == '*') {
                at += 2;
                while (at < text.size() && !(text[at] == '*' && At(at + 1) == '/'))
                    line += text[at++] == '\n';
                at = std::min(at + 2, text.size());
            } else {
                return;
            }
        }
    }

    TDotToken Read()
    {
        PassOver();
        lineStart = false;
        TDotToken token;
        token.line = line;
        if (at >= text.size())
            return token;
        const char c = text[at];
        if (c == '"')
            return Quoted(token);
        if (c == '<')
            return Html(token);
        if (c == '-' && (At(at + 1) == '>' || At(at + 1) == '-')) {
            at += 2;
            token.kind = TDotKind::Edge;
            return token;
        }
        if (IsNameStart(c) || IsDigit(c) || c == '-' || c == '.')
            return Bare(token);
        ++at;
        switch (c) {
        case '{':
            token.kind = TDotKind::Open;
            break;
        case '}':
            token.kind = TDotKind::Close;
            break;
        case '[':
            token.kind = TDotKind::OpenList;
            break;
        case ']':
            token.kind = TDotKind::CloseList;
            break;
        case '=':
            token.kind = TDotKind::Equals;
            break;
        case ':':
            token.kind = TDotKind::Colon;
            break;
        case '+':
            token.kind = TDotKind::Plus;
            break;
        case ';':
            token.kind = TDotKind::Semicolon;
            break;
        default:
            token.kind = TDotKind::Other;
        }
        return token;
    }

    // "...", with \" and a backslash before a line break inside.
    TDotToken Quoted(TDotToken &token)
    {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"') {
            if (text[end] == '\\' && end + 1 < text.size())
                ++end;
            line += text[end++] == '\n';
        }
        token.kind = TDotKind::Name;
        token.quoted = true;
        token.text = text.substr(at + 1, end - at - 1);
        at = std::min(end + 1, text.size());
        return token;
    }

    // <...>, the brackets inside in pairs.
    TDotToken Html(TDotToken &token)
    {
        std::size_t end = at, depth = 0;
        do {
            depth += text[end] == '<';
            depth -= text[end] == '>';
            line += text[end] == '\n';
            ++end;
        } while (end < text.size() && depth > 0);
        token.kind = TDotKind::Name;
        token.quoted = true;
        token.text = text.substr(at + 1, end - at - 1 - (depth == 0));
        at = end;
        return token;
    }

    // A name of letters, digits and _ (and every byte from 0x80), or a
    // numeral: -?(.[0-9]+ | [0-9]+(.[0-9]*)?).
    TDotToken Bare(TDotToken &token)
    {
        std::size_t end = at;
        if (IsNameStart(text[at])) {
            while (end < text.size() && (IsNameStart(text[end]) || IsDigit(text[end])))
                ++end;
        } else {
            end += text[end] == '-';
            const std::size_t digits = end;
            while (IsDigit(At(end)))
                ++end;
            const bool whole = end > digits;
            bool fraction = false;
            if (At(end) == '.') {
                const std::size_t point = end++;
                while (IsDigit(At(end)))
                    ++end;
                fraction = end > point + 1;
            }
            if (!whole && !fraction) { // a lone - or .
                ++at;
                token.kind = TDotKind::Other;
                return token;
            }
        }
        token.kind = TDotKind::Name;
        token.text = text.substr(at, end - at);
        at = end;
        return token;
    }

    std::string_view text;
    std::size_t at = 0;
    int line = 1;
    bool lineStart = true;
    TDotToken next;
    bool peeked = false;
};

// One pass over the first graph's statements, a frame for each body in
// braces. `distinct`, where given, gathers the nodes' names (as hashes) to
// count each name once.
class TDotSurveyor
{
public:
    TDotSurveyor(std::string_view text, std::unordered_set<std::uint64_t> *distinct)
        : tokens(text)
        , distinct(distinct)
    {
    }

    TDotSurvey Run()
    {
        // The header, up to the graph's brace.
        for (TDotToken token = tokens.Next(); token.kind != TDotKind::Open; token = tokens.Next())
            if (token.kind == TDotKind::End)
                return survey;
        frames.emplace_back();
        while (!frames.empty() && !tooDeep) {
            const TDotToken token = tokens.Next();
            switch (token.kind) {
            case TDotKind::End:
                return survey; // unclosed: Graphviz's parser says where
            case TDotKind::Name:
                Statement(token);
                break;
            case TDotKind::Open:
                Open({}, false);
                break;
            case TDotKind::Close:
                Close();
                break;
            case TDotKind::Edge:
                frames.back().edgePending = frames.back().hasOperand;
                break;
            case TDotKind::OpenList:
                List(false);
                EndStatement();
                break;
            default:
                EndStatement();
            }
        }
        if (tooDeep)
            return survey;
        TDotToken after = tokens.Next();
        while (after.kind == TDotKind::Semicolon)
            after = tokens.Next();
        if (IsKeyword(after, "strict") || IsKeyword(after, "graph") || IsKeyword(after, "digraph"))
            survey.secondGraphLine = after.line;
        return survey;
    }

private:
    // A body in braces: its nodes counted, its edge statement's state.
    struct TFrame
    {
        std::size_t nodes = 0; // named inside (nested bodies too), and those it had when opened again
        std::size_t had = 0;   // those it had
        std::string_view name;
        bool named = false;
        std::size_t operand = 0; // nodes of the edge statement's last operand
        bool hasOperand = false;
        bool edgePending = false; // an edge operator after that operand
    };

    void Statement(const TDotToken &token)
    {
        if (IsKeyword(token, "subgraph"))
            return Subgraph();
        if (IsKeyword(token, "node") || IsKeyword(token, "edge") || IsKeyword(token, "graph")) {
            if (tokens.Peek().kind == TDotKind::OpenList) {
                tokens.Next();
                List(IsKeyword(token, "graph") && frames.size() == 1);
            }
            return EndStatement();
        }
        std::string joined; // "a" + "b" is one name
        const bool plus = tokens.Peek().kind == TDotKind::Plus;
        if (plus)
            joined = token.text;
        while (tokens.Peek().kind == TDotKind::Plus) {
            tokens.Next();
            joined += tokens.Next().text;
        }
        if (tokens.Peek().kind == TDotKind::Equals) { // name = value: the graph's attribute
            tokens.Next();
            const TDotToken value = tokens.Next();
            if (frames.size() == 1 && token.text == "charset")
                survey.latin1 = IsLatin1(value.text);
            return EndStatement();
        }
        while (tokens.Peek().kind == TDotKind::Colon) { // a port, a compass point
            tokens.Next();
            tokens.Next();
        }
        Mention(plus ? std::string_view(joined) : token.text);
        Operand(1);
    }

    void Subgraph()
    {
        std::string_view name;
        const bool named = tokens.Peek().kind == TDotKind::Name;
        if (named)
            name = tokens.Next().text;
        if (tokens.Peek().kind == TDotKind::Open) {
            tokens.Next();
            Open(name, named);
        } else {
            Operand(named ? Had(name) : 0);
        }
    }

    // An attribute list, [a=b, c=d; ...]; the graph's own may name its charset.
    void List(bool graphs)
    {
        for (TDotToken token = tokens.Next(); token.kind != TDotKind::End && token.kind != TDotKind::CloseList;
             token = tokens.Next())
            if (graphs && token.kind == TDotKind::Name && token.text == "charset" &&
                tokens.Peek().kind == TDotKind::Equals) {
                tokens.Next();
                survey.latin1 = IsLatin1(tokens.Next().text);
            }
    }

    void Open(std::string_view name, bool named)
    {
        ++survey.subgraphs;
        // Graphviz's parser holds less than 3,400 bodies in one another.
        if (frames.size() >= 10000) {
            tooDeep = true;
            return;
        }
        TFrame frame;
        frame.name = name;
        frame.named = named;
        frame.had = frame.nodes = named ? Had(name) : 0;
        frames.push_back(frame);
    }

    void Close()
    {
        const TFrame body = frames.back();
        frames.pop_back();
        // A file of more subgraphs than Graphviz may make is refused for
        // them: their names are not kept beyond.
        if (body.named && survey.subgraphs <= kMaxDotSubgraphs)
            subgraphNodes[body.name] = body.nodes;
        if (frames.empty())
            return;
        frames.back().nodes += body.nodes - body.had;
        Operand(body.nodes);
    }

    std::size_t Had(std::string_view name) const
    {
        const auto known = subgraphNodes.find(name);
        return known == subgraphNodes.end() ? 0 : known->second;
    }

    void Mention(std::string_view name)
    {
        ++survey.nodes;
        ++frames.back().nodes;
        if (distinct && distinct->size() <= kMaxImportBoxes)
            distinct->insert(std::hash<std::string_view>{}(name));
    }

    // An operand of `nodes` nodes: joined to the one before where an edge
    // operator stands between them, else the start of a statement.
    void Operand(std::size_t nodes)
    {
        TFrame &frame = frames.back();
        if (frame.edgePending)
            survey.edges = SaturatedSum(survey.edges, SaturatedProduct(frame.operand, nodes));
        frame.operand = nodes;
        frame.hasOperand = true;
        frame.edgePending = false;
    }

    void EndStatement()
    {
        frames.back().hasOperand = false;
        frames.back().edgePending = false;
    }

    TDotTokens tokens;
    std::unordered_set<std::uint64_t> *distinct;
    std::vector<TFrame> frames;
    std::unordered_map<std::string_view, std::size_t> subgraphNodes; // by name
    TDotSurvey survey;
    bool tooDeep = false;
};

} // namespace

TDotSurvey SurveyDot(std::string_view text)
{
    return TDotSurveyor(text, nullptr).Run();
}

std::size_t DistinctDotNodes(std::string_view text)
{
    std::unordered_set<std::uint64_t> names;
    names.reserve(kMaxImportBoxes + 1);
    TDotSurveyor(text, &names).Run();
    return names.size();
}
