#include "TMermaidMindmap.h"

#include "TExchangeText.h"
#include "TImportBounds.h"
#include "TMermaidText.h"

#include <utility>
#include <vector>

namespace {

class TMindmapReader
{
public:
    TMindmapReader(QStringView text, qsizetype at)
        : text(text)
        , at(MermaidNextLine(text, at))
    {
    }

    TDiagramRead Read()
    {
        TDiagramRead read;
        while (at < text.size()) {
            const qsizetype lineStart = at;
            at = MermaidSkipSpaces(text, at);
            const auto indent = at - lineStart;
            const QStringView rest = text.mid(at);
            if (at == text.size() || text[at] == u'\n') {
                at = MermaidNextLine(text, at);
            } else if (rest.startsWith(u"%%{")) {
                const qsizetype end = text.indexOf(u"}%%", at + 3);
                at = end < 0 ? text.size() : MermaidNextLine(text, end);
            } else if (rest.startsWith(u"%%") || rest.startsWith(u"::")) {
                at = MermaidNextLine(text, at); // comments, and a node's icon or classes
            } else if (!Node(indent)) {
                read.error = refusal.isEmpty() ? MermaidLineError(text, lineStart) : refusal;
                return read;
            }
        }
        for (TDiagramBox &box : diagram.boxes)
            box.text = OneLine(QString::fromStdU16String(box.text), read.joinedLineBreaks);
        read.diagram = std::move(diagram);
        read.mindMap = true;
        return read;
    }

private:
    QChar At(qsizetype i) const { return i < text.size() ? text[i] : QChar(); }

    // The brackets that close the shape opening at `at`, `at` moved past
    // the opening: (( )), ( ), (- -), [ ], {{ }}, {{ }} and the bang's )) ((
    // and the cloud's ) (. Empty where none opens.
    QString ShapeClose()
    {
        const QChar c = At(at), next = At(at + 1);
        const auto open = [&](qsizetype length, const char16_t *close) {
            at += length;
            return QString::fromUtf16(close);
        };
        if (c == u'(')
            return next == u'(' ? open(2, u"))") : next == u'-' ? open(2, u"-)") : open(1, u")");
        if (c == u')')
            return next == u')' ? open(2, u"((") : open(1, u"(");
        if (c == u'[')
            return open(1, u"]");
        if (c == u'{')
            return next == u'{' ? open(2, u"}}") : open(1, u"}");
        return {};
    }

    // One node: its id (or its text) up to a shape's opening, the shape's
    // label, then nothing but an icon or classes on the line.
    bool Node(qsizetype indent)
    {
        const qsizetype start = at;
        while (at < text.size() && !QStringView(u"()[]{}\n").contains(text[at]))
            ++at;
        const QStringView id = text.mid(start, at - start).trimmed();
        QString label;
        if (const QString close = ShapeClose(); !close.isEmpty()) {
            const auto shaped = MermaidShapeLabel(text, at, close);
            if (!shaped)
                return false;
            label = *shaped;
        } else if (!id.isEmpty()) {
            label = MermaidLabelText(id, false);
        } else {
            return false;
        }
        at = MermaidSkipSpaces(text, at);
        const bool decoration = text.mid(at).startsWith(u"::"); // an icon or classes
        if (!decoration && at < text.size() && text[at] != u'\n')
            return false;
        at = MermaidNextLine(text, at);
        return Add(indent, std::move(label));
    }

    // The box under the nearest node above that is indented less.
    bool Add(qsizetype indent, QString label)
    {
        if (diagram.boxes.size() == kMaxImportBoxes) {
            refusal = WouldMakeTooManyBoxes(kMaxImportBoxes + 1);
            return false;
        }
        const auto box = std::uint32_t(diagram.boxes.size());
        diagram.boxes.emplace_back().text = label.toStdU16String();
        while (!open.empty() && open.back().first >= indent)
            open.pop_back();
        if (box > 0)
            diagram.links.push_back({open.empty() ? 0 : open.back().second, box, THeads::AtTo});
        if (box > 0 || open.empty())
            open.emplace_back(box == 0 ? -1 : indent, box);
        return true;
    }

    QStringView text;
    qsizetype at;
    TDiagram diagram;
    std::vector<std::pair<qsizetype, std::uint32_t>> open; // indentation and box of the nodes above, outermost first
    QString refusal; // why the file makes too much, where it does
};

} // namespace

TDiagramRead ReadMermaidMindmap(QStringView text, qsizetype at)
{
    return TMindmapReader(text, at).Read();
}
