#include "TTextMatch.h"

namespace {

bool WordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool StandsAlone(QStringView text, qsizetype at, qsizetype length)
{
    return (at == 0 || !WordCharacter(text[at - 1])) && (at + length == text.size() || !WordCharacter(text[at + length]));
}

} // namespace

qsizetype FindMatch(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from)
{
    if (pattern.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(pattern, from, sensitivity); at >= 0;
         at = text.indexOf(pattern, at + 1, sensitivity)) {
        if (!options.wholeWords || StandsAlone(text, at, pattern.size()))
            return at;
    }
    return -1;
}
