/*
 * Turns HTML into plain text in one pass. TextOfHtml gathers decoded characters into a piece and
 * hands it to a THtmlText before it reports a tag, so that text and tags arrive in document order.
 * THtmlText only notes the gap that a tag or white space asks for and writes it when the next
 * visible character comes, so gaps neither pile up nor stand at either end. HoldsHtmlTags is a
 * separate test that shares the name scan and the element lists.
 */
#include "TLabelHtml.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

namespace {

// Names are matched by case, since "auml" and "Auml" differ. The table is built once and returned
// by reference, so that an iterator found in it can be compared with its end.
const QHash<QString, QChar> &NamedEntities()
{
    static const QHash<QString, QChar> names{
        {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), u'\u00A0'},
        {QStringLiteral("euro"), u'€'},    {QStringLiteral("auml"), u'ä'},    {QStringLiteral("ouml"), u'ö'},
        {QStringLiteral("uuml"), u'ü'},    {QStringLiteral("Auml"), u'Ä'},    {QStringLiteral("Ouml"), u'Ö'},
        {QStringLiteral("Uuml"), u'Ü'},    {QStringLiteral("szlig"), u'ß'},   {QStringLiteral("eacute"), u'é'},
        {QStringLiteral("egrave"), u'è'},  {QStringLiteral("agrave"), u'à'},  {QStringLiteral("ccedil"), u'ç'},
        {QStringLiteral("copy"), u'©'},    {QStringLiteral("reg"), u'®'},     {QStringLiteral("trade"), u'™'},
        {QStringLiteral("deg"), u'°'},     {QStringLiteral("middot"), u'·'},  {QStringLiteral("bull"), u'•'},
        {QStringLiteral("hellip"), u'…'},  {QStringLiteral("ndash"), u'–'},   {QStringLiteral("mdash"), u'—'},
        {QStringLiteral("lsquo"), u'‘'},   {QStringLiteral("rsquo"), u'’'},   {QStringLiteral("ldquo"), u'“'},
        {QStringLiteral("rdquo"), u'”'},   {QStringLiteral("bdquo"), u'„'},   {QStringLiteral("laquo"), u'«'},
        {QStringLiteral("raquo"), u'»'},   {QStringLiteral("times"), u'×'},   {QStringLiteral("rarr"), u'→'},
        {QStringLiteral("larr"), u'←'},    {QStringLiteral("shy"), u'\u00AD'},
    };
    return names;
}

// The longest entity name taken, its ";" aside ("#x0010FFFF").
constexpr qsizetype kLongestEntity = 10;

// The entity starting at `i` (just after '&'), appended to `out`; the index
// after it, or `i` where it is none. Its ';' is looked for only as far as
// the longest name: searched to the end, a label of a million '&' took
// the square of its length.
qsizetype Entity(QStringView html, qsizetype i, QString &out)
{
    // One more than the longest name, to take in the ';' itself.
    const qsizetype near = html.mid(i, kLongestEntity + 1).indexOf(u';');
    if (near < 0)
        return i;
    const qsizetype semicolon = i + near;
    const QStringView name = html.mid(i, semicolon - i);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                      : name.mid(1).toUInt(&ok, 10);
        // Zero, surrogates and values beyond Unicode are refused; the caller then keeps the '&'
        // and what follows as plain text.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        const char32_t c = code;
        out.append(QString::fromUcs4(&c, 1));
        return semicolon + 1;
    }
    const auto known = NamedEntities().constFind(name.toString());
    if (known == NamedEntities().constEnd())
        return i;
    out.append(*known);
    return semicolon + 1;
}

bool IsOneOf(QStringView tag, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [tag](const char *name) {
        return tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    });
}

// Elements that start a line of their own, on either side.
bool IsBlock(QStringView tag)
{
    return IsOneOf(tag, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol", "dl", "dt", "dd",
                         "table", "tr", "caption", "blockquote", "pre", "hr", "center", "address", "section",
                         "article", "aside", "header", "footer", "nav", "main", "figure", "figcaption", "form",
                         "fieldset", "body", "html"});
}

// Elements whose content a browser does not show.
bool IsHidden(QStringView tag)
{
    return IsOneOf(tag, {"head", "style", "script", "title"});
}

// The elements HoldsHtmlTags takes for markup.
bool IsHtmlElement(QStringView tag)
{
    return IsBlock(tag) || IsHidden(tag)
        || IsOneOf(tag, {"a", "b", "i", "u", "s", "q", "em", "strong", "span", "font", "br", "img", "sub", "sup",
                         "strike", "del", "ins", "code", "kbd", "tt", "small", "big", "cite", "mark", "td", "th"});
}

bool IsAsciiSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The tag's name starting at `from`: its ASCII letters and digits.
QStringView NameAt(QStringView html, qsizetype from)
{
    // Stops at the first other character, so "br/" gives "br"; the view is empty where no name
    // starts.
    qsizetype nameEnd = from;
    while (nameEnd < html.size() && html[nameEnd].unicode() < 0x80 && html[nameEnd].isLetterOrNumber())
        ++nameEnd;
    return html.mid(from, nameEnd - from);
}

} // namespace

