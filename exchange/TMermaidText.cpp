/*
 * Cuts labels out of Mermaid source and turns them into plain text. MermaidShapeLabel passes a
 * quoted label to MermaidString and cuts an unquoted one itself; both hand the raw piece to
 * MermaidLabelText, which strips marks first and decodes entities last. The position `at` is
 * shared with the caller and moves only on success, so after a failure it still points where the
 * attempt began.
 */
#include "TMermaidText.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Emphasis of a markdown string: every '*', and a '_' at a word's edge (one
// inside a word, as in snake_case, is a letter). Each line trimmed, as
// Mermaid lays out the string's lines.
QString WithoutEmphasis(QStringView raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'*')
            continue;
        if (c == u'_') {
            // The neighbours come from the raw text, so a mark that was itself dropped still
            // counts as no letter: both underscores of "**_a_**" go, the one in "snake_case"
            // stays.
            const bool wordBefore = i > 0 && raw[i - 1].isLetterOrNumber();
            const bool wordAfter = i + 1 < raw.size() && raw[i + 1].isLetterOrNumber();
            if (!wordBefore || !wordAfter)
                continue;
        }
        out += c;
    }
    QStringList lines = out.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

// <br> as a line break, every other tag dropped. A '<' that starts no tag
// ("a < b") is text. Each '<' is looked at up to the next '<' or '>' only.
QString WithoutTags(const QString &label)
{
    static const QRegularExpression lineBreak(QStringLiteral("<\\s*br\\s*/?\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][A-Za-z0-9-]*(\\s[^<>]*)?/?>"));
    QString out = label;
    // Breaks go first: the tag pattern matches <br> as well and would remove it without leaving a
    // line break.
    out.replace(lineBreak, QStringLiteral("\n"));
    out.remove(tag);
    return out;
}

// Font Awesome's icons in a label ("fa:fa-twitter for peace", "fab:fa-truck")
// draw as pictures, not as text.
QString WithoutIcons(const QString &label)
{
    // The look-behind keeps a word that merely ends in "fa" whole, as in "sofa:fa-x". Blanks after
    // an icon go with it, so "fa:fa-book Read" becomes "Read".
    static const QRegularExpression icon(QStringLiteral("(?<![A-Za-z0-9])fa[a-z]?:fa-[A-Za-z0-9_-]+[ \\t]*"));
    QString out = label;
    out.remove(icon);
    return out;
}

// Mermaid's entity codes (#quot;, #35;) and HTML's (&amp;, &#9829;).
QString Decoded(const QString &label)
{
    if (!label.contains(QLatin1Char('#')) && !label.contains(QLatin1Char('&')))
        return label;
    static const QHash<QString, QString> names{{QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("apos"), QStringLiteral("'")},
                                               {QStringLiteral("nbsp"), QStringLiteral("\u00A0")}};
    static const QRegularExpression code(QStringLiteral("(?:#|&#?)([A-Za-z]{1,10}|[0-9]{1,7});"));
    QString out;
    qsizetype last = 0;
    // One pass over the original label, so a replacement is not decoded again: "&amp;lt;" becomes
    // "&lt;", not "<".
    for (auto it = code.globalMatch(label); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        QString replacement;
        if (name[0].isDigit()) {
            const char32_t c = name.toUInt();
            // Seven digits fit 32 bits but can exceed Unicode's last code point, and surrogates
            // are no characters by themselves. Such numbers, and 0, leave the replacement empty.
            if (c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
                replacement = QString::fromUcs4(&c, 1);
        } else {
            replacement = names.value(name);
        }
        // An unknown code stays as written: `last` does not move, so the next copy takes it along.
        if (replacement.isEmpty())
            continue;
        out += label.mid(last, m.capturedStart() - last) + replacement;
        last = m.capturedEnd();
    }
    return out + label.mid(last);
}

bool ClosesAt(QStringView text, qsizetype i, QStringView close)
{
    for (qsizetype k = 0; k < close.size(); ++k) {
        // Past the text's end a null character stands in, which matches no bracket, so a closing
        // cut short by the end fails without reading beyond it.
        const QChar want = close[k], got = i + k < text.size() ? text[i + k] : QChar();
        const bool slash = (want == u'/' || want == u'\\') && (got == u'/' || got == u'\\');
        if (got != want && !slash)
            return false;
    }
    return true;
}

} // namespace

QString MermaidLabelText(QStringView raw, bool markdown)
{
    // Decoding must come last. "&lt;b&gt;" is meant to show as "<b>"; decoded earlier, it would be
    // dropped as a tag.
    QString label = markdown ? WithoutEmphasis(raw) : raw.toString();
    if (label.contains(QLatin1Char('<')))
        label = WithoutTags(label);
    if (label.contains(QLatin1Char(':')))
        label = WithoutIcons(label);
    return Decoded(label).trimmed();
}

std::optional<QString> MermaidString(QStringView text, qsizetype &at)
{
    const bool markdown = at + 1 < text.size() && text[at + 1] == u'`';
    const qsizetype start = at + (markdown ? 2 : 1);
    // The markdown string ends only at a backtick followed by a quote, so a lone quote inside is
    // text. For "`a`" at 0, the text starts at 2, the end is found at 3 and `at` becomes 5.
    const qsizetype end = text.indexOf(markdown ? QStringView(u"`\"") : QStringView(u"\""), start);
    if (end < 0)
        return std::nullopt;
    at = end + (markdown ? 2 : 1);
    return MermaidLabelText(text.mid(start, end - start), markdown);
}

std::optional<QString> MermaidShapeLabel(QStringView text, qsizetype &at, QStringView close)
{
    const qsizetype quote = MermaidSkipSpaces(text, at);
    if (quote < text.size() && text[quote] == u'"') {
        // Works on a copy of the position, since the string may be read and the closing brackets
        // still be missing; `at` must then stay put. A label that opens with a quote is not tried
        // again as plain text.
        qsizetype i = quote;
        auto label = MermaidString(text, i);
        if (!label)
            return std::nullopt;
        i = MermaidSkipSpaces(text, i);
        if (!ClosesAt(text, i, close))
            return std::nullopt;
        at = i + close.size();
        return label;
    }
    for (qsizetype i = at; i < text.size() && text[i] != u'\n'; ++i)
        if (ClosesAt(text, i, close)) {
            const QStringView plain = text.mid(at, i - at);
            at = i + close.size();
            return MermaidLabelText(plain, false);
        }
    return std::nullopt;
}

QString MermaidLineError(QStringView text, qsizetype at)
{
    // Searching from `at` - 1 keeps a position on a line break with the line it ends. Position 0
    // is handled apart because Qt takes a start of -1 as the last character.
    const qsizetype start = at <= 0 ? 0 : text.lastIndexOf(u'\n', at - 1) + 1;
    const qsizetype end = MermaidNextLine(text, start);
    const qsizetype line = text.left(start).count(u'\n') + 1;
    return QStringLiteral("Zeile %1 kann nicht gelesen werden: \"%2\".")
        .arg(line)
        .arg(text.mid(start, end - start).trimmed().left(80).toString());
}

qsizetype MermaidSkipSpaces(QStringView text, qsizetype at)
{
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r'))
        ++at;
    return at;
}

qsizetype MermaidNextLine(QStringView text, qsizetype at)
{
    const qsizetype end = text.indexOf(u'\n', at);
    return end < 0 ? text.size() : end + 1;
}
