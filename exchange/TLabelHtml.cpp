#include "TLabelHtml.h"

#include <QHash>

namespace {

const QHash<QString, QChar> &NamedEntities()
{
    static const QHash<QString, QChar> names{
        {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},     {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},   {QStringLiteral("apos"), u'\''},  {QStringLiteral("nbsp"), u'\u00A0'},
        {QStringLiteral("euro"), u'€'},   {QStringLiteral("auml"), u'ä'},   {QStringLiteral("ouml"), u'ö'},
        {QStringLiteral("uuml"), u'ü'},   {QStringLiteral("Auml"), u'Ä'},   {QStringLiteral("Ouml"), u'Ö'},
        {QStringLiteral("Uuml"), u'Ü'},   {QStringLiteral("szlig"), u'ß'},
    };
    return names;
}

// The longest entity name taken, its ";" aside ("#x0010FFFF").
constexpr qsizetype kLongestEntity = 10;

// The entity starting at `i` (just after '&'), appended to `out`; the index
// after it, or `i` where it is none. Its ';' is looked for only as far as
// the longest name: searched to the end, a label of a million '&' took
// the square of its length.
qsizetype Entity(const QString &html, qsizetype i, QString &out)
{
    const qsizetype near = QStringView(html).mid(i, kLongestEntity + 1).indexOf(u';');
    if (near < 0)
        return i;
    const qsizetype semicolon = i + near;
    const QString name = html.mid(i, semicolon - i);
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                     : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        const char32_t c = code;
        out.append(QString::fromUcs4(&c, 1));
        return semicolon + 1;
    }
    const auto known = NamedEntities().constFind(name);
    if (known == NamedEntities().constEnd())
        return i;
    out.append(*known);
    return semicolon + 1;
}

bool BreaksLine(QStringView tag)
{
    for (const char *name : {"br", "p", "/p", "div", "/div", "li"})
        if (tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString TextOfHtml(const QString &html)
{
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'<') {
            const qsizetype close = html.indexOf(QLatin1Char('>'), i);
            if (close < 0)
                break;
            QStringView tag = QStringView(html).mid(i + 1, close - i - 1).trimmed();
            qsizetype nameEnd = tag.startsWith(u'/') ? 1 : 0;
            while (nameEnd < tag.size() && !tag[nameEnd].isSpace() && tag[nameEnd] != u'/')
                ++nameEnd;
            if (BreaksLine(tag.left(nameEnd)) && !out.isEmpty())
                out.append(QLatin1Char('\n'));
            i = close;
        } else if (c == u'&') {
            const qsizetype next = Entity(html, i + 1, out);
            if (next == i + 1)
                out.append(c);
            else
                i = next - 1;
        } else {
            out.append(c);
        }
    }
    return out.trimmed();
}
