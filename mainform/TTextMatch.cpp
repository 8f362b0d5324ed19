#include "TTextMatch.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace {

bool WordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool StandsAlone(QStringView text, qsizetype at, qsizetype length)
{
    return (at == 0 || !WordCharacter(text[at - 1])) && (at + length == text.size() || !WordCharacter(text[at + length]));
}

// Below U+0300 no character decomposes or combines, so such a text is its
// own normal form: the common case costs one look at each code unit.
bool PlainlyNormal(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
}

// A text in NFC, each of its code units tied to the stretch of the
// original that it came from. The original is cut before every character
// that combines with nothing before it (combining class 0), and two
// neighbouring stretches are joined where they compose with each other
// (Hangul syllables, a few two-part vowels).
struct TNormalized
{
    QString text;
    std::vector<qsizetype> start; // per code unit of `text`: where its stretch starts in the original
    std::vector<qsizetype> end;   // ... and where it ends

    explicit TNormalized(QStringView original)
    {
        std::vector<qsizetype> cuts;
        for (qsizetype i = 0; i < original.size(); ++i) {
            char32_t code = original[i].unicode();
            if (original[i].isHighSurrogate() && i + 1 < original.size() && original[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(original[i], original[i + 1]);
            if (i == 0 || QChar::combiningClass(code) == 0)
                cuts.push_back(i);
            if (code > 0xFFFF)
                ++i;
        }
        cuts.push_back(original.size());
        qsizetype from = 0; // the stretch being gathered: [from, to)
        qsizetype to = cuts.size() > 1 ? cuts[1] : 0;
        for (std::size_t c = 2; c < cuts.size(); ++c) {
            const QStringView stretch = original.sliced(from, to - from);
            const QStringView piece = original.sliced(to, cuts[c] - to);
            if (Nfc(stretch) + Nfc(piece) == Nfc(original.sliced(from, cuts[c] - from))) {
                Append(Nfc(stretch), from, to);
                from = to;
            }
            to = cuts[c];
        }
        if (to > from)
            Append(Nfc(original.sliced(from, to - from)), from, to);
    }

    static QString Nfc(QStringView text)
    {
        return text.toString().normalized(QString::NormalizationForm_C);
    }

    void Append(const QString &piece, qsizetype from, qsizetype to)
    {
        text += piece;
        start.insert(start.end(), std::size_t(piece.size()), from);
        end.insert(end.end(), std::size_t(piece.size()), to);
    }

    // The first code unit of `text` that comes from at or after `original`.
    qsizetype FromOriginal(qsizetype original) const
    {
        return std::lower_bound(start.begin(), start.end(), original) - start.begin();
    }
};

qsizetype FindIn(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from)
{
    const Qt::CaseSensitivity sensitivity = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(pattern, from, sensitivity); at >= 0;
         at = text.indexOf(pattern, at + 1, sensitivity)) {
        if (!options.wholeWords || StandsAlone(text, at, pattern.size()))
            return at;
    }
    return -1;
}

} // namespace

qsizetype FindMatch(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from, qsizetype *length)
{
    if (pattern.isEmpty())
        return -1;
    const QString normalPattern =
        PlainlyNormal(pattern) ? pattern.toString() : pattern.toString().normalized(QString::NormalizationForm_C);
    if (PlainlyNormal(text)) {
        const qsizetype at = FindIn(text, normalPattern, options, from);
        if (length)
            *length = at >= 0 ? normalPattern.size() : 0;
        return at;
    }
    const TNormalized normal(text);
    const qsizetype at = FindIn(normal.text, normalPattern, options, normal.FromOriginal(from));
    if (at < 0) {
        if (length)
            *length = 0;
        return -1;
    }
    const qsizetype begin = normal.start[std::size_t(at)];
    if (length)
        *length = normal.end[std::size_t(at + normalPattern.size() - 1)] - begin;
    return begin;
}