void THtmlText::Leave(TGap gap)
{
    // The enum's order lets the stronger gap win: "a</p> <p>b" asks for a break, a space and a
    // break, and gets one '\n'.
    pending = std::max(pending, gap);
}

void THtmlText::Open(QStringView tag)
{
    // Inside a hidden part a start tag neither breaks the line nor changes which end tag is
    // awaited.
    if (!hiddenUntil.isEmpty())
        return;
    if (IsHidden(tag))
        hiddenUntil = tag.toString().toLower();
    else if (IsBlock(tag) || IsOneOf(tag, {"br"}))
        Leave(TGap::Break);
    else if (IsOneOf(tag, {"td", "th"}))
        Leave(TGap::Space);
}

void THtmlText::Close(QStringView tag)
{
    if (!hiddenUntil.isEmpty()) {
        // Only the end tag of the element that began the hidden part ends it: "</style>" within a
        // head leaves the rest of the head hidden.
        if (tag.compare(hiddenUntil, Qt::CaseInsensitive) == 0)
            hiddenUntil.clear();
        return;
    }
    if (IsBlock(tag))
        Leave(TGap::Break);
    else if (IsOneOf(tag, {"td", "th"}))
        Leave(TGap::Space);
}

void THtmlText::Characters(QStringView text)
{
    if (!hiddenUntil.isEmpty())
        return;
    for (const QChar c : text) {
        // A no-break space is not among these, so it is kept as a character and runs of it do not
        // shrink.
        if (IsAsciiSpace(c)) {
            Leave(TGap::Space);
            continue;
        }
        // A gap before the first visible character is dropped, and one left over at the end is
        // never written.
        if (!out.isEmpty() && pending != TGap::None)
            out.append(pending == TGap::Break ? QLatin1Char('\n') : QLatin1Char(' '));
        pending = TGap::None;
        out.append(c);
    }
}

QString TextOfHtml(QStringView html)
{
    THtmlText text;
    QString piece; // characters up to the next tag
    bool closesLeft = true; // whether a '>' follows; once none does, no '<' starts a tag
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        const QChar next = i + 1 < html.size() ? html[i + 1] : QChar();
        const bool end = next == u'/';
        const QChar first = end && i + 2 < html.size() ? html[i + 2] : next;
        const bool named = first.unicode() < 0x80 && first.isLetter(); // as HTML names its elements
        if (c == u'<' && closesLeft && (named || next == u'!' || next == u'?')) {
            const qsizetype close = html.indexOf(u'>', i);
            // One failed search shows that no '>' is left at all; remembering it spares each later
            // '<' a scan to the end.
            if (close < 0) {
                closesLeft = false;
                piece.append(c);
                continue;
            }
            // The text before the tag must go in first, or the tag's gap would land ahead of it.
            text.Characters(piece);
            piece.clear();
            if (html.mid(i, 4) == u"<!--") { // a comment ends at "-->", which may hold '>' before it
                const qsizetype commentEnd = html.indexOf(u"-->", i + 4);
                // Stops on the comment's own '>', which the loop then steps over; without a "-->"
                // the rest of the label is dropped.
                i = commentEnd < 0 ? html.size() : commentEnd + 2;
                continue;
            }
            if (named) {
                const QStringView name = NameAt(html, i + (end ? 2 : 1));
                if (end) {
                    text.Close(name);
                } else {
                    text.Open(name);
                    // Closing at once matters for hidden elements: after "<script/>" all that
                    // follows would otherwise be left out.
                    if (html[close - 1] == u'/') // <br/>
                        text.Close(name);
                }
            }
            i = close;
        } else if (c == u'&') {
            // What is decoded is not scanned again: "&amp;lt;" gives the text "&lt;", not a '<'
            // that could start a tag.
            const qsizetype after = Entity(html, i + 1, piece);
            if (after == i + 1)
                piece.append(c);
            else
                i = after - 1;
        } else {
            piece.append(c);
        }
    }
    text.Characters(piece);
    return text.Text();
}

bool HoldsHtmlTags(QStringView text)
{
    qsizetype close = -1; // the first '>' after the '<' looked at
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
        const qsizetype from = i + 1 < text.size() && text[i + 1] == u'/' ? i + 2 : i + 1;
        // An earlier '>' still serves while it is not before `from`, so the text is searched
        // through once and not anew for each '<'.
        if (close < from) {
            close = text.indexOf(u'>', from);
            if (close < 0)
                return false;
        }
        const QStringView name = NameAt(text, from);
        const qsizetype after = from + name.size();
        // The name must be followed by '>', white space or '/': "<b-2>" is no tag, though its name
        // reads as "b". The index stays in range because the name stops at `close` at the latest.
        const bool ends = after == close || IsAsciiSpace(text[after]) || text[after] == u'/';
        if (ends && IsHtmlElement(name))
            return true;
    }
    return false;
}
